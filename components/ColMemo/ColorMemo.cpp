#include "ColMemo/ColorMemo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "ColMemo/ColorRule.h"
#include "controls/CursorResource.h"
#include "graphics/PaintClip.h"
#include "graphics/TextMetrics.h"
#include "system/CharBoundary.h"

bool RegisterHotSpotCursor() {
  static bool registered = false;
  if (!registered) registered = LoadCursorResource(crHotSpot, "1077");
  return registered;
}

namespace {
constexpr Integer BufferStart = 2048;
constexpr Integer BufferSlack = 1024;
constexpr Integer KeyListCapacity = 100;

// The bytes from First to Last, both included; none when Last comes first. A handler's key
// may hold any numbers, so the sum is taken wide.
Integer Span(Integer First, Integer Last) {
  return static_cast<Integer>(std::clamp<std::int64_t>(std::int64_t{Last} - First + 1, 0, std::numeric_limits<Integer>::max()));
}
}  // namespace

TColorMemo::TColorMemo(TComponent* AOwner) : TMemo(AOwner) {
  // The owner is also the parent window.
  SetParent(dynamic_cast<TWinControl*>(AOwner));
  FColorRules = std::make_unique<TDrawRules>(this);
  FHotSpot = std::make_unique<THotSpot>();
  FKeyCanvas = std::make_unique<TControlCanvas>();
  FKeyCanvas->SetControl(this);
  FLastLineCount = 0;
  FLastTextEnd = 0;
  RedrawAlways = false;
  // There is no operating-system version to be too old here.
  FOSVersionOK = true;
  FTextBuffer = std::make_unique<char[]>(BufferStart);
  FTextBufferSize = BufferStart;
  FKeyBuffer = std::make_unique<char[]>(BufferStart);
  FKeyBufferSize = BufferStart;
  FColorLimMax = 0;
  FKeyList = std::make_unique<TKeyDescrList>();
  FKeyList->SetCapacity(KeyListCapacity);
  // Normally done at program start; a memo made earlier still gets its cursor.
  RegisterHotSpotCursor();
}

TColorMemo::~TColorMemo() {
  FKeyCanvas.reset();
  FHotSpot.reset();
  FColorRules.reset();
  FDrawBuffer.reset();
  FTextBuffer.reset();
  FKeyBuffer.reset();
  FKeyList.reset();
}

void TColorMemo::SetColorRules(TDrawRules* Value) { FColorRules->Assign(Value); }

void TColorMemo::SetHotSpot(THotSpot* Value) { FHotSpot->Assign(Value); }

void TColorMemo::SetColorLimMax(Integer Value) {
  if (Value == FColorLimMax) return;
  FDrawBuffer.reset();
  if (Value > 0) FDrawBuffer = std::make_unique<TKeyDescr[]>(static_cast<std::size_t>(Value));
  FColorLimMax = Value;
}

Integer TColorMemo::CaretLine() const { return LineFromChar(SelStart()); }

Integer TColorMemo::CaretColumn() const { return SelStart() - LineIndex(CaretLine()); }

Integer TColorMemo::FirstVisibleLine() const { return TMemo::FirstVisibleLine(); }

// ---- repaint triggers ------------------------------------------------------------

void TColorMemo::Change() {
  TMemo::Change();
  if (ComponentState & (csLoading | csReading | csDesigning)) return;
  if (RedrawAlways) {
    RedrawKeys(this, false);
    return;
  }
  const Integer n = Lines()->Count();
  const Integer e = n > 0 ? LineIndex(n - 1) + LineLength(LineIndex(n - 1)) : 0;
  const bool caretLineOnly = n == FLastLineCount && e == FLastTextEnd + 1;
  RedrawKeys(this, caretLineOnly);
  FLastLineCount = Lines()->Count();
  FLastTextEnd = e;
}

void TColorMemo::KeyDown(Word& Key, TShiftState Shift) {
  // Navigation collapses a selection to its upper end before the key moves on.
  if (SelLength() > 0 && Shift == 0 && Key >= VK_PRIOR && Key <= VK_DOWN) {
    const Integer p = SelStart() + SelLength();
    SetSelLength(0);
    SetSelStart(p);
    RedrawKeys(this, false);
  }
  TMemo::KeyDown(Key, Shift);
}

