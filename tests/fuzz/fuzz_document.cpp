// The document read and written: any bytes, in either code page, read as text whose every
// line break is CR LF, cut at the first zero byte the way the window shows it; normalising
// again changes nothing; saving that text and reading it back gives it unchanged.
#include <string>

#include "DocumentFile.h"
#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "system/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput in(Data, Size);
  const std::string bytes = in.Rest();
  std::string text = NormalizeLineBreaks(bytes);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
    if (text[i] == '\n') FUZZ_CHECK(i > 0 && text[i - 1] == '\r');
  }
  FUZZ_CHECK(NormalizeLineBreaks(text) == text);
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);

  const std::string path = FuzzFolder() + "/document.txt";
  WriteDocumentFile(path, text);
  FUZZ_CHECK(ReadDocumentFile(path) == text);
  return 0;
}
