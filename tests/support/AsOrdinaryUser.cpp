/*
 * Drops root to nobody while the object lives.
 */
#include "AsOrdinaryUser.h"

#include <gtest/gtest.h>
#include <unistd.h>

AsOrdinaryUser::AsOrdinaryUser(const QStringList& owned) {
  if (::geteuid() != 0) return;
  for (const QString& p : owned) EXPECT_EQ(::chown(p.toLocal8Bit().constData(), kNobody, kNobody), 0);
  // Group goes before user, because once the effective user is nobody, setegid would lack the
  // privilege.
  FSwitched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  EXPECT_TRUE(FSwitched);
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (!FSwitched) return;
  EXPECT_EQ(::seteuid(0), 0);
  EXPECT_EQ(::setegid(0), 0);
}
