#pragma once
// Display lines of the memo: the start offset of every line after word wrap. Wrapping reads
// the advance of each character from a TGlyphFace table, so a whole document wraps in one
// linear pass; an edit rewraps from just before the edited line until the old breaks resume.
// Platform-internal.
#include <vector>

#include "memo/MemoBuffer.h"

class TGlyphFace;

class TMemoLayout {
 public:
  // Wraps everything anew. Width <= 0 means no word wrap.
  void Reset(const TMemoBuffer& Text, TGlyphFace* Face, int Width);
  // Bytes [Pos, Pos + OldLength) of the text were replaced by NewLength bytes (Text already
  // holds the new text). Returns the first and one past the last line whose start or text
  // changed, and whether the number of lines changed.
  struct TChange {
    int FirstLine = 0;
    int EndLine = 0;
    bool CountChanged = false;
  };
  TChange Edit(const TMemoBuffer& Text, Integer Pos, Integer OldLength, Integer NewLength);

  // Lines of the control: at least one; a final line break opens an empty last line.
  int LineCount() const { return static_cast<int>(FStarts.size()); }
  Integer LineStart(int Line) const { return FStarts[static_cast<std::size_t>(Line)]; }
  // End of the line's text, without its line break.
  Integer LineEnd(const TMemoBuffer& Text, int Line) const;
  // The line that holds Offset (a line start belongs to the line it starts).
  int LineFromChar(Integer Offset) const;
  int MaxWidth() const { return FMaxWidth; }
  int Width() const { return FWidth; }

  // Pixel advance of the characters [From, To) of a line that starts at LineStart, tabs included.
  int Measure(const TMemoBuffer& Text, Integer LineStart, Integer To) const;

 private:
  struct TNext {
    Integer Next;
    bool Break;
    int LineWidth;
  };
  TNext NextLine(const TMemoBuffer& Text, Integer Start) const;

  std::vector<Integer> FStarts{0};
  TGlyphFace* FFace = nullptr;
  int FWidth = 0;
  int FMaxWidth = 0;
};