void TColorMemo::KeyUp(Word& Key, TShiftState Shift) {
  if (Shift == 0 && Key == VK_SHIFT) RedrawKeys(this, false);
  TMemo::KeyUp(Key, Shift);
}

void TColorMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && Shift == ssLeft) RedrawKeys(this, false);
  TMemo::MouseDown(Button, Shift, X, Y);
}

void TColorMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) RedrawKeys(this, false);
  TMemo::MouseUp(Button, Shift, X, Y);
  if (Cursor() != crHotSpot || !IsInHotSpot(X, Y)) return;

  const TCharPos at = CharFromPos(X, Y);
  const Integer ls = LineIndex(at.Line);
  const AnsiString line = Lines()->Get(at.Line);
  const std::size_t col = static_cast<std::size_t>(std::max(0, at.Offset - ls));
  AnsiString tail = col < line.size() ? line.substr(col) : AnsiString();
  tail = tail.substr(0, tail.find(HotSpot()->EndChar));
  const AnsiString head = line.substr(0, std::min(col, line.size()));
  const auto k = head.rfind(HotSpot()->BeginChar);
  const AnsiString src = (k == AnsiString::npos ? head : head.substr(k + 1)) + tail;
  if (OnHotSpotClick) OnHotSpotClick(this, src);
}

void TColorMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (HotSpot()->Active) {
    if (IsInHotSpot(X, Y)) {
      if (Cursor() != crHotSpot) SetCursor(crHotSpot);
    } else if (Parent()) {
      SetCursor(Parent()->Cursor());
    }
  }
  TMemo::MouseMove(Shift, X, Y);
}

void TColorMemo::PaintWindow(HDC DC) {
  TMemo::PaintWindow(DC);
  FKeyCanvas->SetHandle(DC);
  // Keys are still collected over the whole visible text; only the drawing of
  // pieces that the paint would cut away entirely is skipped.
  FPaintClip = PaintClipRect(DC);
  FClipped = true;
  try {
    RedrawKeys(this, false);
  } catch (...) {
    FClipped = false;
    FKeyCanvas->SetHandle(nullptr);
    throw;
  }
  FClipped = false;
  FKeyCanvas->SetHandle(nullptr);
}

void TColorMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // Every paint goes through PaintWindow, so the keys land in the same paint.
      PaintHandler(Message);
      return;
    case WM_HSCROLL:
      TMemo::Dispatch(Message);
      if (OnHScroll) OnHScroll(this);
      RedrawKeys(this, false);
      return;
    case WM_VSCROLL:
      TMemo::Dispatch(Message);
      if (OnVScroll) OnVScroll(this);
      RedrawKeys(this, false);
      return;
    default:
      TMemo::Dispatch(Message);
  }
}

// ---- hot spots -------------------------------------------------------------------

bool TColorMemo::IsInHotSpot(Integer X, Integer Y) {
  const TCharPos at = CharFromPos(X, Y);
  if (at.Line < 0 || at.Line >= Lines()->Count()) return false;
  const Integer ls = LineIndex(at.Line);
  const AnsiString line = Lines()->Get(at.Line);
  const Integer col = at.Offset - ls;
  if (col < 0 || static_cast<std::size_t>(col) >= line.size()) return false;
  const std::string_view tail = std::string_view(line).substr(static_cast<std::size_t>(col));
  const auto e = tail.find(HotSpot()->EndChar);
  if (e == std::string_view::npos) return false;
  const auto b = tail.find(HotSpot()->BeginChar);
  return b == std::string_view::npos || b > e || HotSpot()->BeginChar == HotSpot()->EndChar;
}

