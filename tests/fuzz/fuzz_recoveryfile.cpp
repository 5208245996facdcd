// Recovery copies read back: any bytes are either refused or read as a copy, and a copy
// written from any path, code page, time and text reads back as it was.
#include <string>

#include "FuzzInput.h"
#include "RecoveryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string raw(reinterpret_cast<const char*>(Data), Size);
  if (const auto copy = ParseRecoveryCopy(raw)) FUZZ_CHECK(ParseRecoveryCopy(FormatRecoveryCopy(*copy)).has_value());
  TFuzzInput in(Data, Size);
  TRecoveryCopy copy;
  copy.CodePage = in.Byte() & 1 ? 932 : 65001;
  copy.Written = static_cast<std::int64_t>(in.Byte()) << 24 | in.Byte();
  copy.Path = in.Part();
  copy.Text = in.Rest();
  const auto back = ParseRecoveryCopy(FormatRecoveryCopy(copy));
  FUZZ_CHECK(back && back->Path == copy.Path && back->CodePage == copy.CodePage && back->Written == copy.Written &&
             back->Text == copy.Text);
  return 0;
}
