/*
 * TMemo is a thin front over five owned parts: the document holds the bytes and the undo history,
 * the pane holds selection, scrolling, layout, caret and painting, and the commands, input and
 * lines objects work through the pane. Properties and queries forward to these parts, and most
 * layout queries call EnsureLayout first so that lines reflect the current text and width.
 * Dispatch turns edit-control messages into the same typed calls and packs their answers as the
 * helpers in Memo.h expect. The window is created in the constructor, owned through a raw pointer
 * and deleted in the destructor before the parts it calls into.
 */
#include "memo/Memo.h"

#include <QCursor>
#include <QScrollBar>

#include "graphics/GlyphFace.h"
#include "graphics/QtBridge.h"
#include "memo/MemoAccessible.h"
#include "memo/MemoCommands.h"
#include "memo/MemoInput.h"
#include "memo/MemoLines.h"
#include "memo/MemoWindow.h"

// Members are built in their declaration order in Memo.h: document, pane, commands, input, lines.
// Each later one takes a reference to an earlier one, so reordering those declarations would hand
// out references to unbuilt objects.
TMemo::TMemo(TComponent* AOwner)
    : TWinControl(AOwner),
      FDocument(std::make_unique<TMemoDocument>()),
      FPane(std::make_unique<TMemoPane>(*this, *FDocument)),
      FCommands(std::make_unique<TMemoCommands>(*FPane)),
      FInput(std::make_unique<TMemoInput>(*FPane)),
      FLines(std::make_unique<TMemoLines>(*FPane)) {
  FColor = clWindow;
  FWidth = 185;
  FHeight = 89;
  // Every pane change reaches the virtual Change, so a descendant's override and OnChange both see
  // it.
  FPane->OnChange = [this] { Change(); };
  // Made by a form that is loading: the face and the layout wait for the font and the size the
  // form gives it (Loaded), so they are made once.
  if (AOwner && (AOwner->ComponentState & csLoading)) {
    // With Deferred set, Relayout waits for Loaded, when the form has applied its font and size.
    ComponentState |= csLoading;
    FPane->Scroll.Deferred = true;
  }
  FPane->UpdateFace();
  TMemoAccessible::Install();
  // The window is owned by TMemo and deleted in the destructor, not by a smart pointer.
  auto* window = new TMemoWindow(*this, *FPane, *FCommands, *FInput);
  window->OnEnter = [this] {
    if (OnEnter) OnEnter(this);
  };
  window->OnExit = [this] {
    if (OnExit) OnExit(this);
  };
  // The pane needs its window before SetScrollBars, which returns early without applying any
  // policy when there is no window.
  FPane->SetWindow(window);
  SetScrollBars(ssNone);
  AttachWindow(window);
  FPane->EnsureLayout();
}

// Relayouts only if the constructor deferred it; clearing the flag makes a second Loaded do
// nothing.
void TMemo::Loaded() {
  TWinControl::Loaded();
  if (!FPane->Scroll.Deferred) return;
  FPane->Scroll.Deferred = false;
  FPane->Relayout();
}

TMemo::~TMemo() {
  // The blink timer is stopped first so that it cannot fire into a memo being torn down.
  FPane->Caret.Blink.stop();
  // The window goes first, while the objects its events reach still exist.
  QAbstractScrollArea* window = FPane->Window();
  // The pane is detached before the delete so it keeps no pointer to a destroyed window. The
  // unique_ptr members are destroyed after this body, in reverse order: lines, input, commands,
  // pane, document.
  FPane->SetWindow(nullptr);
  delete window;
}

// ---- text ------------------------------------------------------------------------------------

AnsiString TMemo::Text() const { return FDocument->Substr(0, FDocument->Length()); }
void TMemo::SetText(const AnsiString& Value) { FPane->SetText(Value); }
void TMemo::SetText(AnsiString&& Value) { FPane->SetText(std::move(Value)); }
Integer TMemo::GetTextLen() const { return FDocument->Length(); }
TMemoSnapshot TMemo::TextSnapshot() const { return FDocument->Bytes().Snapshot(); }

// One byte is kept for the NUL: with BufSize 10 and a 25-byte text, 9 bytes are copied, Buffer[9]
// becomes 0 and 9 is returned. With BufSize 1 only the NUL is written.
Integer TMemo::GetTextBuf(char* Buffer, Integer BufSize) const {
  if (!Buffer || BufSize <= 0) return 0;
  const Integer n = std::min(BufSize - 1, FDocument->Length());
  FDocument->Bytes().CopyTo(Buffer, 0, n);
  Buffer[n] = '\0';
  return n;
}

