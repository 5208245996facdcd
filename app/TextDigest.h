#pragma once
// A digest of a text that tells whether a file still holds it (XXH3, 128 bits): fast enough to
// take of a document of a gigabyte in a fraction of a second, and added to piece by piece.
#include <cstddef>
#include <memory>

#include "rtl/Types.h"

class TTextDigest {
 public:
  TTextDigest();
  ~TTextDigest();
  TTextDigest(const TTextDigest&) = delete;
  TTextDigest& operator=(const TTextDigest&) = delete;

  void Add(const char* Bytes, std::size_t Length);
  // The digest of what was added, as 32 hexadecimal digits.
  String Hex() const;

  static String Of(const AnsiString& Text);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};
