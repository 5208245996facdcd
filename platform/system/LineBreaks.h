#pragma once
// Line breaks as CR LF, piece by piece: a CR LF pair stays, a lone CR or LF becomes CR LF. No
// byte of a double-byte character (Shift-JIS lead or trail, UTF-8) is a CR or an LF, so the
// pass needs to know nothing of characters, and a pair split between pieces is still a pair.
#include <cstddef>
#include <string>

class TLineBreakNormalizer {
 public:
  // Appends Bytes, line breaks as CR LF, to Out.
  void Append(std::string& Out, const char* Bytes, std::size_t Length);

 private:
  // The previous piece ended in a CR, already written as CR LF: an LF first here is its own.
  bool FAfterCr = false;
};
