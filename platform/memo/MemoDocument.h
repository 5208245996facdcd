#pragma once
// The memo's document: its bytes, the edits made to them, their undo history and the modified
// flag. It knows nothing of windows; a listener hears of every change. Platform-internal; no Qt.
#include "memo/MemoText.h"
#include "memo/MemoUndo.h"

class TMemoDocument : public TMemoText {
 public:
  // Told of a change once the bytes hold it, before the edit is finished.
  class TListener {
   public:
    virtual ~TListener() = default;
    // The bytes [Pos, Pos + Removed) are about to be replaced; they still hold them.
    virtual void TextChanging(Integer /*Pos*/, Integer /*Removed*/) {}
    // The Removed bytes at Pos were replaced by Inserted bytes.
    virtual void TextChanged(Integer Pos, Integer Removed, Integer Inserted) = 0;
    // The whole text was replaced (TextChanging told of it before, for the whole old text).
    virtual void TextReset() = 0;
  };
  void SetListener(TListener* Listener) { FListener = Listener; }

  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool CanUndo() const { return FUndo.CanUndo(); }
  bool CanRedo() const { return FUndo.CanRedo(); }
  void ClearUndo() { FUndo.Clear(); }
  // The next edit starts a step of its own (the caret moved).
  void SealUndo() { FUndo.SetOpen(false); }

  // Replaces Count bytes at Pos by Text, which ends at a NUL; AnchorBefore and CaretBefore are
  // the selection the undo gives back. False, changing nothing, for an edit that changes
  // nothing or would make the text larger than MaxMemoText.
  bool Replace(Integer Pos, Integer Count, AnsiString Text, TEditKind Kind, Integer AnchorBefore, Integer CaretBefore);
  // Undoes (Redo: redoes) the last step; Anchor and Caret receive the selection it leaves.
  // False when there is none.
  bool Undo(bool Redo, Integer& Anchor, Integer& Caret);
  // Replaces the whole text, which ends at a NUL, and forgets the history and the modified
  // flag; false, changing nothing, when the text is the same. A text larger than MaxMemoText
  // raises EOutOfResources. The second form keeps Text's bytes instead of copying them.
  bool Assign(const AnsiString& Text);
  bool Assign(AnsiString&& Text);

 private:
  bool Holds(const char* Text, std::size_t Length) const;
  void Reset();

  TMemoUndo FUndo;
  bool FModified = false;
  TListener* FListener = nullptr;
};
