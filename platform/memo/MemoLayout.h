#pragma once
// Display lines of the memo: the start offset of every line after word wrap. Wrapping reads
// the advance of each character from a TGlyphFace table, so a whole document wraps in one
// linear pass; an edit rewraps from just before the edited line until the old breaks resume.
// Platform-internal.
#include <vector>

#include "memo/MemoBuffer.h"
#include "memo/MemoLineStarts.h"

class TGlyphFace;

class TMemoLayout {
 public:
  // Wraps anew, Width <= 0 meaning no word wrap: about the first First bytes at once, and the
  // rest as Extend comes to it. Until then that rest stands as one last line, which an edit
  // or a query for it does not wrap (the view asks to complete the layout before it goes there).
  void Reset(const TMemoBuffer& Text, TGlyphFace* Face, int Width, Integer First = MaxMemoText);
  // Wraps about Budget more bytes; true once the whole text is wrapped.
  bool Extend(const TMemoBuffer& Text, Integer Budget);
  bool Complete() const { return FPending < 0; }
  // Where the text not wrapped yet starts (the last line's start); -1 when complete.
  Integer Pending() const { return FPending; }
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
  int LineCount() const { return FStarts.Count(); }
  Integer LineStart(int Line) const { return FStarts[Line]; }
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
  // Wraps from FPending for about Budget bytes, adding the starts of the lines made to Starts.
  void Wrap(const TMemoBuffer& Text, Integer Budget, std::vector<Integer>& Starts);

  TMemoLineStarts FStarts;
  Integer FPending = -1;
  TGlyphFace* FFace = nullptr;
  int FWidth = 0;
  int FMaxWidth = 0;
};
