/*
 * Keeps a bitmap's picture in a QImage of RGB32 pixels, Width x Height times the pixel ratio,
 * rebuilt by Remake whenever the size or ratio changes and null while a side is 0. Drawing goes
 * through TBitmapCanvas, whose context opens a painter on the image for each operation and reports
 * each change. Handles are numbers given out on first request and mapped back to their bitmap
 * until it is destroyed.
 */
#include "graphics/Bitmap.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <unordered_map>

#include "graphics/QtBridge.h"
#include "rtl/Consts.h"

namespace {

std::unordered_map<HBITMAP, TBitmap*>& LiveBitmaps() {
  static std::unordered_map<HBITMAP, TBitmap*> live;
  return live;
}

HBITMAP NextHandle() {
  static HBITMAP next = 0;
  // Starts at 1, so 0 stays FHandle's value for no handle yet, and no number is given out twice in
  // a run.
  return ++next;
}

}  // namespace

// Draws on the bitmap's image, one painter per operation; every drawing changes the bitmap.
class TBitmapCanvas : public TCanvas {
 public:
  // The context's begin opens a painter on the image, or gives none while the image is null, so
  // drawing on an empty bitmap does nothing; its end closes the painter, finishing the drawing,
  // and reports the change.
  explicit TBitmapCanvas(TBitmap* Bitmap)
      : FBitmap(Bitmap),
        FContext(
            [this]() -> QPainter* {
              if (FBitmap->FImage->isNull()) return nullptr;
              FPainter = std::make_unique<QPainter>(FBitmap->FImage.get());
              return FPainter.get();
            },
            [this](const QRect&) {
              FPainter.reset();
              FBitmap->Changed();
            }) {}
  QImage* Image() override { return FBitmap->FImage->isNull() ? nullptr : FBitmap->FImage.get(); }

 protected:
  void CreateHandle() override { SetHandle(&FContext); }

 private:
  TBitmap* FBitmap;
  TDeviceContext FContext;
  std::unique_ptr<QPainter> FPainter;
};

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {}

bool TBitmap::Empty() const { return FImage->isNull(); }
Integer TBitmap::Width() const { return FWidth; }
Integer TBitmap::Height() const { return FHeight; }

TBitmap::~TBitmap() {
  if (FHandle) LiveBitmaps().erase(FHandle);
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Assigning a bitmap to itself changes nothing and reports nothing.
    if (b == this) return;
    *FImage = *b->FImage;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FRatio = b->FRatio;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  Remake(false);
}

void TBitmap::SetPixelRatio(double Value) {
  // The negated test also turns away NaN, zero and negatives.
  if (!(Value > 0) || Value == FRatio) return;
  FRatio = Value;
  Remake(true);
}

void TBitmap::Remake(bool Scale) {
  QImage image;
  // For example 10 x 4 at ratio 1.5 makes a 15 x 6 image; a zero side leaves the image null.
  if (FWidth > 0 && FHeight > 0) {
    // Rounded, so that filling the bitmap's whole rectangle covers every pixel of the image.
    image = QImage(qRound(FWidth * FRatio), qRound(FHeight * FRatio), QImage::Format_RGB32);
    image.setDevicePixelRatio(FRatio);
    image.fill(ToQColor(Canvas()->Brush()->Color()));
    if (!FImage->isNull()) {
      QPainter p(&image);
      // Source mode copies the old pixels as they are instead of blending them onto the fill.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      if (Scale) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, FWidth, FHeight), *FImage);
      } else {
        p.drawImage(QPointF(0, 0), *FImage);
      }
    }
  }
  *FImage = image;
  Changed();
}

HBITMAP TBitmap::Handle() {
  if (!FHandle) {
    FHandle = NextHandle();
    LiveBitmaps()[FHandle] = this;
  }
  return FHandle;
}

TBitmap* TBitmap::FromHandle(HBITMAP Handle) {
  auto it = LiveBitmaps().find(Handle);
  return it == LiveBitmaps().end() ? nullptr : it->second;
}

void TBitmap::LoadFromStream(TStream& Stream) {
  *FImage = ReadImage(Stream, "BMP", SInvalidBitmap).convertToFormat(QImage::Format_RGB32);
  // A loaded file is at ratio 1, its sizes the image's own.
  FRatio = 1;
  FWidth = FImage->width();
  FHeight = FImage->height();
  Changed();
}

void TBitmap::SaveToStream(TStream& Stream) { WriteImage(Stream, *FImage, "BMP"); }
