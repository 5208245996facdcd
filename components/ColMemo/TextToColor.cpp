/*
 * Turns a colour text into a TColor. The text is trimmed, uppercased and cut to ten characters,
 * then tried against sixteen names, then read as hexadecimal after one "#" is dropped and a "$" is
 * added when none is there.
 */
#include "ColMemo/TextToColor.h"

#include <cstdint>

namespace {

struct TNamedColor {
  const char* Name;
  TColor Value;
};

constexpr TNamedColor NamedColors[] = {
    {"BLACK", clBlack}, {"MAROON", clMaroon}, {"GREEN", clGreen}, {"OLIVE", clOlive},
    {"NAVY", clNavy},   {"PURPLE", clPurple}, {"TEAL", clTeal},   {"GRAY", clGray},
    {"SILVER", clSilver}, {"RED", clRed},     {"LIME", clLime},   {"YELLOW", clYellow},
    {"BLUE", clBlue},   {"FUCHSIA", clFuchsia}, {"AQUA", clAqua}, {"WHITE", clWhite},
};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Only capitals count as hex digits; TextToColor has already uppercased the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Optional spaces, "$", then hexadecimal digits whose value fits in 32 bits.
bool ReadHex(const AnsiString& s, std::uint32_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size() || s[i] != '$') return false;
  ++i;
  if (i >= s.size()) return false;
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    int d = HexDigit(s[i]);
    if (d < 0) return false;
    v = v * 16 + d;
    // More than 32 bits fails at once, so the 64-bit sum never overflows.
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

TColor TextToColor(const AnsiString& Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && IsBlank(Text[b])) ++b;
  while (e > b && IsBlank(Text[e - 1])) --e;
  AnsiString s = Text.substr(b, e - b);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Example: "12345678901" keeps "1234567890", whose value passes 32 bits and gives white.
  if (s.size() > 10) s.resize(10);

  for (const TNamedColor& named : NamedColors)
    if (s == named.Name) return named.Value;

  if (auto hash = s.find('#'); hash != AnsiString::npos) s.erase(hash, 1);
  // A "$" anywhere in the text also blocks the prefix; "1$2" then fails ReadHex and gives white.
  if (s.find('$') == AnsiString::npos) s = "$" + s;
  std::uint32_t v = 0;
  // Example: "#FF8000" reads as 0xFF8000 and becomes 0x0080FF, with red in the low byte.
  if (!ReadHex(s, v)) return clWhite;
  // Written as red-green-blue; a TColor keeps red in its lowest byte.
  return static_cast<TColor>((v & 0xFF00u) | ((v & 0xFFu) << 16) | ((v & 0xFF0000u) >> 16));
}
