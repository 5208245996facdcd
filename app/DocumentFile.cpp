#include "DocumentFile.h"

#include "system/DocumentReader.h"
#include "system/FileIO.h"
#include "system/LineBreaks.h"
#include "system/SafeSave.h"

AnsiString NormalizeLineBreaks(const AnsiString& Bytes) {
  AnsiString out;
  out.reserve(Bytes.size() + Bytes.size() / 16);
  TLineBreakNormalizer().Append(out, Bytes.data(), Bytes.size());
  return out;
}

AnsiString ReadDocumentFile(const String& Path, std::size_t* NulAt, TFileStamp* Stamp) {
  TDocumentRead read;
  read.Run(Path);
  if (NulAt) *NulAt = read.NulAt;
  if (Stamp) *Stamp = read.Stamp;
  return std::move(read.Text);
}

TFileStamp WriteDocumentFile(const String& Path, const AnsiString& Text) { return SaveFileSafely(Path, Text); }
