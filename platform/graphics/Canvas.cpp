/*
 * Draws text, lines, rectangles and images for a canvas through the device context that
 * CreateHandle supplies: each operation asks the context for a painter with BeginDraw or
 * BeginText, paints, and ends with EndDraw and the rectangle it touched, doing nothing when the
 * context or painter is null. Text is first turned into code points in FChars, laid out into start
 * positions in FXs by the glyph face, then drawn. One-pixel pens are plotted pixel by pixel with
 * their own dash patterns, wider ones through Qt pens. Pixel copies go through PutPixels,
 * unsmoothed and on the device's pixel grid.
 */
#include "graphics/Canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graphics/GlyphFace.h"
#include "graphics/Graphic.h"
#include "graphics/QtBridge.h"
#include "system/CodePage.h"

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
    // Any style not listed, bsSolid included, fills solid.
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
  // Qt's width 0 is a cosmetic pen, one device pixel wide whatever the scale.
  pen.setWidth(p.Width() <= 1 ? 0 : p.Width());
  return pen;
}

// The dash patterns of a one-pixel pen, in pixels on and off.
const std::vector<int>& DashPattern(TPenStyle Style) {
  // Each pattern starts with an on run; solid is empty, which DashOn treats as always on.
  static const std::vector<int> solid;
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (Style) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    default: return solid;
  }
}

// Whether the pixel at Phase along a line is drawn: even entries are on runs, odd ones off, and
// the pattern repeats. With dash {18, 6}, phase 20 passes the 18 on and falls 2 into the off run,
// so it is off; phase 24 wraps to 0 and is on.
bool DashOn(const std::vector<int>& Pattern, int Phase) {
  if (Pattern.empty()) return true;
  int total = 0;
  for (int n : Pattern) total += n;
  int p = Phase % total;
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    if (p < Pattern[i]) return i % 2 == 0;
    p -= Pattern[i];
  }
  return true;
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// A rectangle of an image's pixels at its own sizes as the image's device pixels (the same
// rectangle unless the image is at a screen's resolution).
QRect DeviceRect(const QImage& Image, const QRect& R) {
  const qreal r = Image.devicePixelRatio();
  if (r == 1) return R;
  // Each edge is rounded on its own so that neighbouring rectangles meet without gaps; at ratio
  // 1.5, rectangle 1,1 sized 3x3 becomes 2,2 sized 4x4.
  const int x0 = qRound(R.left() * r), y0 = qRound(R.top() * r);
  return QRect(x0, y0, qRound((R.left() + R.width()) * r) - x0, qRound((R.top() + R.height()) * r) - y0);
}

// Puts the image's pixels into the rectangle as they are: stretched to the nearest pixel,
// never blended or smoothed, where the painter draws at the image's resolution. Drawn at a
// screen's resolution (a bitmap whose ratio is not the image's), the pixels are scaled to the
// rectangle's device pixels, smoothly where the image has fewer of them than the screen, and
// laid on the device's pixel grid.
void PutPixels(HDC dc, const QRect& dest, const QImage& part) {
  if (!dc) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  p->save();
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p->setCompositionMode(QPainter::CompositionMode_Source);
  const QTransform device = p->deviceTransform();
  if (!device.isScaling()) {
    p->drawImage(dest, part);
  } else {
    // The destination's corners are rounded in device pixels and the image resized to exactly that
    // many; dest 0,0 sized 3x3 at scale 2 gives 6x6.
    const QRectF to = device.mapRect(QRectF(dest));
    const QPoint topLeft(qRound(to.left()), qRound(to.top()));
    const QSize size(qRound(to.right()) - topLeft.x(), qRound(to.bottom()) - topLeft.y());
    // Smooth only when the device's scale differs from the image's own ratio; at the same ratio
    // any resizing keeps the nearest pixel.
    const bool finer = qAbs(device.m11() - part.devicePixelRatio()) > 1e-6;
    QImage pixels = part.size() == size ? part
                                        : part.scaled(size, Qt::IgnoreAspectRatio,
                                                      finer ? Qt::SmoothTransformation : Qt::FastTransformation);
    // Ratio 1, so under the undone transform one image pixel lands on one device pixel.
    pixels.setDevicePixelRatio(1);
    // Drawn in device pixels: the world transform undoes the device's.
    p->setWorldTransform(device.inverted() * p->worldTransform());
    p->drawImage(topLeft, pixels);
  }
  p->restore();
  dc->EndDraw(dest);
}
}  // namespace

