#pragma once
// TMemo: the multi-line edit control. Its text is bytes of the system code page with CR LF line
// breaks; offsets and lengths count bytes, and lines are display lines (word wrap at the client
// width). Modelled on the Windows multi-line edit control and driven by its messages.
#include <memory>

#include "controls/ControlCanvas.h"
#include "controls/Controls.h"
#include "memo/MemoSnapshot.h"
#include "memo/MemoTypes.h"
#include "rtl/Strings.h"

// EM_CHARFROMPOS answers with the offset in the low 32 bits and the line in the high 32 bits
// (no 16-bit truncation); these read the two halves.
inline Integer CharFromPosOffset(LRESULT Result) { return static_cast<Integer>(static_cast<std::uint64_t>(Result) & 0xFFFFFFFFu); }
inline Integer CharFromPosLine(LRESULT Result) { return static_cast<Integer>(static_cast<std::uint64_t>(Result) >> 32); }
// EM_POSFROMCHAR answers as the system does: x in the low 16 bits, y in the high 16 bits, both
// signed (clamped to that range); -1 for an offset past the last character. These read them.
inline Integer PosFromCharX(LRESULT Result) { return Result == -1 ? -1 : static_cast<std::int16_t>(Result & 0xFFFF); }
inline Integer PosFromCharY(LRESULT Result) { return Result == -1 ? -1 : static_cast<std::int16_t>((Result >> 16) & 0xFFFF); }
// EM_GETSEL answers with the start in the low 32 bits and the end in the high 32 bits; WParam
// and LParam may also point at Integers that receive them.
inline Integer GetSelStart(LRESULT Result) { return CharFromPosOffset(Result); }
inline Integer GetSelEnd(LRESULT Result) { return CharFromPosLine(Result); }

class TMemoDocument;
class TMemoPane;
class TMemoCommands;
class TMemoInput;
class TMemoLines;

class TMemo : public TWinControl, public TDeviceContextSource {
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  void Loaded() override;

  // The whole text. Setting a different text replaces it, clears the undo history and the
  // modified flag and fires OnChange; a text holding a NUL ends there; a text larger than
  // MaxMemoText raises EOutOfResources and changes nothing.
  AnsiString Text() const;
  void SetText(const AnsiString& Value);
  // The same, keeping Value's bytes instead of copying them (a document just read).
  void SetText(AnsiString&& Value);
  Integer GetTextLen() const;
  // Copies at most BufSize - 1 bytes and a NUL; returns the bytes copied (WM_GETTEXT).
  Integer GetTextBuf(char* Buffer, Integer BufSize) const;
  // Copies the bytes [Pos, Pos + Count) of the text, cut to the text, into Buffer (no NUL
  // added), so a caller that needs a stretch does not copy the whole document. Returns the
  // bytes copied.
  Integer GetTextRange(char* Buffer, Integer Pos, Integer Count) const;
  // The text without copying it, in time proportional to its pieces: another thread may read
  // it while the text goes on changing.
  TMemoSnapshot TextSnapshot() const;

  // The display lines (an empty last line after a final line break is not counted).
  TStrings* Lines() const;
  void SetLines(TStrings* Value);

  Integer SelStart() const;
  void SetSelStart(Integer Value);
  Integer SelLength() const;
  void SetSelLength(Integer Value);
  AnsiString SelText() const;
  void SetSelText(const AnsiString& Value);
  void SelectAll();
  void ClearSelection();
  // Empties the text (as setting an empty text does).
  void Clear() { SetText(""); }
  // The caret as column (bytes from its line's start) and display line.
  TPoint CaretPos() const;

  bool Modified() const;
  void SetModified(bool Value);
  bool WordWrap() const;
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Value);
  bool WantTabs() const;
  void SetWantTabs(bool Value);
  bool WantReturns() const;
  void SetWantReturns(bool Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);

  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const;
  void Undo();
  bool CanRedo() const;
  void Redo();

  // Typed forms of the edit-control queries.
  Integer LineIndex(Integer Line) const;          // EM_LINEINDEX; -1 past the last line, Line -1 = caret's line
  Integer LineLength(Integer Offset) const;       // EM_LINELENGTH
  Integer LineFromChar(Integer Offset) const;     // EM_LINEFROMCHAR; -1 = caret's line
  Integer FirstVisibleLine() const;               // EM_GETFIRSTVISIBLELINE
  Integer VisibleLineCount() const;               // whole lines that fit the client height
  TPoint PosFromChar(Integer Offset) const;       // EM_POSFROMCHAR, unclamped; (-1, -1) past the last character
  TCharPos CharFromPos(Integer X, Integer Y) const;  // EM_CHARFROMPOS
  void ScrollCaret();                             // EM_SCROLLCARET
  Integer LineHeight() const;                     // the height of a display line in pixels
  Integer LineCount() const;                      // EM_GETLINECOUNT: the control's lines, at least 1

  void Invalidate() override;
  // Marks a rectangle of the client area for the next paint (InvalidateRect).
  void InvalidateRect(const TRect& R);
  // The text area shows the control's cursor; crDefault is the edit control's I-beam.
  void SetCursor(TCursor Value) override;
  Integer ClientWidth() const override;
  Integer ClientHeight() const override;

  // TDeviceContextSource: drawing outside a paint lands on the control's window.
  HDC WindowDC() override;
  bool HideCaretOnce() override;
  bool ShowCaretOnce() override;

  TNotifyEvent OnChange;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

 protected:
  virtual void Change();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  // Draws the text, the selection highlight and the empty area into DC (clipped to the region
  // being painted). A descendant calls it first and then draws over it.
  virtual void PaintWindow(HDC DC);
  // Begins the paint of the invalid region, calls PaintWindow with its context, ends the paint.
  virtual void PaintHandler(TMessage& Message);
  void Dispatch(TMessage& Message) override;
  void FontChanged() override;
  void ColorChanged() override;
  void EnabledChanged() override;
  void WindowResized(Integer NewWidth, Integer NewHeight) override;

 private:
  std::unique_ptr<TMemoDocument> FDocument;
  std::unique_ptr<TMemoPane> FPane;
  std::unique_ptr<TMemoCommands> FCommands;
  std::unique_ptr<TMemoInput> FInput;
  std::unique_ptr<TMemoLines> FLines;
};
