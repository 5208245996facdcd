#include "memo/Memo.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "system/CodePage.h"
#include "rtl/Consts.h"
#include "memo/MemoState.h"
#include "memo/MemoView.h"
#include "graphics/QtBridge.h"
#include "rtl/SysUtils.h"

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), D(std::make_unique<TMemoState>(this)) {
  FColor = clWindow;
  FWidth = 185;
  FHeight = 89;
  D->UpdateFace();
  D->View = new TMemoView(this);
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  D->Blink.setInterval(flash > 0 ? flash / 2 : 530);
  QObject::connect(&D->Blink, &QTimer::timeout, [this] {
    D->BlinkOn = !D->BlinkOn;
    if (D->View) D->View->viewport()->update(D->CaretRect().adjusted(-1, 0, 1, 0));
  });
  D->WindowDC = std::make_unique<TDeviceContext>(
      [this]() -> QPainter* {
        if (D->InPaint) return D->PaintPainter;
        D->EnsureImage();
        if (D->Image.isNull()) return nullptr;
        D->ExternalPainter = new QPainter(&D->Image);
        return D->ExternalPainter;
      },
      [this](const QRect& Touched) {
        if (D->InPaint) return;
        delete D->ExternalPainter;
        D->ExternalPainter = nullptr;
        if (D->View) D->View->viewport()->update(Touched);
      });
  SetScrollBars(ssNone);
  AttachWindow(D->View);
  D->EnsureLayout();
}

TMemo::~TMemo() {
  D->Blink.stop();
  delete D->ExternalPainter;
  D->ExternalPainter = nullptr;
  // The window goes first, while the state its events reach still exists.
  TMemoView* view = D->View.data();
  D->View = nullptr;
  delete view;
}

// ---- text ------------------------------------------------------------------------------------

AnsiString TMemo::Text() const { return D->Buf.Substr(0, D->Len()); }

void TMemo::SetText(const AnsiString& Value) {
  D->EnsureLayout();
  D->SetWholeText(Value);
}

Integer TMemo::GetTextLen() const { return D->Len(); }

Integer TMemo::GetTextBuf(char* Buffer, Integer BufSize) const {
  if (!Buffer || BufSize <= 0) return 0;
  const Integer n = std::min(BufSize - 1, D->Len());
  D->Buf.CopyTo(Buffer, 0, n);
  Buffer[n] = '\0';
  return n;
}

Integer TMemo::GetTextRange(char* Buffer, Integer Pos, Integer Count) const {
  const Integer from = std::clamp(Pos, 0, D->Len());
  const auto wanted = static_cast<std::int64_t>(Count) - (static_cast<std::int64_t>(from) - Pos);
  const auto n = static_cast<Integer>(std::clamp<std::int64_t>(wanted, 0, D->Len() - from));
  if (!Buffer || n <= 0) return 0;
  D->Buf.CopyTo(Buffer, from, n);
  return n;
}

TStrings* TMemo::Lines() const { return D->Lines.get(); }
void TMemo::SetLines(TStrings* Value) { D->Lines->Assign(Value); }

// ---- selection ----------------------------------------------------------------------------------

Integer TMemo::SelStart() const { return D->SelLo(); }

void TMemo::SetSelStart(Integer Value) { D->SetSelection(Value, Value); }

Integer TMemo::SelLength() const { return D->SelHi() - D->SelLo(); }

void TMemo::SetSelLength(Integer Value) {
  const Integer lo = D->SelLo();
  D->SetSelection(lo, lo + std::max(0, Value));
}

AnsiString TMemo::SelText() const { return D->Buf.Substr(D->SelLo(), D->SelHi() - D->SelLo()); }

void TMemo::SetSelText(const AnsiString& Value) { D->ReplaceSelection(Value, 0); }

void TMemo::SelectAll() { D->SetSelection(0, D->Len()); }

TPoint TMemo::CaretPos() const {
  D->EnsureLayout();
  const int line = D->CaretLine();
  return Point(D->Caret - D->Layout.LineStart(line), line);
}

void TMemo::ClearSelection() {
  if (D->Anchor != D->Caret && !D->ReadOnly) D->ReplaceSelection("", 0);
}

// ---- properties -----------------------------------------------------------------------------------

