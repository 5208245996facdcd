/*
 * Draws through a device context backed by a Qt painter: either one fixed painter, or Begin/End
 * callbacks that supply a painter per call and receive the rectangle it touched. Brush and pen
 * keep style settings and report changes through OnChange. The canvas converts them and its font
 * to Qt objects on each call, lays text out character by character through a glyph face, and keeps
 * a pen position that TextOut and LineTo move. Each drawing method takes the handle, begins,
 * paints, then ends with the touched rectangle.
 */
#include "Canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <vector>

#include "CodePage.h"
#include "Controls.h"
#include "GlyphFace.h"
#include "QtBridge.h"

// ---- TDeviceContext -------------------------------------------------------------------

TDeviceContext::TDeviceContext(QPainter* Painter) : FPainter(Painter) {}

// With callbacks, BeginDraw asks Begin for a painter on every call and EndDraw hands End the
// touched rectangle.
TDeviceContext::TDeviceContext(std::function<QPainter*()> Begin, std::function<void(const QRect&)> End)
    : FBegin(std::move(Begin)), FEnd(std::move(End)) {}

TDeviceContext::~TDeviceContext() = default;

const QFont& TDeviceContext::SelectedFont() const {
  static const QFont none;
  return FFont ? *FFont : none;
}

void TDeviceContext::SelectFont(const QFont& Font) {
  if (FFont)
    *FFont = Font;
  else
    FFont = std::make_unique<QFont>(Font);
}

// A fixed painter comes before the Begin callback; with neither the result is null, and each
// drawing method then returns early.
QPainter* TDeviceContext::BeginDraw() { return FPainter ? FPainter : (FBegin ? FBegin() : nullptr); }

void TDeviceContext::EndDraw(const QRect& Touched) {
  // Only callback mode hears of the touched area; a fixed painter is never told.
  if (!FPainter && FEnd) FEnd(Touched);
}

// ---- TBrush, TPen ---------------------------------------------------------------------

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // A colour given to a clear brush makes it solid so the colour shows; one OnChange covers both
  // changes.
  if (FStyle == bsClear) FStyle = bsSolid;
  if (OnChange) OnChange(this);
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (OnChange) OnChange(this);
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    FColor = p->FColor;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (OnChange) OnChange(this);
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (OnChange) OnChange(this);
}

void TPen::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  if (OnChange) OnChange(this);
}

// ---- TCanvas ----------------------------------------------------------------------------

