#include "system/LineBreaks.h"

#include <cstring>

void TLineBreakNormalizer::Append(std::string& Out, const char* Bytes, std::size_t Length) {
  const char* p = Bytes;
  const char* const end = Bytes + Length;
  if (p < end && FAfterCr && *p == '\n') ++p;
  FAfterCr = false;
  // Runs between breaks are copied whole; memchr finds the breaks far quicker than a byte loop.
  while (p < end) {
    const void* lfAt = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* lf = lfAt ? static_cast<const char*>(lfAt) : end;
    while (p < lf) {
      const void* crAt = std::memchr(p, '\r', static_cast<std::size_t>(lf - p));
      if (!crAt) break;
      const char* cr = static_cast<const char*>(crAt);
      Out.append(p, static_cast<std::size_t>(cr - p));
      Out.append("\r\n", 2);
      p = cr + 1;
      if (p == lf) {
        // CR LF: the LF is this CR's.
        if (lf == end) {
          FAfterCr = true;
          return;
        }
        ++p;
        break;
      }
    }
    if (p > lf) continue;
    Out.append(p, static_cast<std::size_t>(lf - p));
    if (lf == end) return;
    Out.append("\r\n", 2);
    p = lf + 1;
  }
}