bool TMemo::Modified() const { return D->Modified; }
void TMemo::SetModified(bool Value) { D->Modified = Value; }
bool TMemo::WordWrap() const { return D->WordWrap; }

void TMemo::SetWordWrap(bool Value) {
  if (Value == D->WordWrap) return;
  D->WordWrap = Value;
  SetScrollBars(D->ScrollBars);
  D->Relayout();
}

TScrollStyle TMemo::ScrollBars() const { return D->ScrollBars; }

void TMemo::SetScrollBars(TScrollStyle Value) {
  D->ScrollBars = Value;
  if (!D->View) return;
  const bool v = Value == ssVertical || Value == ssBoth;
  const bool h = Value == ssHorizontal || Value == ssBoth;
  D->View->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  D->View->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  D->View->horizontalScrollBar()->setEnabled(!D->WordWrap);
  D->EnsureLayout();
  D->UpdateScrollBars();
}

bool TMemo::WantTabs() const { return D->WantTabs; }
void TMemo::SetWantTabs(bool Value) { D->WantTabs = Value; }
bool TMemo::WantReturns() const { return D->WantReturns; }
void TMemo::SetWantReturns(bool Value) { D->WantReturns = Value; }
bool TMemo::ReadOnly() const { return D->ReadOnly; }
void TMemo::SetReadOnly(bool Value) { D->ReadOnly = Value; }

// ---- clipboard and undo ----------------------------------------------------------------------------

void TMemo::CutToClipboard() {
  if (D->Anchor == D->Caret) return;
  CopyToClipboard();
  if (!D->ReadOnly) D->ReplaceSelection("", 0);
}

namespace {
// The selection's own bytes travel beside the plain text, so a cut and paste inside the program
// keeps bytes that the text cannot show (invalid sequences, lone CR or LF). The code page is in
// the name: bytes of another code page are not taken.
QString BytesFormat() { return QStringLiteral("application/x-typewriter-cp%1").arg(SystemCodePage()); }
}  // namespace

