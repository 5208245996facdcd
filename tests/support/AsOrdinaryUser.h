#pragma once
// Root passes every permission check; where a test runs as root it acts as "nobody" while
// this lives, owning the given paths, so that permission bits and owners count.
#include <sys/types.h>

#include <QStringList>

class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(const QStringList& owned);
  ~AsOrdinaryUser();
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  static constexpr uid_t kNobody = 65534;

 private:
  bool FSwitched = false;
};
