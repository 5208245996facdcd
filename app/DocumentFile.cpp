/*
 * Thin wrappers over the system layer for the document's file: reading goes through TDocumentRead,
 * saving through SaveFileSafely, and the rest builds the messages and status text shown while a
 * file opens.
 */
#include "DocumentFile.h"

#include <string>

#include "system/DocumentReader.h"
#include "system/FileIO.h"
#include "system/LineBreaks.h"
#include "system/SafeSave.h"

AnsiString NormalizeLineBreaks(const AnsiString& Bytes) {
  AnsiString out;
  // Reserves a sixteenth more than the input, room for lone breaks that each grow by one byte.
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

String ChangedWhileReadMessage(const String& Path) {
  return "ファイル \"" + Path +
         "\" は、よみこんでいるあいだにほかのプログラムによって変更されました。\n"
         "よみこんだ内容には、変更の前とあとがまざっているかもしれません。";
}

String CutReadMessage(const String& Path, std::uint64_t Bytes) {
  return "ファイル \"" + Path + "\" はシステムのファイルで、終わりがわからないため、先頭の " + std::to_string(Bytes) +
         " バイトだけをよみこみました。";
}

String ReadingStatus(std::uint64_t Bytes, bool KeyNotTaken) {
  String text = "ファイルをよみこんでいます…";
  // Shifting by 20 gives whole mebibytes, rounded down: 3,500,000 bytes shows as 3 MB.
  if (Bytes != UINT64_MAX) text += " " + std::to_string(Bytes >> 20) + " MB";
  if (KeyNotTaken) text += " よみこみ中のキー入力はうけつけません";
  return text + " (Esc でとりやめ)";
}

TFileStamp WriteDocumentFile(const String& Path, const AnsiString& Text) { return SaveFileSafely(Path, Text); }