Integer TColorMemo::FindHotSpots(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset,
                                 TKeyDescrList* KeyList) {
  const THotSpot& hs = *HotSpot();
  if (!hs.Active || hs.BeginChar == 0) return Index;
  Integer i = Index;
  const char begin[2] = {hs.BeginChar, 0}, end[2] = {hs.EndChar, 0};
  // Markers count only where a character starts; origin is one at or before the search.
  std::size_t origin = static_cast<std::size_t>(ScanStart);
  const char* p = TextBuffer + ScanStart;
  for (;;) {
    const char* b = FindAtCharStart(TextBuffer, origin, static_cast<std::size_t>(p - TextBuffer), begin);
    if (!b) return i;
    const Integer bo = static_cast<Integer>(b - TextBuffer);
    TKeyDescr* d = KeyList->TakeSlot(i);
    *d = TKeyDescr{bo, bo, hs.MarkerColor, ZOrderHotSpotMarker, 0};
    // The end marker is never the terminating zero.
    const char* e = hs.EndChar ? FindAtCharStart(TextBuffer, static_cast<std::size_t>(bo),
                                                 static_cast<std::size_t>(bo) + 1, end)
                               : nullptr;
    if (!e) {
      d->KeyStart = EmptyKeyStart;
      return i;
    }
    const Integer eo = static_cast<Integer>(e - TextBuffer);
    NoteKeyExtent(*d);
    ++i;
    d = KeyList->TakeSlot(i);
    *d = TKeyDescr{bo + 1, eo - 1, hs.Color, ZOrderHotSpotText, 0};
    NoteKeyExtent(*d);
    ++i;
    d = KeyList->TakeSlot(i);
    *d = TKeyDescr{eo, eo, hs.MarkerColor, ZOrderHotSpotMarker, 0};
    NoteKeyExtent(*d);
    ++i;
    origin = static_cast<std::size_t>(eo);
    p = e + 1;
  }
}

// ---- painting --------------------------------------------------------------------

Integer TColorMemo::FindTabs(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset,
                             TKeyDescrList* KeyList) {
  Integer i = Index;
  for (const char* p = std::strchr(TextBuffer + ScanStart, '\t'); p; p = std::strchr(p + 1, '\t')) {
    const Integer o = static_cast<Integer>(p - TextBuffer);
    TKeyDescr* d = KeyList->TakeSlot(i);
    *d = TKeyDescr{o, o, Color(), ZOrderTab, 0};
    NoteKeyExtent(*d);
    ++i;
  }
  return i;
}

void TColorMemo::NoteKeyExtent(const TKeyDescr& Key) {
  if (FKeysMinStart < 0 || FKeysMinStart > Key.KeyStart) FKeysMinStart = Key.KeyStart;
  if (FKeysMaxEnd < 0 || FKeysMaxEnd < Key.KeyEnd) FKeysMaxEnd = Key.KeyEnd;
}

TKeyDescr* TColorMemo::Append(Integer& Index) { return FKeyList->TakeSlot(Index); }

// The old contents are not kept, and the new buffer is not cleared either: a buffer the size of a
// large document would otherwise be written through at every growth, while only the stretches
// a paint reads are ever filled.
void TColorMemo::EnsureKeyBuffer(Integer Needed) {
  if (Needed < FKeyBufferSize) return;
  FKeyBufferSize = Needed + BufferSlack;
  FKeyBuffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(FKeyBufferSize));
}

void TColorMemo::EnsureTextBuffer(Integer Needed) {
  if (Needed < FTextBufferSize) return;
  // As long as the text, but only the stretches scanned are written: the rest is never touched
  // and costs no memory. Grown by an eighth, so typing into a large text does not renew it
  // every thousand characters; the old one goes first.
  FTextBufferSize = static_cast<Integer>(std::min<std::int64_t>(std::numeric_limits<Integer>::max(),
                                                                 std::int64_t{Needed} + std::max(BufferSlack, Needed / 8)));
  FTextBuffer.reset();
  FTextBuffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(FTextBufferSize));
}

void TColorMemo::CopyText(Integer From, Integer To) {
  From = std::max(From, 0);
  To = std::min(To, FTextLen);
  if (To <= From || (From >= FFreshFrom && To <= FFreshTo)) return;
  GetTextRange(FTextBuffer.get() + From, From, To - From);
  if (FEndOffset >= From && FEndOffset < To) FTextBuffer[FEndOffset] = 0;
  if (From <= FFreshTo && To >= FFreshFrom) {
    FFreshFrom = std::min(FFreshFrom, From);
    FFreshTo = std::max(FFreshTo, To);
  } else if (To - From > FFreshTo - FFreshFrom) {
    FFreshFrom = From;
    FFreshTo = To;
  }
}

