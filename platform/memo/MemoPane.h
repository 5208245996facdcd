#pragma once
// The memo's view of its document: the selection, the lines in view and the painting, kept in
// step with the text as it changes, and the edits made through the view, which move the caret
// and keep it in sight. Platform-internal.
#include <functional>
#include <memory>

#include "controls/Messages.h"
#include "memo/MemoDocument.h"
#include "memo/MemoPainter.h"

class TControl;
class QTimer;

class TMemoPane : public TMemoDocument::TListener {
 public:
  // Someone who follows the text from outside (an assistive technology): it hears the
  // document's changes after the view has taken them, and the selection once an edit or a move
  // has settled it.
  class TWatcher : public TMemoDocument::TListener {
   public:
    virtual void SelectionMoved() = 0;
  };

  // Control is the memo: the scroll notices go to it, its font and colours show.
  TMemoPane(TControl& Control, TMemoDocument& Doc);
  ~TMemoPane() override;

  TMemoDocument& Doc;
  TMemoSelection Sel;
  TMemoScroll Scroll;
  TMemoCaret Caret;
  TMemoPainter Painter;
  bool WantTabs = false, WantReturns = true, ReadOnly = false;
  TScrollStyle ScrollBars = ssNone;
  // After every change of the text.
  std::function<void()> OnChange;
  // After every change of the selection.
  std::function<void()> OnSelectionChanged;
  // Null while nobody follows the control: typing then costs nothing more.
  TWatcher* Watcher = nullptr;

  QAbstractScrollArea* Window() const { return Scroll.Window; }
  void SetWindow(QAbstractScrollArea* Window);
  void UpdateFace();
  void EnsureLayout();
  // Wraps anew: the whole text, or about its first First bytes and the rest in slices between
  // the window's events.
  void Relayout(Integer First = MaxMemoText);
  // Wraps what is left of the text at once: before the view goes where it is not wrapped yet.
  void CompleteLayout();
  // The window's size changed.
  void Resized();

  void SetSelection(Integer NewAnchor, Integer NewCaret, bool KeepDesiredX = false);
  void MoveCaret(Integer P, bool Extend, bool KeepDesiredX = false);
  // Line, seen from the lines wrapped ahead of the rest (the caret or the view among them), is
  // about to show: where it is the line standing for the rest or above it, more of the end is
  // wrapped ahead (or the rest at once). Returns the line's number then (the lines wrapped ahead
  // move down as lines come before them; the view moves with them).
  int ReachUp(int Line);
  // Code is what the scroll notice to the control says (SB_*).
  void SetTopLine(int Line, UINT Code);
  void SetLeftX(int X, UINT Code);
  bool ScrollToCaret();
  // WM_VSCROLL (Vertical) or WM_HSCROLL sent to the control.
  void ScrollMessage(bool Vertical, UINT Code, int Pos);
  // The user moved a scroll bar.
  void ScrollBarsMoved();

  // Replaces Count bytes at Pos; the caret follows the new text. False when nothing changed.
  bool Replace(Integer Pos, Integer Count, AnsiString Text, TEditKind Kind);
  void ReplaceSelection(const AnsiString& Text, TEditKind Kind);
  void Undo(bool Redo);
  void SetText(const AnsiString& Value);
  void SetText(AnsiString&& Value);

  // EM_LINEINDEX: -1 past the last line, Line -1 the caret's line.
  Integer LineIndex(Integer Line);

  void TextChanging(Integer Pos, Integer Removed) override;
  void TextChanged(Integer Pos, Integer Removed, Integer Inserted) override;
  void TextReset() override;

 private:
  void NotifyScroll(UINT Msg, UINT Code);
  void Edited();
  // Wraps what is left of the text after the events: on a thread, or in slices.
  void WrapRest();
  // Takes what the thread wrapped, or wraps one slice.
  void ContinueLayout();
  // The first line in view for a place of the vertical scroll bar; Thumb: the thumb dragged there.
  int LineOfBar(int Value, bool Thumb) const;
  // Lines of the rest came after Pending, the line that stood for it, in a layout of Count lines.
  void LinesCame(int Pending, int Count);

  TControl& FControl;
  std::unique_ptr<QTimer> FLayoutSlices;
  bool FScrollNotifying = false;
  bool FInScrollMessage = false;
};
