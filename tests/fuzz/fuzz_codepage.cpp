// Code-page conversions and character steps, Shift-JIS and UTF-8: every character has a
// length within the text, the start of the character holding any byte is a boundary of the
// forward walk, and UTF-8 text that decodes cleanly converts back to the same bytes.
#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "system/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput in(Data, Size);
  const bool sjis = in.Byte() & 1;
  SetSystemCodePage(sjis ? CP_SHIFTJIS : CP_UTF8);
  std::string text = in.Rest();
  text.resize(std::strlen(text.c_str()));
  // Exactly the text and its terminating zero, so that a read past it shows.
  const std::vector<char> buffer(text.c_str(), text.c_str() + text.size() + 1);

  std::vector<bool> boundary(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size();) {
    boundary[i] = true;
    int decoded = 0;
    const char32_t cp = DecodeChar(buffer.data() + i, text.size() - i, decoded);
    const int n = CharLength(buffer.data() + i, text.size() - i);
    FUZZ_CHECK(n >= 1 && static_cast<std::size_t>(n) <= text.size() - i && n == decoded);
    FUZZ_CHECK(cp <= 0x10FFFF);
    i += static_cast<std::size_t>(n);
  }
  boundary[text.size()] = true;
  for (std::size_t off = 0; off < text.size(); ++off) {
    const std::size_t s = CharStartAt(buffer.data(), 0, off);
    FUZZ_CHECK(s <= off && boundary[s]);
    for (std::size_t k = s + 1; k <= off; ++k) FUZZ_CHECK(!boundary[k]);
  }

  const QString shown = CodePageToQString(text);
  const AnsiString back = QStringToCodePage(shown);
  if (!sjis && !shown.contains(QChar(0xFFFD))) FUZZ_CHECK(back == text);
  // What came back is text of the code page: it shows as the same characters.
  if (!shown.contains(QChar(0xFFFD))) FUZZ_CHECK(CodePageToQString(back) == shown);
  return 0;
}
