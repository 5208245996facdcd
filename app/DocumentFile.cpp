#include "DocumentFile.h"

#include "system/FileIO.h"
#include "system/SafeSave.h"

namespace {
bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
}  // namespace

AnsiString NormalizeLineBreaks(const AnsiString& Bytes, bool DoubleByte) {
  AnsiString out;
  out.reserve(Bytes.size() + Bytes.size() / 16);
  const std::size_t n = Bytes.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(Bytes[i]);
    if (DoubleByte && IsLead(b) && i + 1 < n && IsTrail(static_cast<unsigned char>(Bytes[i + 1]))) {
      out += Bytes[i];
      out += Bytes[++i];
    } else if (b == '\r') {
      out += "\r\n";
      if (i + 1 < n && Bytes[i + 1] == '\n') ++i;
    } else if (b == '\n') {
      out += "\r\n";
    } else {
      out += Bytes[i];
    }
  }
  return out;
}

AnsiString ReadDocumentFile(const String& Path, bool DoubleByte, std::size_t* NulAt, TFileStamp* Stamp) {
  const std::string bytes = ReadFileBytes(Path, 0x7FFFFFFEull, Stamp);
  if (NulAt) *NulAt = bytes.find('\0');
  return NormalizeLineBreaks(bytes, DoubleByte);
}

TFileStamp WriteDocumentFile(const String& Path, const AnsiString& Text) { return SaveFileSafely(Path, Text); }

String FolderOf(const String& Path) {
  const std::size_t slash = Path.rfind('/');
  if (slash == String::npos) return "";
  if (slash == 0) return "/";
  return Path.substr(0, slash);
}
