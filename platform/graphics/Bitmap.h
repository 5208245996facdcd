#pragma once
// TBitmap: an image with a canvas of its own, and the handle a menu shows it by.
#include <memory>

#include "graphics/Canvas.h"
#include "graphics/Graphic.h"

class TBitmapCanvas;

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  // From a TBitmap: a copy of its image.
  void Assign(TPersistent* Source) override;

  // The canvas that draws on the bitmap; its brush fills the area that resizing adds.
  TCanvas* Canvas();
  bool Empty() const override;
  Integer Width() const override;
  Integer Height() const override;
  void SetWidth(Integer Value) override { SetSize(Value, Height()); }
  void SetHeight(Integer Value) override { SetSize(Width(), Value); }
  void SetSize(Integer AWidth, Integer AHeight);
  // Device pixels per pixel of the bitmap (1 unless set): the image holds Width x Height
  // pixels times the ratio, so what is drawn on it at its sizes shows at a screen's resolution.
  // Setting it keeps what the bitmap shows, enlarged or reduced.
  double PixelRatio() const { return FRatio; }
  void SetPixelRatio(double Value);
  // The handle a menu shows; valid while the bitmap lives.
  HBITMAP Handle();

  // BMP files, read through Qt's BMP reader; an unreadable file raises EInvalidGraphic.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;

  // Platform-internal: the image at the bitmap's ratio (its device pixel ratio says which).
  const QImage& Image() const override { return *FImage; }
  QImage& Image() { return *FImage; }
  // The bitmap a handle names, or nullptr once it is freed.
  static TBitmap* FromHandle(HBITMAP Handle);

 private:
  friend class TBitmapCanvas;
  // The image anew at the bitmap's size and ratio, the new area in the brush colour; what it
  // showed stays where it was, or is stretched over the whole when Scale.
  void Remake(bool Scale);
  std::unique_ptr<QImage> FImage;  // null while a side is 0
  Integer FWidth = 0, FHeight = 0;
  double FRatio = 1;
  std::unique_ptr<TBitmapCanvas> FCanvas;
  HBITMAP FHandle = 0;
};
