#pragma once
// A recovery copy as it is kept on disk: a short header that says which document it is, in
// which code page and when it was written, then either the document's bytes exactly, or, for a
// large document that differs from its file by some edits, the file's length and digest and
// the document as pieces, each a stretch of the file's text or bytes of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memo/MemoSnapshot.h"
#include "rtl/Types.h"

struct TRecoveryCopy {
  String Path;               // the document's file, its full path; empty for an untitled document
  int CodePage = 0;          // the code page of Text
  std::int64_t Written = 0;  // seconds since 1970-01-01 UTC
  AnsiString Text;           // the whole text, when the copy holds it (no Base)

  // The text of the file at Path that the pieces are told against.
  struct TBase {
    std::uint64_t Length = 0;
    String Digest;        // TTextDigest of that text
    bool AsRead = false;  // the file's bytes as an open makes them (CR LF breaks), or as they are
  };
  struct TPiece {
    std::uint64_t From = 0, Length = 0;  // a stretch of the base's text, when Bytes is empty
    AnsiString Bytes;
  };
  std::optional<TBase> Base;
  std::vector<TPiece> Pieces;
};

// The copy as its file holds it; a copy with no base holds Text.
std::string FormatRecoveryCopy(const TRecoveryCopy& Copy);
// The same for a copy that holds the whole text, taken piece by piece from Text (Copy.Text
// unused): the document is not put together first.
std::string FormatRecoveryCopy(const TRecoveryCopy& Copy, const TMemoSnapshot& Text);
// Nothing for bytes that are not a whole recovery copy.
std::optional<TRecoveryCopy> ParseRecoveryCopy(const std::string& Bytes);
// The document the copy keeps: its Text, or its pieces put together with its file's text.
// Nothing when that file cannot be read or its text is no longer the one the pieces were
// told against (changed since the copy was written): never a text other than the document.
std::optional<AnsiString> RecoveredText(const TRecoveryCopy& Copy);