// The font description the Qt font was made from.
struct TCanvas::TFaceCache {
  String Name;
  Integer Height = 0;
  TFontStyles Style = 0;
  TFontPitch Pitch = fpDefault;
  QFont Font;
  // The glyph face for Font, made on demand by Face() and dropped whenever the font changes.
  std::shared_ptr<TGlyphFace> Face;
};

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

const QFont& TCanvas::QtFont() {
  const TFont& f = *FFont;
  // Rebuilt only when name, height, style or pitch differ from those cached; colour is not
  // compared, since DrawText takes it from the font at drawing time.
  if (!FFace || FFace->Name != f.Name() || FFace->Height != f.Height() || FFace->Style != f.Style() ||
      FFace->Pitch != f.Pitch()) {
    if (!FFace) FFace = std::make_unique<TFaceCache>();
    FFace->Name = f.Name();
    FFace->Height = f.Height();
    FFace->Style = f.Style();
    FFace->Pitch = f.Pitch();
    FFace->Font = ToQFont(f);
    FFace->Face.reset();
  }
  return FFace->Font;
}

TGlyphFace& TCanvas::Face() {
  QtFont();
  if (!FFace->Face) FFace->Face = TGlyphFace::For(FFace->Font);
  return *FFace->Face;
}

HDC TCanvas::Handle() {
  if (!FHandle) CreateHandle();
  // Selected on each request, so the context always carries the canvas's current font.
  if (FHandle) FHandle->SelectFont(QtFont());
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) { FHandle = Value; }

void TCanvas::DocumentChars(const AnsiString& Text) {
  FChars.clear();
  std::size_t i = 0;
  while (i < Text.size()) {
    const auto b = static_cast<unsigned char>(Text[i]);
    if (b < 0x80) {  // a byte below 0x80 is that character in every code page
      FChars.push_back(b);
      ++i;
      continue;
    }
    int n;
    // n is the number of bytes DecodeChar reports for the character, by which the scan advances.
    FChars.push_back(DecodeChar(Text.data() + i, Text.size() - i, n));
    i += static_cast<std::size_t>(n);
  }
}

void TCanvas::InterfaceChars(const UIText& Text) {
  // Decoded to UTF-32 through QString, so a surrogate pair becomes one code point.
  const QList<uint> ucs4 = ToQString(Text.Text).toUcs4();
  FChars.assign(ucs4.begin(), ucs4.end());
}

// Records each character's start x in FXs and returns the total advance; from X=10 with advances 5
// and 7, FXs is {10, 15} and the result 12.
int TCanvas::Layout(TGlyphFace& Face, int X) {
  FXs.clear();
  int x = X;
  for (char32_t c : FChars) {
    FXs.push_back(x);
    x += Face.Advance(c);
  }
  return x - X;
}

void TCanvas::TextOut(Integer X, Integer Y, const AnsiString& Text) {
  DocumentChars(Text);
  DrawText(X, Y);
}

void TCanvas::TextOut(Integer X, Integer Y, const UIText& Text) {
  InterfaceChars(Text);
  DrawText(X, Y);
}

