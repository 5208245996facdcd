#include "DocumentFile.h"

#include "system/DocumentReader.h"
#include "system/FileIO.h"
#include "system/LineBreaks.h"
#include "system/SafeSave.h"

AnsiString NormalizeLineBreaks(const AnsiString& Bytes, bool DoubleByte) {
  // No byte of a double-byte character is a line break: both code pages take the same pass.
  (void)DoubleByte;
  AnsiString out;
  out.reserve(Bytes.size() + Bytes.size() / 16);
  TLineBreakNormalizer().Append(out, Bytes.data(), Bytes.size());
  return out;
}

AnsiString ReadDocumentFile(const String& Path, bool DoubleByte, std::size_t* NulAt, TFileStamp* Stamp) {
  (void)DoubleByte;
  TDocumentRead read;
  read.Run(Path);
  if (NulAt) *NulAt = read.NulAt;
  if (Stamp) *Stamp = read.Stamp;
  return std::move(read.Text);
}

TFileStamp WriteDocumentFile(const String& Path, const AnsiString& Text) { return SaveFileSafely(Path, Text); }

String FolderOf(const String& Path) {
  const std::size_t slash = Path.rfind('/');
  if (slash == String::npos) return "";
  if (slash == 0) return "/";
  return Path.substr(0, slash);
}
