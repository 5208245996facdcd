#pragma once
// Display lines of the memo: the start offset of every line after word wrap. Wrapping reads
// the advance of each character from a TGlyphFace table, so a whole document wraps in one
// linear pass; an edit rewraps from just before the edited line until the old breaks resume.
//
// A large text's rest is wrapped on a thread of its own (WrapAside). Threading rule: that thread
// reads only the bytes of the rest as they were when it started, one run of the table of pieces
// (the text as set, or a block of typed text: never moved, never changed, freed only when the
// text is set anew), and a table of advances of its own; the window's thread answers the
// advances it does not know yet (the face is the window's thread's alone), takes its line
// starts, and stops it (joined) before the text is set anew, before an edit in the rest, and
// when an edit's rewrap reaches the rest. Line numbers are those of the lines made so far: the
// rest stands as one line until the starts of its lines are taken, in order, so a line before it
// keeps its number. The end of the text may be wrapped ahead (WrapEnd), from a line break's end,
// where every wrap from before it starts a line: its lines are numbered after the rest's one
// line and move down as the rest's lines come in before them (the view moves with them).
// Platform-internal.
#include <functional>
#include <memory>
#include <vector>

#include "memo/MemoBuffer.h"
#include "memo/MemoLineStarts.h"

class TGlyphFace;

class TMemoLayout {
 public:
  TMemoLayout();
  TMemoLayout(const TMemoLayout&) = delete;
  TMemoLayout& operator=(const TMemoLayout&) = delete;
  // The one moved into stops its thread first.
  TMemoLayout& operator=(TMemoLayout&& Other) noexcept;
  ~TMemoLayout();

  // Wraps anew, Width <= 0 meaning no word wrap: about the first First bytes at once, and the
  // rest as Extend comes to it. Until then that rest stands as one last line, which an edit
  // or a query for it does not wrap (the view asks to complete the layout before it goes there).
  void Reset(const TMemoBuffer& Text, TGlyphFace* Face, int Width, Integer First = MaxMemoText);
  // Wraps about Budget more bytes; true once the whole text is wrapped. With a thread wrapping
  // the rest, waits for it instead.
  bool Extend(const TMemoBuffer& Text, Integer Budget);

  // Hands the rest to a thread of its own when it lies in one run of bytes; false when it does
  // not (nothing to wrap, or an edit split it: Extend then does it). Wake is called on that
  // thread when it has lines to take or a question: it must only post a call to Take.
  bool WrapAside(const TMemoBuffer& Text, std::function<void()> Wake);
  bool WrappingAside() const { return static_cast<bool>(FAside); }
  // Takes the lines the thread made so far and answers its questions; true when lines came.
  bool Take(const TMemoBuffer& Text);
  // Stops the thread, first taking what it made (the text has not changed yet).
  void StopAside(const TMemoBuffer& Text);
  bool Complete() const { return FPending < 0; }
  // Where the text not wrapped yet starts (the start of the line standing for it); -1 when
  // complete.
  Integer Pending() const { return FPending; }
  // The line standing for the text not wrapped yet; -1 when complete.
  int PendingLine() const { return FPending < 0 ? -1 : FStarts.LineOf(FPending); }
  // Wraps the last part of the text (a little over Back bytes, from a line break's end) ahead of
  // the rest, so that the end shows without waiting for the rest; once more, as much again
  // before the lines wrapped ahead (they move down). True when it wrapped (or the layout is
  // complete); false when it cannot (no line break to start from, or little of the rest left
  // before them: completing the layout costs little then).
  bool WrapEnd(const TMemoBuffer& Text, Integer Back = 64 << 10);
  // About how many lines the text not wrapped yet makes, at the bytes per line of the lines
  // wrapped so far; 0 when complete.
  int RestLines() const;
  // Where the lines wrapped ahead start; -1 when there are none.
  Integer EndAt() const { return FEnd; }
  // Whether replacing bytes [Pos, Pos + Length) deletes all of the text not wrapped yet: its wrap
  // is then not waited for but dropped (Edit wraps what stands in its place).
  bool DeletesRest(Integer Pos, Integer Length) const;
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
    char32_t Unknown = 0;  // a character whose advance the wrapping thread must ask for
  };
  template <class TSource>
  static TNext NextLineIn(const TSource& Source, Integer Start, int Width, int Tab);
  TNext NextLine(const TMemoBuffer& Text, Integer Start) const;
  // Wraps from FPending for about Budget bytes, adding the starts of the lines made to Starts.
  void Wrap(const TMemoBuffer& Text, Integer Budget, std::vector<Integer>& Starts);
  // Waits for the thread to end, answering it, and takes all it made.
  void FinishAside(const TMemoBuffer& Text);
  // Ends the thread without taking anything more.
  void DropAside();
  // Puts the starts of the rest's lines (offsets in the text, ascending) before line Line, after
  // the one that stood for the rest; one that reaches the lines wrapped ahead completes the
  // layout (it and those after it are theirs).
  void PutRest(int Line, std::vector<Integer>& Starts, Integer TextLength);

  struct TAside;
  std::unique_ptr<TAside> FAside;
  // The offset in the thread's run that FPending stands for.
  Integer FAsideAt = 0;
  TMemoLineStarts FStarts;
  Integer FPending = -1;
  // Where the lines wrapped ahead of the rest start (a line break's end); -1 none.
  Integer FEnd = -1;
  TGlyphFace* FFace = nullptr;
  int FWidth = 0;
  int FMaxWidth = 0;
};