// Needs FChars filled by the caller first.
void TCanvas::DrawText(Integer X, Integer Y) {
  HDC dc = Handle();
  if (!dc) return;
  TGlyphFace& face = Face();
  const int width = Layout(face, X);
  const QRect rect(X, Y, width, face.Height());
  // A brush that is not clear makes the text opaque: its rectangle is filled in the brush colour
  // before the glyphs.
  const bool opaque = FBrush->Style() != bsClear;
  QPainter* p = opaque ? dc->BeginText(rect) : dc->BeginDraw();
  if (!p) return;
  if (opaque) p->fillRect(rect, ToQColor(FBrush->Color()));
  const QColor color = ToQColor(FFont->Color());
  face.DrawGlyphs(*p, FChars.data(), FXs.data(), static_cast<int>(FChars.size()), Y, color);
  if (FFont->Style() & fsUnderline) face.DrawUnderline(*p, X, width, Y, color);
  // Strike-out is a one-pixel bar a third of the ascent above Y plus the ascent; with ascent 12 it
  // lies at Y + 8.
  if (FFont->Style() & fsStrikeOut) p->fillRect(QRect(X, Y + face.Ascent() - face.Ascent() / 3, width, 1), color);
  // The pen position moves to the text's end.
  FPenPos = Point(X + width, Y);
  dc->EndDraw(rect);
}

Integer TCanvas::TextWidth(const AnsiString& Text) {
  DocumentChars(Text);
  // Widths come from the same layout as drawing, so a measured string draws exactly that wide.
  return Layout(Face(), 0);
}

Integer TCanvas::TextWidth(const UIText& Text) {
  InterfaceChars(Text);
  return Layout(Face(), 0);
}

// The font's line height, whatever the text.
Integer TCanvas::TextHeight(const AnsiString&) { return Face().Height(); }

Integer TCanvas::TextHeight(const UIText&) { return Face().Height(); }

void TCanvas::FillRect(const TRect& R) {
  HDC dc = Handle();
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
  // Drawn in the brush colour whatever its style, one pixel wide and inside R: the bottom and
  // right edges lie on R.Bottom - 1 and R.Right - 1.
  const QRect rect(R.Left, R.Top, R.Width(), R.Height());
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
  // An empty or inverted rectangle gets no outline.
  if (FPen->Style() != psClear && X2 > X1 && Y2 > Y1) {
    if (FPen->Width() > 1) {
      p->save();
      p->setPen(ToQPen(*FPen));
      p->setBrush(Qt::NoBrush);
      // One pixel is taken off each side so the outline's centre runs on the last pixels inside X2
      // and Y2.
      p->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
      p->restore();
    } else {
      // One closed outline: the dash pattern runs on around the corners.
      const TPoint corners[] = {Point(X1, Y1), Point(X2 - 1, Y1), Point(X2 - 1, Y2 - 1), Point(X1, Y2 - 1), Point(X1, Y1)};
      int phase = 0;
      for (int i = 0; i < 4; ++i) PlotLine(*p, corners[i], corners[i + 1], phase);
      // A 1x1 rectangle has all four corners at one point, so the four lines plot nothing; this
      // plots its single pixel.
      if (X2 - X1 == 1 && Y2 - Y1 == 1) PlotLine(*p, corners[0], Point(X1 + 1, Y1), phase);
    }
  }
  dc->EndDraw(rect);
}

