#include "system/CharBoundary.h"

#include <cstring>

#include "system/CodePage.h"

namespace {
// Any lead byte value of the code page; a byte that is none ends the character it is in.
bool MayLead(unsigned char B) { return B >= 0x81 && IsLeadByte(B); }
}  // namespace

bool IsCharStart(const char* Text, std::size_t From, std::size_t Offset) {
  if (Offset <= From) return true;
  const auto* t = reinterpret_cast<const unsigned char*>(Text);
  if (SystemCodePage() == CP_SHIFTJIS) {
    // A byte that cannot lead ends its character; the common case is settled by the byte
    // just before Offset.
    if (!MayLead(t[Offset - 1])) return true;
    // Otherwise walk from the start of the run of possible lead bytes before Offset.
    std::size_t i = Offset - 1;
    while (i > From && MayLead(t[i - 1])) --i;
    while (i < Offset) i += static_cast<std::size_t>(CharLength(Text + i, Offset + 1 - i));
    return i == Offset;
  }
  // UTF-8: a continuation byte starts a character only when no well-formed sequence holds it.
  if ((t[Offset] & 0xC0) != 0x80) return true;
  for (std::size_t k = 1; k <= 3 && k <= Offset - From; ++k) {
    const std::size_t lead = Offset - k;
    if ((t[lead] & 0xC0) != 0x80) return static_cast<std::size_t>(CharLength(Text + lead, k + 4)) <= k;
  }
  return true;
}

const char* FindAtCharStart(const char* Text, std::size_t From, std::size_t Pos, const char* Needle) {
  for (const char* p = std::strstr(Text + Pos, Needle); p; p = std::strstr(p + 1, Needle)) {
    const auto at = static_cast<std::size_t>(p - Text);
    if (IsCharStart(Text, From, at)) return p;
  }
  return nullptr;
}

std::size_t CharPrefixLength(const char* Text, std::size_t Length, std::size_t Max) {
  if (Length <= Max) return Length;
  std::size_t i = 0;
  while (i < Max) {
    const auto n = static_cast<std::size_t>(CharLength(Text + i, Length - i));
    if (i + n > Max) break;
    i += n;
  }
  return i;
}
