#pragma once
// A recovery copy as it is kept on disk: a short header that says which document it is, in
// which code page and when it was written, then the document's bytes exactly.
#include <cstdint>
#include <optional>
#include <string>

#include "rtl/Types.h"

struct TRecoveryCopy {
  String Path;               // the document's file, its full path; empty for an untitled document
  int CodePage = 0;          // the code page of Text
  std::int64_t Written = 0;  // seconds since 1970-01-01 UTC
  AnsiString Text;
};

std::string FormatRecoveryCopy(const TRecoveryCopy& Copy);
// Nothing for bytes that are not a whole recovery copy.
std::optional<TRecoveryCopy> ParseRecoveryCopy(const std::string& Bytes);
