// memo.ini read and written: any file content can be read; a value written can be read back
// as written, and every other key keeps the value it had.
#include <cstdio>
#include <string>

#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "system/CodePage.h"
#include "system/IniFiles.h"
#include "system/SafeSave.h"

namespace {

// What a value can be so that it reads back unchanged: one line, no blanks at its ends, not
// wrapped in quotes, at most 1023 bytes of plain ASCII.
std::string Storable(const std::string& raw) {
  std::string v;
  for (char c : raw)
    if (c >= 0x21 && c <= 0x7E && c != '"' && c != '\'') v += c;
  if (v.size() > 1023) v.resize(1023);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput in(Data, Size);
  SetSystemCodePage(in.Byte() & 1 ? CP_SHIFTJIS : CP_UTF8);
  const std::string section = Storable(in.Part()), ident = Storable(in.Part()), value = Storable(in.Part());
  const std::string content = in.Rest();
  const std::string path = FuzzFolder() + "/memo.ini";
  std::remove(path.c_str());
  if (!content.empty()) SaveFileAtomically(path, content);

  TIniFile ini(path);
  // Integers as the library reads them, from any text.
  (void)StrToIntDef(content, 7);
  (void)StrToIntDef(value, 7);
  (void)ini.ReadInteger("data", "width", 1);
  std::string lower = ident;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  const std::string other = lower == "height" ? "width" : "height";
  const std::string otherBefore = ini.ReadString(section.empty() ? "data" : section, other, "<none>");
  if (section.empty() || ident.empty() || section.find(']') != std::string::npos || ident.find('=') != std::string::npos ||
      ident[0] == '[')
    return 0;
  ini.WriteString(section, ident, value);
  FUZZ_CHECK(ini.ReadString(section, ident, "<none>") == value);
  FUZZ_CHECK(ini.ReadString(section, other, "<none>") == otherBefore);
  return 0;
}