AnsiString TColorMemo::PieceText(Integer Offset, Integer Count) {
  // A piece ends at the zero after the scanned stretch, or at the end of the text when it
  // starts past that zero; nothing beyond the text is read.
  if (Count <= 0 || Offset < 0 || Offset >= FTextLen) return AnsiString();
  const Integer limit = Offset <= FEndOffset ? FEndOffset : FTextLen;
  Count = static_cast<Integer>(std::min<std::int64_t>(Count, limit - Offset));
  if (Count <= 0) return AnsiString();
  CopyText(Offset, Offset + Count);
  EnsureKeyBuffer(Count);
  const char* src = FTextBuffer.get() + Offset;
  const std::size_t n = strnlen(src, static_cast<std::size_t>(Count));
  std::memcpy(FKeyBuffer.get(), src, n);
  FKeyBuffer[n] = 0;
  return AnsiString(FKeyBuffer.get(), n);
}

void TColorMemo::DrawKeyText(Integer X, Integer Y, const AnsiString& Text) { FKeyCanvas->TextOut(X, Y, Text); }

void TColorMemo::DrawPiece(Integer X, Integer Y, Integer H, const AnsiString& Text) {
  if (FClipped && (Y + H <= FPaintClip.Top || Y >= FPaintClip.Bottom)) return;
  DrawKeyText(X, Y, Text);
}

void TColorMemo::RedrawKeys(TObject* Sender, bool CaretLineOnly) {
  if (!FOSVersionOK || !Enabled() || !Visible() || !Parent()) return;
  if (FColorRules->Count() == 0 && !FHotSpot->Active) return;

  // Preparation.
  const Integer h = GetTextMetrics(*Font()).tmHeight;
  const Integer s = SelStart(), n = SelLength();
  HideCaret(this);
  struct CaretBack {
    TColorMemo* Memo;
    ~CaretBack() { ShowCaret(Memo); }
  } caretBack{this};
  TCanvas& canvas = *FKeyCanvas;
  canvas.SetFont(Font());
  canvas.Font()->SetColor(Color());
  canvas.Brush()->SetColor(Color());
  FColorRules->PrepareRules();
  const Integer t = GetTextLen();
  EnsureTextBuffer(t);

  // Lines to scan.
  Integer first, count;
  if (CaretLineOnly) {
    first = CaretLine();
    count = 1;
  } else {
    first = FirstVisibleLine();
    count = Lines()->Count() - first;
  }
  Integer startLine = 0;
  if (first > 0) startLine = FColorRules->Count() > 0 ? first - FColorRules->Items(0)->KeyMaxHeight + 1 : first;
  if (startLine < 0) startLine = 0;
  // A first line past the last one leaves nothing to scan: the scan starts at the end.
  const Integer startIndex = LineIndex(startLine);
  const Integer scanStart = startIndex < 0 ? t : startIndex;
  Integer e = scanStart;
  Integer endOffset = -1;
  const Integer bottom = ClientHeight();
  for (Integer j = first; j < first + count; ++j) {
    e = LineIndex(j);
    const Integer y = e < 0 ? -1 : PosFromChar(e).Y;
    if (e < 0 || y < 0 || y + h >= bottom) {
      endOffset = std::max(e, 0);
      break;
    }
  }
  if (endOffset < 0) endOffset = e + LineLength(e);
  endOffset = std::clamp(endOffset, 0, t);

  // Only what the scanners read is brought up to date here: the scanned lines with the
  // byte before them, or, when the scan starts past its end, everything up to the end
  // of the text. The drawing fetches the pieces it needs.
  FTextLen = t;
  FEndOffset = endOffset;
  FFreshFrom = FFreshTo = 0;
  FTextBuffer[t] = 0;
  FTextBuffer[endOffset] = 0;
  if (CopyWholeText)
    CopyText(0, t);
  else
    CopyText(scanStart - 1, scanStart <= endOffset ? endOffset : t);
  char* text = FTextBuffer.get();

  // Collection.
  for (int k = 0; k < FKeyList->Count(); ++k) FKeyList->Items(k)->KeyStart = EmptyKeyStart;
  FKeysMinStart = -1;
  FKeysMaxEnd = -1;
  Integer i = FindHotSpots(0, text, scanStart, endOffset, FKeyList.get());
  if (WantTabs()) i = FindTabs(i, text, scanStart, endOffset, FKeyList.get());
  if (RedrawAlways) {
    TKeyDescr* d = Append(i);
    *d = TKeyDescr{s - CaretColumn(), s, Font()->Color(), 0, 0};
    NoteKeyExtent(*d);
    ++i;
  }
  for (int r = 0; r < FColorRules->Count(); ++r) {
    TColorRule* rule = FColorRules->Items(r);
    if (rule->Enabled) i = rule->FindKeys(i, text, scanStart, endOffset, FKeyList.get());
  }
  if (n > 0) {
    TKeyDescr* d = Append(i);
    *d = TKeyDescr{s, s + n - 1, clRed, ZOrderSelection, 0};
    NoteKeyExtent(*d);
    ++i;
  }

  if (FKeysMinStart >= 0 && FKeysMaxEnd >= FKeysMinStart) Layer();

  // Drawing.
  for (int k = 0; k < FKeyList->Count(); ++k) {
    const TKeyDescr& d = *FKeyList->Items(k);
    if (d.KeyStart == EmptyKeyStart) break;
    if (d.KeyStart < 0) continue;
    DrawKey(d, h);
    canvas.Font()->SetColor(Color());
  }

  // A paint redraws its region whole; outside one, only the cells the edit control changed are
  // plain again, so characters that lost their key elsewhere are handed to the next paint.
  FLooks.Take(scanStart, std::string_view(text + scanStart, static_cast<std::size_t>(std::max(endOffset - scanStart, 0))), t,
              *FKeyList, !FClipped);
  if (!FLooks.Unkeyed().empty()) RepaintUnkeyed(h);
}