Integer TMemo::GetTextRange(char* Buffer, Integer Pos, Integer Count) const {
  const Integer len = FDocument->Length();
  const Integer from = std::clamp(Pos, 0, len);
  // A negative Pos shortens the count by the part before the text: Pos -3, Count 10 gives from 0
  // and wanted 7. The sums are done in 64 bits so that a large Count minus a negative Pos cannot
  // overflow.
  const auto wanted = static_cast<std::int64_t>(Count) - (static_cast<std::int64_t>(from) - Pos);
  // The count is cut to the bytes left after from: with a 100-byte text, Pos 95 and Count 10 give
  // 5. A negative Count, or a Pos at or past the end, gives 0.
  const auto n = static_cast<Integer>(std::clamp<std::int64_t>(wanted, 0, len - from));
  if (!Buffer || n <= 0) return 0;
  FDocument->Bytes().CopyTo(Buffer, from, n);
  return n;
}

TStrings* TMemo::Lines() const { return FLines.get(); }
void TMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

// ---- selection ----------------------------------------------------------------------------------

Integer TMemo::SelStart() const { return FPane->Sel.Lo(); }
// Collapses the selection to an empty one at Value.
void TMemo::SetSelStart(Integer Value) { FPane->SetSelection(Value, Value); }
Integer TMemo::SelLength() const { return FPane->Sel.Hi() - FPane->Sel.Lo(); }

void TMemo::SetSelLength(Integer Value) {
  const Integer lo = FPane->Sel.Lo();
  // Keeps the lower end and extends from it; a negative length is treated as 0.
  FPane->SetSelection(lo, lo + std::max(0, Value));
}

AnsiString TMemo::SelText() const { return FDocument->Substr(SelStart(), SelLength()); }
void TMemo::SetSelText(const AnsiString& Value) { FPane->ReplaceSelection(Value, TEditKind::Other); }
void TMemo::SelectAll() { FPane->SetSelection(0, FDocument->Length()); }

TPoint TMemo::CaretPos() const {
  // Layout comes first because wrapping decides which display line holds the caret. The column is
  // the caret's byte minus that line's start byte.
  FPane->EnsureLayout();
  const int line = FPane->Scroll.CaretLine();
  return Point(FPane->Sel.Caret - FPane->Scroll.Layout.LineStart(line), line);
}

void TMemo::ClearSelection() { FCommands->Clear(); }

// ---- properties -----------------------------------------------------------------------------------

bool TMemo::Modified() const { return FDocument->Modified(); }
void TMemo::SetModified(bool Value) { FDocument->SetModified(Value); }
bool TMemo::WordWrap() const { return FPane->Scroll.WordWrap; }

void TMemo::SetWordWrap(bool Value) {
  if (Value == FPane->Scroll.WordWrap) return;
  FPane->Scroll.WordWrap = Value;
  // Reapplied because the horizontal bar's enabled state depends on WordWrap. Relayout follows
  // because wrapping changes the display lines.
  SetScrollBars(FPane->ScrollBars);
  FPane->Relayout();
}

TScrollStyle TMemo::ScrollBars() const { return FPane->ScrollBars; }

void TMemo::SetScrollBars(TScrollStyle Value) {
  // The style is stored even with no window, so SetWordWrap can reapply it later.
  FPane->ScrollBars = Value;
  QAbstractScrollArea* window = FPane->Window();
  if (!window) return;
  const bool v = Value == ssVertical || Value == ssBoth;
  const bool h = Value == ssHorizontal || Value == ssBoth;
  // Each bar is either always shown or always hidden; there is no as-needed mode.
  window->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  window->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  window->horizontalScrollBar()->setEnabled(!FPane->Scroll.WordWrap);
  // Layout must be current before the scroll bar ranges are computed from it.
  FPane->EnsureLayout();
  FPane->Scroll.UpdateScrollBars();
}

bool TMemo::WantTabs() const { return FPane->WantTabs; }
void TMemo::SetWantTabs(bool Value) { FPane->WantTabs = Value; }
bool TMemo::WantReturns() const { return FPane->WantReturns; }
void TMemo::SetWantReturns(bool Value) { FPane->WantReturns = Value; }
bool TMemo::ReadOnly() const { return FPane->ReadOnly; }
void TMemo::SetReadOnly(bool Value) {
  // Only a real change tells the input object, which rechecks whether typing is accepted.
  if (FPane->ReadOnly == Value) return;
  FPane->ReadOnly = Value;
  FInput->AcceptanceChanged();
}

// ---- clipboard and undo ----------------------------------------------------------------------------