void TMemo::CopyToClipboard() {
  if (D->Anchor == D->Caret) return;
  const AnsiString bytes = SelText();
  auto* data = new QMimeData;
  data->setText(ForClipboard(bytes));
  data->setData(BytesFormat(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

void TMemo::PasteFromClipboard() {
  if (D->ReadOnly) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  AnsiString text;
  if (data && data->hasFormat(BytesFormat())) {
    const QByteArray bytes = data->data(BytesFormat());
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  } else {
    text = FromClipboard(QGuiApplication::clipboard()->text());
  }
  if (!text.empty()) D->ReplaceSelection(text, 0);
}

bool TMemo::CanUndo() const { return !D->UndoStack.empty(); }
void TMemo::Undo() { D->UndoStep(false); }
bool TMemo::CanRedo() const { return !D->RedoStack.empty(); }
void TMemo::Redo() { D->UndoStep(true); }

// ---- queries ---------------------------------------------------------------------------------------

Integer TMemo::LineIndex(Integer Line) const {
  D->EnsureLayout();
  if (Line == -1) Line = D->CaretLine();
  if (Line < 0 || Line >= D->Layout.LineCount()) return -1;
  return D->Layout.LineStart(Line);
}

Integer TMemo::LineLength(Integer Offset) const {
  D->EnsureLayout();
  if (Offset == -1) {
    // The unselected characters on the lines the selection touches.
    const int l0 = D->Layout.LineFromChar(D->SelLo()), l1 = D->Layout.LineFromChar(D->SelHi());
    return (D->SelLo() - D->Layout.LineStart(l0)) + (D->Layout.LineEnd(D->Buf, l1) - D->SelHi());
  }
  if (Offset < 0 || Offset > D->Len()) return 0;
  const int line = D->Layout.LineFromChar(Offset);
  return D->Layout.LineEnd(D->Buf, line) - D->Layout.LineStart(line);
}

Integer TMemo::LineFromChar(Integer Offset) const {
  D->EnsureLayout();
  if (Offset == -1) return D->Layout.LineFromChar(D->SelLo());
  return D->Layout.LineFromChar(std::clamp<Integer>(Offset, 0, D->Len()));
}

Integer TMemo::FirstVisibleLine() const { return D->TopLine; }
Integer TMemo::VisibleLineCount() const { return D->VisibleLines(); }
Integer TMemo::LineCount() const {
  D->EnsureLayout();
  return D->Layout.LineCount();
}

TPoint TMemo::PosFromChar(Integer Offset) const {
  D->EnsureLayout();
  if (Offset < 0 || Offset >= D->Len()) return Point(-1, -1);
  const QPoint p = D->PointOf(Offset);
  return Point(p.x(), p.y());
}

TCharPos TMemo::CharFromPos(Integer X, Integer Y) const {
  D->EnsureLayout();
  bool pastEnd;
  return D->CharFromPoint(X, Y, pastEnd);
}

void TMemo::ScrollCaret() {
  D->EnsureLayout();
  D->ScrollToCaret();
}

Integer TMemo::LineHeight() const { return D->LineHeight(); }

void TMemo::Invalidate() { D->InvalidateAll(); }

void TMemo::SetCursor(TCursor Value) {
  TWinControl::SetCursor(Value);
  if (D->View) D->View->viewport()->setCursor(Value == crDefault ? QCursor(Qt::IBeamCursor) : CursorFor(Value));
}

Integer TMemo::ClientWidth() const { return D->ViewWidth(); }
Integer TMemo::ClientHeight() const { return D->ViewHeight(); }

HDC TMemo::WindowDC() { return D->WindowDC.get(); }

bool TMemo::HideCaretOnce() {
  ++D->CaretHidden;
  if (D->View && D->CaretHidden == 1) D->View->viewport()->update(D->CaretRect());
  return true;
}

bool TMemo::ShowCaretOnce() {
  if (D->CaretHidden == 0) return false;
  --D->CaretHidden;
  if (D->View && D->CaretHidden == 0) D->View->viewport()->update(D->CaretRect());
  return true;
}

// ---- overridable handlers ------------------------------------------------------------------------------

void TMemo::Change() {
  if (OnChange) OnChange(this);
}

void TMemo::KeyDown(Word& Key, TShiftState Shift) {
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

void TMemo::PaintWindow(HDC DC) {
  QPainter* p = DC ? DC->BeginDraw() : nullptr;
  if (!p) return;
  QRect clip = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() : QRect(QPoint(0, 0), D->Image.deviceIndependentSize().toSize());
  D->DrawLines(*p, clip);
  DC->EndDraw(clip);
}

void TMemo::PaintHandler(TMessage& Message) {
  if (!D->View || D->InPaint) return;
  D->EnsureImage();
  if (D->Image.isNull()) return;
  const QRegion region = D->Dirty.isEmpty() ? QRegion(QRect(QPoint(0, 0), D->View->viewport()->size())) : D->Dirty;
  D->Dirty = QRegion();
  QPainter painter(&D->Image);
  painter.setClipRegion(region);
  TDeviceContext dc(&painter);
  dc.SelectFont(ToQFont(*Font()));
  D->InPaint = true;
  D->PaintPainter = &painter;
  try {
    PaintWindow(&dc);
  } catch (...) {
    D->InPaint = false;
    D->PaintPainter = nullptr;
    throw;
  }
  D->InPaint = false;
  D->PaintPainter = nullptr;
  painter.end();
  // A paint asked for outside Qt's own paint event still has to reach the screen.
  if (!D->InQtPaint) D->View->viewport()->update(region);
  Message.Result = 0;
}

void TMemo::FontChanged() {
  TWinControl::FontChanged();
  D->UpdateFace();
  D->Relayout();
}

void TMemo::ColorChanged() { D->InvalidateAll(); }

void TMemo::EnabledChanged() {
  TWinControl::EnabledChanged();
  D->InvalidateAll();
}

void TMemo::WindowResized(Integer NewWidth, Integer NewHeight) {
  if (D->View) D->View->LayOutViewport();
  D->EnsureLayout();
  D->UpdateScrollBars();
  TWinControl::WindowResized(NewWidth, NewHeight);
}

// ---- messages ---------------------------------------------------------------------------------------------

namespace {
Integer SignedLo(LPARAM v) { return static_cast<std::int16_t>(v & 0xFFFF); }
Integer SignedHi(LPARAM v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }
LRESULT PackSel(Integer Lo, Integer Hi) {
  return static_cast<LRESULT>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(Hi)) << 32) |
                              static_cast<std::uint32_t>(Lo));
}
}  // namespace

void TMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: PaintHandler(Message); return;
    case WM_GETTEXTLENGTH: Message.Result = GetTextLen(); return;
    case WM_GETTEXT:
      Message.Result = GetTextBuf(reinterpret_cast<char*>(Message.LParam), static_cast<Integer>(Message.WParam));
      return;
    case WM_SETTEXT:
      SetText(Message.LParam ? AnsiString(reinterpret_cast<const char*>(Message.LParam)) : AnsiString());
      Message.Result = 1;
      return;
    case EM_REPLACESEL:
      SetSelText(Message.LParam ? AnsiString(reinterpret_cast<const char*>(Message.LParam)) : AnsiString());
      return;
    case EM_GETSEL:
      if (Message.WParam) *reinterpret_cast<Integer*>(Message.WParam) = D->SelLo();
      if (Message.LParam) *reinterpret_cast<Integer*>(Message.LParam) = D->SelHi();
      Message.Result = PackSel(D->SelLo(), D->SelHi());
      return;
    case EM_SETSEL: {
      const auto start = static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam));
      const auto end = static_cast<Integer>(Message.LParam);
      if (start < 0) {
        D->SetSelection(D->Caret, D->Caret);
      } else {
        const Integer e = end < 0 ? D->Len() : std::min(end, D->Len());
        D->SetSelection(std::min(start, D->Len()), e);
      }
      return;
    }
    case EM_SCROLLCARET: ScrollCaret(); Message.Result = 1; return;
    case EM_GETMODIFY: Message.Result = Modified() ? 1 : 0; return;
    case EM_SETMODIFY: SetModified(Message.WParam != 0); return;
    case EM_GETLINECOUNT: Message.Result = LineCount(); return;
    case EM_LINEINDEX: Message.Result = LineIndex(static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam))); return;
    case EM_LINELENGTH: Message.Result = LineLength(static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam))); return;
    case EM_LINEFROMCHAR: Message.Result = LineFromChar(static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam))); return;
    case EM_GETFIRSTVISIBLELINE: Message.Result = FirstVisibleLine(); return;
    case EM_POSFROMCHAR: {
      const TPoint p = PosFromChar(static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam)));
      if (p.X == -1 && p.Y == -1) {
        Message.Result = -1;
        return;
      }
      const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(p.X, -32768, 32767)));
      const auto y = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(p.Y, -32768, 32767)));
      Message.Result = static_cast<LRESULT>(static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16));
      return;
    }
    case EM_CHARFROMPOS: {
      const TCharPos c = CharFromPos(SignedLo(Message.LParam), SignedHi(Message.LParam));
      Message.Result = PackSel(c.Offset, c.Line);
      return;
    }
    case EM_LINESCROLL:
      D->SetTopLine(D->TopLine + static_cast<Integer>(Message.LParam), SB_THUMBPOSITION);
      if (!D->WordWrap)
        D->SetLeftX(D->LeftX + static_cast<Integer>(static_cast<std::intptr_t>(Message.WParam)) * D->Face->AveCharWidth(), SB_THUMBPOSITION);
      Message.Result = 1;
      return;
    case EM_CANUNDO: Message.Result = CanUndo() ? 1 : 0; return;
    case EM_UNDO:
    case WM_UNDO: Message.Result = CanUndo() ? 1 : 0; Undo(); return;
    case EM_EMPTYUNDOBUFFER: D->UndoStack.clear(); D->RedoStack.clear(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      if (D->ScrollNotifying) return;  // the control has already scrolled
      const bool v = Message.Msg == WM_VSCROLL;
      const UINT code = LoWord(Message.WParam);
      const int pos = HiWord(Message.WParam);
      const int cur = v ? D->TopLine : D->LeftX;
      const int line = v ? 1 : D->Face->AveCharWidth();
      const int page = v ? std::max(1, D->VisibleLines() - 1) : std::max(1, D->ViewWidth() - 2 * TMemoState::Margin);
      int target = cur;
      switch (code) {
        case SB_LINEUP: target = cur - line; break;
        case SB_LINEDOWN: target = cur + line; break;
        case SB_PAGEUP: target = cur - page; break;
        case SB_PAGEDOWN: target = cur + page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: target = pos; break;
        case SB_TOP: target = 0; break;
        case SB_BOTTOM: target = v ? D->MaxTopLine() : D->View->horizontalScrollBar()->maximum(); break;
        default: return;
      }
      // Scroll, then let the message itself be the notice (no second one).
      D->InScrollMessage = true;
      if (v) D->SetTopLine(target, code);
      else D->SetLeftX(target, code);
      D->InScrollMessage = false;
      return;
    }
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
      if (D->View) D->View->DefaultMouse(Message.Msg, shift, x, y);
      const UINT m = Message.Msg;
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
      const TShiftState shift = static_cast<TShiftState>(Message.LParam);
      const Word original = key;
      KeyDown(key, shift);
      if (key == 0 && original != 0) {
        D->PendingText.clear();
        Message.Result = 1;
        return;
      }
      if (key != 0 && D->DefaultKeyDown(key, shift)) {
        D->PendingText.clear();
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
      char key = static_cast<char>(Message.WParam);
      const bool single = D->PendingText.size() == 1 && D->PendingText[0].unicode() < 0x80;
      if (single) {
        KeyPress(key);
        if (key == 0) return;
        if (key != static_cast<char>(Message.WParam)) D->PendingText = QString(QChar(static_cast<unsigned char>(key)));
      }
      if (D->ReadOnly || D->PendingText.isEmpty()) return;
      D->ReplaceSelection(QStringToCodePage(D->PendingText), 1);
      return;
    }
    default: break;
  }
  TWinControl::Dispatch(Message);
}