void TColorMemo::RepaintUnkeyed(Integer H) {
  const Integer width = ClientWidth();
  for (const auto& [first, last] : FLooks.Unkeyed()) {
    const TPoint a = PosFromChar(first), b = PosFromChar(last);
    if ((a.X == -1 && a.Y == -1) || (b.X == -1 && b.Y == -1)) {
      Invalidate();
      return;
    }
    InvalidateRect(Rect(b.Y > a.Y ? 0 : a.X, a.Y, width, b.Y + H));
  }
}

void TColorMemo::Layer() {
  // Each character goes to the last collected key with the highest z-order over it, and
  // neighbours that look alike make one run. Worked out from the keys' ends rather than
  // character by character, so a key over the whole document costs no more than a short one.
  FLayerKeys.clear();
  for (int k = 0; k < FKeyList->Count(); ++k) {
    const TKeyDescr& d = *FKeyList->Items(k);
    if (d.KeyStart == EmptyKeyStart || d.KeyEnd == EmptyKeyStart || d.KeyEnd < d.KeyStart) continue;
    FLayerKeys.push_back(d);
  }
  FLayerEvents.clear();
  for (std::size_t j = 0; j < FLayerKeys.size(); ++j) {
    const auto index = static_cast<std::int64_t>(j);
    FLayerEvents.push_back({FLayerKeys[j].KeyStart, index});
    FLayerEvents.push_back({static_cast<std::int64_t>(FLayerKeys[j].KeyEnd) + 1, -index - 1});
  }
  std::sort(FLayerEvents.begin(), FLayerEvents.end());
  FLayerAlive.assign(FLayerKeys.size(), 0);
  FLayerHeap.clear();

  Integer i = 0;
  bool pending = false;
  TKeyDescr run{};
  auto flush = [&] {
    if (!pending) return;
    *Append(i) = run;
    ++i;
    pending = false;
  };
  for (std::size_t e = 0; e < FLayerEvents.size();) {
    const std::int64_t pos = FLayerEvents[e].first;
    for (; e < FLayerEvents.size() && FLayerEvents[e].first == pos; ++e) {
      const std::int64_t what = FLayerEvents[e].second;
      if (what >= 0) {
        FLayerAlive[static_cast<std::size_t>(what)] = 1;
        // Higher z-order first, then the later key.
        FLayerHeap.push_back((static_cast<std::uint64_t>(FLayerKeys[static_cast<std::size_t>(what)].KeyZOrder) << 32) |
                             static_cast<std::uint64_t>(what));
        std::push_heap(FLayerHeap.begin(), FLayerHeap.end());
      } else {
        FLayerAlive[static_cast<std::size_t>(-what - 1)] = 0;
      }
    }
    while (!FLayerHeap.empty() && !FLayerAlive[FLayerHeap.front() & 0xFFFFFFFFu]) {
      std::pop_heap(FLayerHeap.begin(), FLayerHeap.end());
      FLayerHeap.pop_back();
    }
    if (FLayerHeap.empty() || e == FLayerEvents.size()) {
      flush();
      continue;
    }
    const TKeyDescr& w = FLayerKeys[FLayerHeap.front() & 0xFFFFFFFFu];
    const auto first = static_cast<Integer>(pos);
    const auto last = static_cast<Integer>(FLayerEvents[e].first - 1);
    if (pending && run.KeyEnd + 1 == first && run.KeyColor == w.KeyColor && run.KeyZOrder == w.KeyZOrder &&
        run.KeyFlag == w.KeyFlag) {
      run.KeyEnd = last;
    } else {
      flush();
      run = TKeyDescr{first, last, w.KeyColor, w.KeyZOrder, w.KeyFlag};
      pending = true;
    }
  }
  flush();
  if (i < FKeyList->Count()) FKeyList->Items(i)->KeyStart = EmptyKeyStart;
}

