#pragma once
// Pictures: TGraphic and its kinds TBitmap (an image with its own canvas) and TIcon, and
// TPicture, which holds one graphic and reads it from a form's stored data.
#include <cstdint>
#include <memory>

#include "graphics/Canvas.h"
#include "rtl/Streams.h"

class QImage;
class QPainter;
class QRect;

// A bitmap as the system's menus know it; 0 is none. The handle of a freed bitmap names
// nothing any more (handles are never reused).
using HBITMAP = std::uintptr_t;

class EInvalidGraphic : public Exception { using Exception::Exception; };

class TGraphic : public TPersistent {
 public:
  virtual bool Empty() const = 0;
  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual void SetHeight(Integer Value) = 0;
  // A whole file in the graphic's own format (BMP, ICO).
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  void LoadFromFile(const String& Path);
  void SaveToFile(const String& Path);

  // The change notice: fires after the graphic's content or size changed.
  TNotifyEvent OnChange;

  // Platform-internal: draws the graphic stretched over Rect, without smoothing.
  virtual void DrawOn(QPainter& Painter, const QRect& Rect) const = 0;
  // The graphic's part of a stored picture: a 32-bit little-endian byte count, then the file.
  virtual void ReadData(TStream& Stream);
  virtual void WriteData(TStream& Stream);

 protected:
  void Changed();
};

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
  // The handle a menu shows; valid while the bitmap lives.
  HBITMAP Handle();

  // BMP files, read through Qt's BMP reader; an unreadable file raises EInvalidGraphic.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;

  // Platform-internal.
  void DrawOn(QPainter& Painter, const QRect& Rect) const override;
  const QImage& Image() const { return *FImage; }
  QImage& Image() { return *FImage; }
  // The bitmap a handle names, or nullptr once it is freed.
  static TBitmap* FromHandle(HBITMAP Handle);

 private:
  friend class TBitmapCanvas;
  std::unique_ptr<QImage> FImage;  // null while a side is 0
  Integer FWidth = 0, FHeight = 0;
  std::unique_ptr<TBitmapCanvas> FCanvas;
  HBITMAP FHandle = 0;
};

// An icon, read through Qt's ICO reader; it cannot be resized.
class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override;
  Integer Width() const override;
  Integer Height() const override;
  void SetWidth(Integer Value) override;
  void SetHeight(Integer Value) override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  void DrawOn(QPainter& Painter, const QRect& Rect) const override;

 private:
  std::unique_ptr<QImage> FImage;
};

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  // From a TPicture, a TGraphic or nullptr (which empties the picture).
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // The picture's graphic becomes a copy of Value (nullptr: none).
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap; a picture without one gets an empty bitmap.
  TBitmap* Bitmap();
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // A .bmp or .ico file, by its extension.
  void LoadFromFile(const String& Path);

  // The picture as a form stores it: the graphic's class name as a length-prefixed string,
  // then the graphic's data. An empty name means no graphic; an unknown one raises EReadError.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  // Fires when the graphic is replaced or changes.
  TNotifyEvent OnChange;

 private:
  void Replace(std::unique_ptr<TGraphic> Graphic);
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};

// The graphic class of a stored name ("TBitmap", "TIcon"), new; nullptr for an unknown name.
std::unique_ptr<TGraphic> CreateGraphic(const String& ClassName);
