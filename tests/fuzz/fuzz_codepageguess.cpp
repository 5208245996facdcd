// The code page decided from a file's bytes: the same however the bytes come in pieces, and
// what the code page's own character walk says of them: UTF-8 only for text that decodes
// without a replacement and holds a multibyte character; Shift-JIS only for text whose every
// character is ASCII, half-width kana or a lead and trail byte pair, and that is not UTF-8.
#include <QByteArrayView>
#include <algorithm>
#include <string>

#include "FuzzInput.h"
#include "system/CodePage.h"
#include "system/CodePageGuess.h"

namespace {
bool WellFormedShiftJis(const std::string& Text) {
  for (std::size_t i = 0; i < Text.size();) {
    const auto b = static_cast<unsigned char>(Text[i]);
    const int n = CharLength(Text.data() + i, Text.size() - i, CP_SHIFTJIS);
    if (n == 1 && b >= 0x80 && !(b >= 0xA1 && b <= 0xDF)) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput in(Data, Size);
  const std::size_t piece = 1 + in.Byte();
  const std::string text = in.Rest();
  const int whole = TCodePageGuess::Of(text, 0);

  TCodePageGuess guess;
  std::string sofar;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    sofar += text.substr(at, piece);
    guess.Read(sofar);
  }
  FUZZ_CHECK(guess.Finish(sofar, 0) == whole);

  const bool utf8 = QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
  const bool allAscii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (allAscii) FUZZ_CHECK(whole == 0);
  else if (utf8) FUZZ_CHECK(whole == CP_UTF8);
  else FUZZ_CHECK(whole == (WellFormedShiftJis(text) ? CP_SHIFTJIS : 0));
  return 0;
}