void TColorMemo::DrawKey(const TKeyDescr& Key, Integer H) {
  TCanvas& canvas = *FKeyCanvas;
  const TPoint at = PosFromChar(Key.KeyStart);
  canvas.Font()->SetColor(Key.KeyColor);
  if (Key.KeyEnd == EmptyKeyStart || Key.KeyZOrder >= ZOrderSelection) return;
  // A handler's key may reach past the text: only its text is drawn, line by line.
  TKeyDescr D = Key;
  if (D.KeyStart < FTextLen) D.KeyEnd = std::min(D.KeyEnd, FTextLen - 1);
  const TPoint last = PosFromChar(D.KeyEnd);
  if (last.Y <= at.Y) {
    AnsiString str = PieceText(D.KeyStart, Span(D.KeyStart, D.KeyEnd));
    if (D.KeyFlag != 0 && OnDrawKey) {
      OnDrawKey(&canvas, str, Rect(at.X, at.Y, at.X + canvas.TextWidth(str), at.Y + H), Font()->Color());
    } else if (D.KeyZOrder == ZOrderHotSpotMarker) {
      // Text and background in one colour: a solid block over each marker.
      canvas.Brush()->SetColor(D.KeyColor);
      DrawPiece(at.X, at.Y, H, str);
      canvas.Brush()->SetColor(Color());
    } else if (D.KeyZOrder == ZOrderHotSpotText) {
      const bool underline = HotSpot()->Underlined;
      const TFontStyles style = canvas.Font()->Style();
      if (underline) canvas.Font()->SetStyle(style | fsUnderline);
      DrawPiece(at.X, at.Y, H, str);
      if (underline) canvas.Font()->SetStyle(style);
    } else {
      if (str.size() > 1 && str.ends_with("\r\n")) str.resize(str.size() - 2);
      DrawPiece(at.X, at.Y, H, str);
    }
    return;
  }
  // A key over several lines: piece by piece, one line at a time.
  Integer line = LineFromChar(D.KeyStart);
  Integer b = LineIndex(line);
  DrawPiece(at.X, at.Y, H, PieceText(D.KeyStart, Span(D.KeyStart, b + LineLength(b) - 1)));
  for (;;) {
    ++line;
    b = LineIndex(line);
    if (b < 0) break;
    const TPoint p = PosFromChar(b);
    // (-1, -1) marks a line without a position; lines above the window have real,
    // negative ones and the key goes on below them.
    if (p.Y >= last.Y || (p.X == -1 && p.Y == -1)) break;
    DrawPiece(p.X, p.Y, H, PieceText(b, LineLength(b)));
  }
  if (b >= 0) {
    const TPoint p = PosFromChar(b);
    DrawPiece(p.X, p.Y, H, PieceText(b, Span(b, D.KeyEnd)));
  }
}