void TMemo::CutToClipboard() { FCommands->Cut(); }
void TMemo::CopyToClipboard() { FCommands->Copy(); }
void TMemo::PasteFromClipboard() { FCommands->Paste(); }
bool TMemo::CanUndo() const { return FDocument->CanUndo(); }
void TMemo::Undo() { FPane->Undo(false); }
bool TMemo::CanRedo() const { return FDocument->CanRedo(); }
void TMemo::Redo() { FPane->Undo(true); }

// ---- queries ---------------------------------------------------------------------------------------

Integer TMemo::LineIndex(Integer Line) const { return FPane->LineIndex(Line); }

Integer TMemo::LineLength(Integer Offset) const {
  FPane->EnsureLayout();
  const TMemoLayout& layout = FPane->Scroll.Layout;
  const TMemoBuffer& bytes = FDocument->Bytes();
  if (Offset == -1) {
    // The unselected characters on the lines the selection touches.
    const Integer lo = FPane->Sel.Lo(), hi = FPane->Sel.Hi();
    const int l0 = layout.LineFromChar(lo), l1 = layout.LineFromChar(hi);
    return (lo - layout.LineStart(l0)) + (layout.LineEnd(bytes, l1) - hi);
  }
  // Any other negative offset, or one past the text, gives 0. An offset equal to the length gives
  // the last line's length.
  if (Offset < 0 || Offset > FDocument->Length()) return 0;
  const int line = layout.LineFromChar(Offset);
  return layout.LineEnd(bytes, line) - layout.LineStart(line);
}

Integer TMemo::LineFromChar(Integer Offset) const {
  FPane->EnsureLayout();
  // -1 uses the lower end of the selection, which is not necessarily the caret. Other offsets are
  // clamped into the text first.
  if (Offset == -1) return FPane->Scroll.Layout.LineFromChar(FPane->Sel.Lo());
  return FPane->Scroll.Layout.LineFromChar(std::clamp<Integer>(Offset, 0, FDocument->Length()));
}

Integer TMemo::FirstVisibleLine() const { return FPane->Scroll.TopLine; }
Integer TMemo::VisibleLineCount() const { return FPane->Scroll.VisibleLines(); }

Integer TMemo::LineCount() const {
  FPane->EnsureLayout();
  return FPane->Scroll.Layout.LineCount();
}

TPoint TMemo::PosFromChar(Integer Offset) const {
  FPane->EnsureLayout();
  // The text's own end, offset == Length, also answers (-1, -1), so only offsets of existing
  // characters have a position.
  if (Offset < 0 || Offset >= FDocument->Length()) return Point(-1, -1);
  const QPoint p = FPane->Scroll.PointOf(Offset);
  return Point(p.x(), p.y());
}

TCharPos TMemo::CharFromPos(Integer X, Integer Y) const {
  FPane->EnsureLayout();
  bool pastEnd;
  // Whether the point lies past the end of the text is dropped; only the offset and line are
  // returned.
  return FPane->Scroll.CharFromPoint(X, Y, pastEnd);
}

void TMemo::ScrollCaret() {
  FPane->EnsureLayout();
  FPane->ScrollToCaret();
}

Integer TMemo::LineHeight() const { return FPane->Scroll.LineHeight(); }

void TMemo::Invalidate() { FPane->Painter.InvalidateAll(); }

void TMemo::InvalidateRect(const TRect& R) { FPane->Painter.InvalidateRect(QRect(R.Left, R.Top, R.Width(), R.Height())); }

void TMemo::SetCursor(TCursor Value) {
  TWinControl::SetCursor(Value);
  if (FPane->Window()) FPane->Window()->viewport()->setCursor(Value == crDefault ? QCursor(Qt::IBeamCursor) : CursorFor(Value));
}

Integer TMemo::ClientWidth() const { return FPane->Scroll.ViewWidth(); }
Integer TMemo::ClientHeight() const { return FPane->Scroll.ViewHeight(); }

HDC TMemo::WindowDC() { return FPane->Painter.WindowDC(); }

// Drawing over the text outside a paint happens with the caret hidden: all of it goes through
// one painter, and reaches the screen when the caret shows again.
bool TMemo::HideCaretOnce() {
  FPane->Caret.Hide();
  FPane->Painter.HoldDrawing();
  return true;
}

bool TMemo::ShowCaretOnce() {
  // If the caret cannot show, drawing is not released and false is returned.
  if (!FPane->Caret.Show()) return false;
  FPane->Painter.ReleaseDrawing();
  return true;
}

// ---- overridable handlers ------------------------------------------------------------------------------