void TCanvas::PlotLine(QPainter& Painter, TPoint From, TPoint To, int& Phase) {
  // Bresenham's line without its end point, as the system draws one.
  const std::vector<int>& pattern = DashPattern(FPen->Style());
  // From 0,0 to 3,1 it visits 0,0, then 1,0, then 2,1 and stops before 3,1. Phase counts every
  // visited pixel, drawn or not, and carries on across calls, so a dash continues into the next
  // segment.
  const int dx = std::abs(To.X - From.X), dy = -std::abs(To.Y - From.Y);
  const int sx = From.X < To.X ? 1 : -1, sy = From.Y < To.Y ? 1 : -1;
  int err = dx + dy;
  int x = From.X, y = From.Y;
  std::vector<QPoint> points;
  points.reserve(static_cast<std::size_t>(std::max(dx, -dy)));
  while (x != To.X || y != To.Y) {
    if (DashOn(pattern, Phase)) points.emplace_back(x, y);
    ++Phase;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (points.empty()) return;
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  if (Painter.deviceTransform().isScaling()) {
    // At a screen's resolution a pixel of the line is a square of device pixels, as wide as
    // a pixel of anything else drawn here.
    const QColor colour = ToQColor(FPen->Color());
    for (const QPoint& at : points) Painter.fillRect(QRect(at, QSize(1, 1)), colour);
    Painter.restore();
    return;
  }
  // Width 0 with a square cap draws each point as one device pixel.
  QPen pen(ToQColor(FPen->Color()));
  pen.setWidth(0);
  pen.setCapStyle(Qt::SquareCap);
  Painter.setPen(pen);
  Painter.drawPoints(points.data(), static_cast<int>(points.size()));
  Painter.restore();
}

void TCanvas::LineTo(Integer X, Integer Y) {
  HDC dc = Handle();
  if (!dc) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  if (FPen->Style() != psClear) {
    if (FPen->Width() > 1) {
      p->save();
      p->setPen(ToQPen(*FPen));
      p->drawLine(FPenPos.X, FPenPos.Y, X, Y);
      p->restore();
    } else {
      int phase = 0;
      PlotLine(*p, FPenPos, Point(X, Y), phase);
    }
  }
  // Grown by the pen width on every side to cover a wide pen's spread.
  const QRect touched = QRect(QPoint(FPenPos.X, FPenPos.Y), QPoint(X, Y)).normalized().adjusted(-FPen->Width(), -FPen->Width(), FPen->Width(), FPen->Width());
  FPenPos = Point(X, Y);
  dc->EndDraw(touched);
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Draw is StretchDraw at the graphic's own size.
  StretchDraw(Rect(X, Y, X + Graphic->Width(), Y + Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  HDC dc = Handle();
  if (!dc) return;
  QPainter* p = dc->BeginDraw();
  if (!p) return;
  // The graphic draws itself into the rectangle with the context's painter.
  Graphic->DrawOn(*p, ToQRect(R));
  dc->EndDraw(ToQRect(R));
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  QImage* source = Canvas ? Canvas->Image() : nullptr;
  if (!source) return;
  // A copy first: the source may be this very canvas.
  QImage part = source->copy(DeviceRect(*source, ToQRect(Source)));
  part.setDevicePixelRatio(source->devicePixelRatio());
  PutPixels(Handle(), ToQRect(Dest), part);
}

void TCanvas::BrushCopy(const TRect& Dest, TGraphic* Graphic, const TRect& Source, TColor Color) {
  if (!Graphic || Graphic->Empty()) return;
  const QImage& image = Graphic->Image();
  QImage part = image.copy(DeviceRect(image, ToQRect(Source))).convertToFormat(QImage::Format_RGB32);
  part.setDevicePixelRatio(image.devicePixelRatio());
  // Pixels of Color become the brush colour; the alpha byte is forced to opaque on both sides, so
  // only red, green and blue are compared.
  const QRgb key = ToQColor(Color).rgb();
  const QRgb brush = ToQColor(FBrush->Color()).rgb();
  for (int y = 0; y < part.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x)
      if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = brush;
  }
  PutPixels(Handle(), ToQRect(Dest), part);
}

TColor TCanvas::Pixels(Integer X, Integer Y) {
  QImage* image = Image();
  // -1 answers for a canvas with no image or a point outside it.
  if (!image) return -1;
  // On an image at a screen's resolution, the device pixel at the pixel's centre.
  const qreal r = image->devicePixelRatio();
  // At ratio 2, pixel 3 samples device pixel floor(3.5 x 2) = 7; at ratio 1 it is pixel 3 itself.
  const int x = static_cast<int>(std::floor((X + 0.5) * r)), y = static_cast<int>(std::floor((Y + 0.5) * r));
  if (!image->valid(x, y)) return -1;
  return FromQColor(image->pixelColor(x, y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  QImage* image = Image();
  if (!image || !image->valid(X, Y)) return;
  // Through the context, so a bitmap hears of the change.
  HDC dc = Handle();
  QPainter* p = dc ? dc->BeginDraw() : nullptr;
  if (!p) return;
  // A 1x1 fill in the canvas's coordinates; on an image at a screen's ratio the painter's scale
  // covers the matching device pixels.
  p->fillRect(QRect(X, Y, 1, 1), ToQColor(Value));
  dc->EndDraw(QRect(X, Y, 1, 1));
}
