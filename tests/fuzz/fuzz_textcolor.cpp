// Colour names and hexadecimal colour texts: any text gives a colour, and the same text in
// other letter case or with blanks around it gives the same one.
#include <string>

#include "ColMemo/TextToColor.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  const TColor color = TextToColor(text);
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  FUZZ_CHECK(TextToColor(upper) == color);
  FUZZ_CHECK(TextToColor(" " + text + "\t") == color);
  return 0;
}