void TMemo::Change() {
  if (OnChange) OnChange(this);
}

void TMemo::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference: a handler that sets it to 0 consumes the key, which Dispatch
  // checks.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TMemo::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TMemo::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TMemo::PaintWindow(HDC DC) { FPane->Painter.PaintWindow(DC); }

void TMemo::PaintHandler(TMessage& Message) {
  // Message.Result is set to 0 only when Paint reports success; the font is converted on each
  // paint.
  if (FPane->Painter.Paint(ToQFont(*Font()), [this](HDC DC) { PaintWindow(DC); })) Message.Result = 0;
}

void TMemo::FontChanged() {
  TWinControl::FontChanged();
  // The face comes before Relayout because line heights and widths come from it.
  FPane->UpdateFace();
  FPane->Relayout();
}

void TMemo::ColorChanged() { FPane->Painter.InvalidateAll(); }

void TMemo::EnabledChanged() {
  TWinControl::EnabledChanged();
  FPane->Painter.InvalidateAll();
  // As with ReadOnly, the input object rechecks whether it accepts typing.
  FInput->AcceptanceChanged();
}

void TMemo::WindowResized(Integer NewWidth, Integer NewHeight) {
  // The viewport is laid out before layout and scroll bars are updated from its new size. The cast
  // relies on the window being the TMemoWindow made in the constructor.
  if (auto* window = static_cast<TMemoWindow*>(FPane->Window())) window->LayOutViewport();
  FPane->EnsureLayout();
  FPane->Scroll.UpdateScrollBars();
  TWinControl::WindowResized(NewWidth, NewHeight);
}

// ---- messages ---------------------------------------------------------------------------------------------

namespace {
// Sign-extends each 16-bit half, so 0xFFFF reads as -1 and points left of or above the client area
// stay negative.
Integer SignedLo(LPARAM v) { return static_cast<std::int16_t>(v & 0xFFFF); }
Integer SignedHi(LPARAM v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }
// Start or offset goes in the low 32 bits and end or line in the high 32 bits, as GetSelStart and
// GetSelEnd read them. Going through uint32_t keeps a negative Lo from spilling into the high
// half.
LRESULT PackSel(Integer Lo, Integer Hi) {
  return static_cast<LRESULT>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(Hi)) << 32) |
                              static_cast<std::uint32_t>(Lo));
}
// Going through intptr_t keeps a -1 passed in a WPARAM as -1 rather than a huge value.
Integer IntParam(WPARAM v) { return static_cast<Integer>(static_cast<std::intptr_t>(v)); }
}  // namespace