// ---- Lines ------------------------------------------------------------------------------------------------

int TMemoLines::Count() const {
  TMemoState& d = *FMemo->D;
  d.EnsureLayout();
  int n = d.Layout.LineCount();
  // The empty line after a final line break (or of an empty text) is not counted.
  if (d.Layout.LineStart(n - 1) == d.Len()) --n;
  return n;
}

AnsiString TMemoLines::Get(int Index) const {
  TMemoState& d = *FMemo->D;
  // The uncounted empty last line still reads as empty, as the control's lines do.
  if (Index < 0 || (Index >= Count() && Index >= d.Layout.LineCount())) throw EListError(SListIndexError(Index));
  const Integer s = d.Layout.LineStart(Index);
  return d.Buf.Substr(s, d.Layout.LineEnd(d.Buf, Index) - s);
}

void TMemoLines::Put(int Index, const AnsiString& S) {
  TMemoState& d = *FMemo->D;
  if (Index < 0 || Index >= Count()) throw EListError(SListIndexError(Index));
  const Integer s = d.Layout.LineStart(Index);
  d.SetSelection(s, d.Layout.LineEnd(d.Buf, Index));
  d.ReplaceSelection(S, 0);
}

void TMemoLines::Insert(int Index, const AnsiString& S) {
  TMemoState& d = *FMemo->D;
  if (Index < 0) return;
  const Integer at = FMemo->LineIndex(Index);
  if (at >= 0) {
    d.SetSelection(at, at);
    d.ReplaceSelection(S + "\r\n", 0);
    return;
  }
  const Integer prev = FMemo->LineIndex(Index - 1);
  if (prev < 0) return;
  const Integer end = d.Layout.LineEnd(d.Buf, Index - 1);
  d.SetSelection(end, end);
  d.ReplaceSelection("\r\n" + S, 0);
}

void TMemoLines::Delete(int Index) {
  TMemoState& d = *FMemo->D;
  if (Index < 0 || Index >= Count()) return;
  const Integer s = d.Layout.LineStart(Index);
  const Integer e = Index + 1 < d.Layout.LineCount() ? d.Layout.LineStart(Index + 1) : d.Len();
  d.SetSelection(s, e);
  d.ReplaceSelection("", 0);
}

void TMemoLines::Clear() { FMemo->SetText(""); }

AnsiString TMemoLines::Text() const { return FMemo->Text(); }

void TMemoLines::SetText(const AnsiString& Value) { FMemo->SetText(Value); }

void TMemoLines::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TStrings*>(Source)) {
    if (s == this) return;
    FMemo->SetText(s->Text());
    return;
  }
  TStrings::Assign(Source);
}
