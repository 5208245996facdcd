/*
 * TStream's ReadBuffer and WriteBuffer wrap the virtual Read and Write and raise when fewer than
 * Count bytes move. TMemoryStream keeps its bytes in a std::string with a position held within [0,
 * Size]; reads stop at the end, and writes past the end lengthen the string. HexToBin turns the
 * hex text of form files into bytes.
 */
#include "rtl/Streams.h"

#include <algorithm>
#include <cstring>

#include "rtl/Consts.h"

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  // A negative Count fails before Read is called.
  if (Count < 0 || Read(Buffer, Count) != Count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count < 0 || Write(Buffer, Count) != Count) throw EWriteError(SWriteError);
}

Integer TMemoryStream::Read(void* Buffer, Integer Count) {
  // Worked case: Size 10, Position 8, Count 5 gives n = 2. A negative Count, or a position at the
  // end, gives 0.
  const Integer n = std::clamp(Size() - FPosition, 0, std::max(Count, 0));
  if (n > 0) std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  const auto end = static_cast<std::size_t>(FPosition) + static_cast<std::size_t>(Count);
  // Worked case: writing 5 bytes at Position 8 of a 10-byte stream grows it to 13 bytes.
  if (end > FBytes.size()) FBytes.resize(end);
  std::memcpy(FBytes.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition += Count;
  return Count;
}

// Worked case: -3 becomes 0, and a value past the end becomes Size.
void TMemoryStream::SetPosition(Integer Value) { FPosition = std::clamp(Value, 0, Size()); }

std::string HexToBin(const std::string& Hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // An odd length is rejected before any digit is read. Upper- and lower-case digits both work, so
  // "4a" and "4A" both give 0x4A.
  if (Hex.size() % 2 != 0) throw EReadError(SInvalidBinary);
  std::string bytes(Hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = digit(Hex[2 * i]), lo = digit(Hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw EReadError(SInvalidBinary);
    bytes[i] = static_cast<char>(hi << 4 | lo);
  }
  return bytes;
}