// Cases that return are fully handled here; only unlisted messages reach TWinControl::Dispatch.
void TMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: PaintHandler(Message); return;
    case WM_GETTEXTLENGTH: Message.Result = GetTextLen(); return;
    case WM_GETTEXT:
      Message.Result = GetTextBuf(reinterpret_cast<char*>(Message.LParam), static_cast<Integer>(Message.WParam));
      return;
    case WM_SETTEXT:
      // A null LParam sets an empty text.
      SetText(Message.LParam ? AnsiString(reinterpret_cast<const char*>(Message.LParam)) : AnsiString());
      Message.Result = 1;
      return;
    case EM_REPLACESEL:
      SetSelText(Message.LParam ? AnsiString(reinterpret_cast<const char*>(Message.LParam)) : AnsiString());
      return;
    case EM_GETSEL:
      // Both pointers are optional; the packed result is returned either way.
      if (Message.WParam) *reinterpret_cast<Integer*>(Message.WParam) = FPane->Sel.Lo();
      if (Message.LParam) *reinterpret_cast<Integer*>(Message.LParam) = FPane->Sel.Hi();
      Message.Result = PackSel(FPane->Sel.Lo(), FPane->Sel.Hi());
      return;
    case EM_SETSEL: {
      const Integer start = IntParam(Message.WParam);
      const auto end = static_cast<Integer>(Message.LParam);
      const Integer len = FDocument->Length();
      // A negative start collapses the selection to the caret. A negative end means the end of the
      // text, and both ends are cut to the length: start 5, end -1, length 20 selects (5, 20).
      if (start < 0) FPane->SetSelection(FPane->Sel.Caret, FPane->Sel.Caret);
      else FPane->SetSelection(std::min(start, len), end < 0 ? len : std::min(end, len));
      return;
    }
    case EM_SCROLLCARET: ScrollCaret(); Message.Result = 1; return;
    case EM_GETMODIFY: Message.Result = Modified() ? 1 : 0; return;
    case EM_SETMODIFY: SetModified(Message.WParam != 0); return;
    case EM_GETLINECOUNT: Message.Result = LineCount(); return;
    case EM_LINEINDEX: Message.Result = LineIndex(IntParam(Message.WParam)); return;
    case EM_LINELENGTH: Message.Result = LineLength(IntParam(Message.WParam)); return;
    case EM_LINEFROMCHAR: Message.Result = LineFromChar(IntParam(Message.WParam)); return;
    case EM_GETFIRSTVISIBLELINE: Message.Result = FirstVisibleLine(); return;
    case EM_POSFROMCHAR: {
      const TPoint p = PosFromChar(IntParam(Message.WParam));
      if (p.X == -1 && p.Y == -1) {
        Message.Result = -1;
        return;
      }
      // Coordinates outside 16 bits are clamped, not wrapped: y 40000 is sent as 32767.
      const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(p.X, -32768, 32767)));
      const auto y = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(p.Y, -32768, 32767)));
      Message.Result = static_cast<LRESULT>(static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16));
      return;
    }
    case EM_CHARFROMPOS: {
      const TCharPos c = CharFromPos(SignedLo(Message.LParam), SignedHi(Message.LParam));
      // Packed like EM_GETSEL: the offset is low and the line is high, read by CharFromPosOffset
      // and CharFromPosLine.
      Message.Result = PackSel(c.Offset, c.Line);
      return;
    }
    case EM_LINESCROLL: {
      const TMemoScroll& scroll = FPane->Scroll;
      // LParam counts lines. TopLine is read before SetTopLine moves it.
      FPane->SetTopLine(scroll.TopLine + static_cast<Integer>(Message.LParam), SB_THUMBPOSITION);
      if (!scroll.WordWrap)
        FPane->SetLeftX(scroll.LeftX + IntParam(Message.WParam) * scroll.Face->AveCharWidth(), SB_THUMBPOSITION);
      Message.Result = 1;
      return;
    }
    case EM_CANUNDO: Message.Result = CanUndo() ? 1 : 0; return;
    case EM_UNDO:
    // The result reports whether an undo was possible before it was done.
    case WM_UNDO: Message.Result = CanUndo() ? 1 : 0; Undo(); return;
    case EM_EMPTYUNDOBUFFER: FDocument->ClearUndo(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The low word carries the scroll code and the high word carries the thumb position.
      FPane->ScrollMessage(Message.Msg == WM_VSCROLL, LoWord(Message.WParam), HiWord(Message.WParam));
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE: {
      // The control acts first, then the handlers see the result.
      const auto shift = static_cast<TShiftState>(Message.WParam);
      const Integer x = SignedLo(Message.LParam), y = SignedHi(Message.LParam);
      FCommands->Mouse(Message.Msg, shift, x, y);
      const UINT m = Message.Msg;
      // Buttons are taken from the message; anything that is not right or middle, including
      // WM_MOUSEMOVE, counts as left.
      const TMouseButton button = (m == WM_RBUTTONDOWN || m == WM_RBUTTONUP || m == WM_RBUTTONDBLCLK)   ? mbRight
                                  : (m == WM_MBUTTONDOWN || m == WM_MBUTTONUP || m == WM_MBUTTONDBLCLK) ? mbMiddle
                                                                                                        : mbLeft;
      if (m == WM_MOUSEMOVE) MouseMove(shift, x, y);
      else if (m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP) MouseUp(button, shift, x, y);
      else if (m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK) MouseDown(button, shift | ssDouble, x, y);
      else MouseDown(button, shift, x, y);
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      // LParam carries the shift state here, not key data.
      const TShiftState shift = static_cast<TShiftState>(Message.LParam);
      const Word original = key;
      KeyDown(key, shift);
      // The message counts as handled if the handler zeroed a nonzero key, or if the commands
      // consumed the key. Either way, input's pending text is dropped.
      if ((key == 0 && original != 0) || (key != 0 && FCommands->KeyDown(key, shift))) {
        FInput->PendingText.clear();
        Message.Result = 1;
      }
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      Word key = static_cast<Word>(Message.WParam);
      KeyUp(key, static_cast<TShiftState>(Message.LParam));
      return;
    }
    case WM_CHAR: {
      const char original = static_cast<char>(Message.WParam);
      char key = original;
      const bool plain = FInput->PlainKey();
      // OnKeyPress fires only when input reports a plain key. Char receives both the handler's key
      // and the original, so it can tell whether the handler changed or cleared it.
      if (plain) KeyPress(key);
      FInput->Char(key, original, plain);
      return;
    }
    default: break;
  }
  TWinControl::Dispatch(Message);
}
