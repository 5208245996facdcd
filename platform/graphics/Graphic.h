#pragma once
// TGraphic: a picture of some kind (bitmap, icon) that a canvas can draw, and HBITMAP.
#include <cstdint>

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

  // Platform-internal: the image the graphic shows.
  virtual const QImage& Image() const = 0;
  // Platform-internal: draws the graphic stretched over Rect, without smoothing (unless the
  // painter draws at a finer resolution than the graphic's).
  void DrawOn(QPainter& Painter, const QRect& Rect) const;
  // The graphic's part of a stored picture: a 32-bit little-endian byte count, then the file.
  virtual void ReadData(TStream& Stream);
  virtual void WriteData(TStream& Stream);

 protected:
  void Changed();
  // The rest of Stream as an image file in Format ("BMP", "ICO"); one Qt cannot read raises
  // EInvalidGraphic with the message Invalid.
  static QImage ReadImage(TStream& Stream, const char* Format, const char* Invalid);
  static void WriteImage(TStream& Stream, const QImage& Image, const char* Format);
};