namespace {

Qt::BrushStyle ToQBrushStyle(TBrushStyle s) {
  switch (s) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

QPen ToQPen(const TPen& p) {
  Qt::PenStyle style = Qt::SolidLine;
  switch (p.Style()) {
    case psDash: style = Qt::DashLine; break;
    case psDot: style = Qt::DotLine; break;
    case psDashDot: style = Qt::DashDotLine; break;
    case psDashDotDot: style = Qt::DashDotDotLine; break;
    case psClear: style = Qt::NoPen; break;
    default: break;
  }
  QPen pen(ToQColor(p.Color()));
  pen.setStyle(style);
  // Widths up to 1 become Qt's cosmetic one-pixel pen; larger widths pass through.
  pen.setWidth(p.Width() <= 1 ? 0 : p.Width());
  return pen;
}

// Document bytes as characters with the left edge of each, starting at X.
struct TCells {
  std::vector<char32_t> Chars;
  std::vector<int> Xs;
  int Width = 0;
};

// Each step decodes one character at byte i, records its left edge and adds its advance; i moves
// by the n bytes DecodeChar reports. Example: advances 7 and 5 from X 10 give Xs 10 and 17 and
// Width 12.
TCells Layout(TGlyphFace& Face, const AnsiString& Text, int X) {
  TCells cells;
  cells.Chars.reserve(Text.size());
  cells.Xs.reserve(Text.size());
  std::size_t i = 0;
  int x = X;
  while (i < Text.size()) {
    int n;
    char32_t c = DecodeChar(Text.data() + i, Text.size() - i, n);
    cells.Chars.push_back(c);
    cells.Xs.push_back(x);
    x += Face.Advance(c);
    i += static_cast<std::size_t>(n);
  }
  cells.Width = x - X;
  return cells;
}

}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() {
  // The handle is made on first use, and the canvas font is selected again on each call so later
  // font changes reach the context.
  if (!FHandle) CreateHandle();
  if (FHandle) FHandle->SelectFont(ToQFont(*FFont));
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) { FHandle = Value; }

void TCanvas::TextOut(Integer X, Integer Y, const AnsiString& Text) {
  HDC dc = Handle();
  if (!dc) return;
  const QFont font = ToQFont(*FFont);
  auto face = TGlyphFace::For(font);
  TCells cells = Layout(*face, Text, X);
  const QRect rect(X, Y, cells.Width, face->Height());
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  // When the brush isn't clear, the background covers only the text's cells and is always solid,
  // whatever the brush pattern.
  if (FBrush->Style() != bsClear) p->fillRect(rect, ToQColor(FBrush->Color()));
  const QColor color = ToQColor(FFont->Color());
  face->DrawGlyphs(*p, cells.Chars.data(), cells.Xs.data(), static_cast<int>(cells.Chars.size()), Y, color);
  if (FFont->Style() & fsUnderline) face->DrawUnderline(*p, X, cells.Width, Y, color);
  // The strike-out line lies a third of the ascent above Y + Ascent; with ascent 12 it is at Y +
  // 8.
  if (FFont->Style() & fsStrikeOut)
    p->fillRect(QRect(X, Y + face->Ascent() - face->Ascent() / 3, cells.Width, 1), color);
  FPenPos = Point(X + cells.Width, Y);
  dc->EndDraw(rect);
}

Integer TCanvas::TextWidth(const AnsiString& Text) {
  auto face = TGlyphFace::For(ToQFont(*FFont));
  return Layout(*face, Text, 0).Width;
}

// The text is ignored: every line has the face's height.
Integer TCanvas::TextHeight(const AnsiString&) { return TGlyphFace::For(ToQFont(*FFont))->Height(); }

void TCanvas::FillRect(const TRect& R) {
  HDC dc = Handle();
  // A clear brush paints nothing and skips BeginDraw and EndDraw.
  if (!dc || FBrush->Style() == bsClear) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  const QRect rect(R.Left, R.Top, R.Width(), R.Height());
  p->fillRect(rect, QBrush(ToQColor(FBrush->Color()), ToQBrushStyle(FBrush->Style())));
  dc->EndDraw(rect);
}

void TCanvas::FrameRect(const TRect& R) {
  HDC dc = Handle();
  if (!dc) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  const QRect rect(R.Left, R.Top, R.Width(), R.Height());
  // The frame takes the brush colour, not the pen, as four one-pixel strips along the inside of R.
  const QColor c = ToQColor(FBrush->Color());
  p->fillRect(QRect(R.Left, R.Top, R.Width(), 1), c);
  p->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), c);
  p->fillRect(QRect(R.Left, R.Top, 1, R.Height()), c);
  p->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), c);
  dc->EndDraw(rect);
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  HDC dc = Handle();
  if (!dc) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  const QRect rect(X1, Y1, X2 - X1, Y2 - Y1);
  if (FBrush->Style() != bsClear) p->fillRect(rect, QBrush(ToQColor(FBrush->Color()), ToQBrushStyle(FBrush->Style())));
  if (FPen->Style() != psClear) {
    p->save();
    p->setPen(ToQPen(*FPen));
    p->setBrush(Qt::NoBrush);
    // With a one-pixel pen, Qt's outline of a QRect covers one more pixel right and down, so the
    // size shrinks by one to stay inside X2 and Y2.
    p->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
    p->restore();
  }
  dc->EndDraw(rect);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  HDC dc = Handle();
  if (!dc) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  if (FPen->Style() != psClear) {
    p->save();
    p->setPen(ToQPen(*FPen));
    p->drawLine(FPenPos.X, FPenPos.Y, X, Y);
    p->restore();
  }
  // The touched area spans both ends, widened by the pen width on every side, and is reported even
  // for a clear pen.
  const QRect touched = QRect(QPoint(FPenPos.X, FPenPos.Y), QPoint(X, Y)).normalized().adjusted(-FPen->Width(), -FPen->Width(), FPen->Width(), FPen->Width());
  FPenPos = Point(X, Y);
  dc->EndDraw(touched);
}

void TCanvas::Draw(Integer X, Integer Y, const QImage& Image) {
  HDC dc = Handle();
  if (!dc) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  p->drawImage(X, Y, Image);
  dc->EndDraw(QRect(X, Y, Image.width(), Image.height()));
}

// ---- TControlCanvas -----------------------------------------------------------------------

void TControlCanvas::SetControl(TControl* Value) {
  if (Value == FControl) return;
  FControl = Value;
  // Dropping the handle makes Handle fetch the new control's window context.
  FHandle = nullptr;
}

// No handle is created: Handle asks the control for its window context on each call and stores
// none.
void TControlCanvas::CreateHandle() {}

HDC TControlCanvas::Handle() {
  if (FHandle) return TCanvas::Handle();
  // A control that is no TDeviceContextSource gives no context, and drawing then does nothing.
  auto* source = dynamic_cast<TDeviceContextSource*>(FControl);
  HDC dc = source ? source->WindowDC() : nullptr;
  if (dc) dc->SelectFont(ToQFont(*Font()));
  return dc;
}

// ---- metrics and caret --------------------------------------------------------------------

BOOL GetTextMetrics(HDC DC, TTextMetric& Metrics) {
  // Metrics come from the font last selected into the context; a null context returns 0 and leaves
  // Metrics unchanged.
  if (!DC) return 0;
  auto face = TGlyphFace::For(DC->SelectedFont());
  Metrics.tmHeight = face->Height();
  Metrics.tmAscent = face->Ascent();
  Metrics.tmDescent = face->Descent();
  Metrics.tmAveCharWidth = face->AveCharWidth();
  return 1;
}

TTextMetric GetTextMetrics(const TFont& Font) {
  auto face = TGlyphFace::For(ToQFont(Font));
  TTextMetric m;
  m.tmHeight = face->Height();
  m.tmAscent = face->Ascent();
  m.tmDescent = face->Descent();
  m.tmAveCharWidth = face->AveCharWidth();
  return m;
}

BOOL HideCaret(TWinControl* Control) {
  auto* source = dynamic_cast<TDeviceContextSource*>(Control);
  return source && source->HideCaretOnce() ? 1 : 0;
}

BOOL ShowCaret(TWinControl* Control) {
  auto* source = dynamic_cast<TDeviceContextSource*>(Control);
  return source && source->ShowCaretOnce() ? 1 : 0;
}
