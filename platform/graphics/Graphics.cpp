/*
 * Implements the graphic kinds in one unit: TGraphic's shared streaming, TBitmap with its own
 * canvas and menu handles, TIcon, and TPicture, which owns one graphic. Loading starts in
 * TPicture::ReadData, which picks the class by its stored name. TGraphic::ReadData then cuts out
 * the embedded file, and the subclass's LoadFromStream decodes it with Qt. A graphic's changes
 * fire its OnChange, which a TPicture rewires to its own Changed. Bitmap handles live in a
 * process-wide map shared by Handle, FromHandle and the bitmap destructor.
 */
#include "graphics/Graphics.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <unordered_map>

#include "rtl/Consts.h"
#include "system/FileIO.h"
#include "system/SafeSave.h"
#include "graphics/QtBridge.h"

namespace {

// Built on first call. It holds only bitmaps whose Handle was asked for, and each destructor
// removes its own entry, so a lookup never returns a destroyed bitmap.
std::unordered_map<HBITMAP, TBitmap*>& LiveBitmaps() {
  static std::unordered_map<HBITMAP, TBitmap*> live;
  return live;
}

// Pre-increment makes the first handle 1, which keeps 0 meaning none. The counter only grows, so
// no handle is issued twice.
HBITMAP NextHandle() {
  static HBITMAP next = 0;
  return ++next;
}

QByteArray ReadRest(TStream& Stream, Integer Count) {
  QByteArray bytes(Count, Qt::Uninitialized);
  Stream.ReadBuffer(bytes.data(), Count);
  return bytes;
}

// With content detection off, Format chooses the decoder. A null result, from bad or empty bytes,
// raises EInvalidGraphic with Invalid as its message.
QImage Decode(const QByteArray& Bytes, const char* Format, const char* Invalid) {
  QBuffer buffer;
  buffer.setData(Bytes);
  QImageReader reader(&buffer, Format);
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic(Invalid);
  return image;
}

// Encodes into a byte array first, so Stream receives nothing when the writer fails.
void Encode(TStream& Stream, const QImage& Image, const char* Format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, Format);
  if (!writer.write(Image)) throw EWriteError(SWriteError);
  Stream.WriteBuffer(bytes.constData(), static_cast<Integer>(bytes.size()));
}

}  // namespace

// ---- TGraphic -----------------------------------------------------------------------------

void TGraphic::LoadFromFile(const String& Path) {
  TMemoryStream stream(ReadFileBytes(Path));
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const String& Path) {
  TMemoryStream stream;
  SaveToStream(stream);
  SaveFileSafely(Path, stream.Bytes());
}

void TGraphic::ReadData(TStream& Stream) {
  std::uint8_t size[4];
  Stream.ReadBuffer(size, 4);
  // The top byte is widened so its 24-bit shift cannot overflow a promoted int. Example: bytes 10
  // 02 00 00 give 528.
  const std::uint32_t count = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24;
  // A count beyond the remaining bytes raises EReadError before the read.
  if (count > static_cast<std::uint32_t>(Stream.Size() - Stream.Position())) throw EReadError(SReadError);
  TMemoryStream file(ReadRest(Stream, static_cast<Integer>(count)).toStdString());
  LoadFromStream(file);
}

void TGraphic::WriteData(TStream& Stream) {
  TMemoryStream file;
  SaveToStream(file);
  const auto count = static_cast<std::uint32_t>(file.Size());
  const std::uint8_t size[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
  Stream.WriteBuffer(size, 4);
  Stream.WriteBuffer(file.Bytes().data(), file.Size());
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TBitmap ------------------------------------------------------------------------------

// Draws on the bitmap's image, one painter per operation; every drawing changes the bitmap.
class TBitmapCanvas : public TCanvas {
 public:
  // The first callback creates a fresh painter on the image, or returns nullptr while a side is 0
  // so nothing is drawn. The second destroys that painter, which ends painting into the image, and
  // then reports the change.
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
  // Returns nullptr for an empty bitmap, in step with the painter callback.
  QImage* Image() override { return FBitmap->FImage->isNull() ? nullptr : FBitmap->FImage.get(); }

 protected:
  // The canvas's handle is its own device context.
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

// Unregisters the handle, so FromHandle returns nullptr for it from then on.
TBitmap::~TBitmap() {
  if (FHandle) LiveBitmaps().erase(FHandle);
}

void TBitmap::Assign(TPersistent* Source) {
  // Self-assignment returns without firing Changed. Only the image and sides are copied; the
  // handle and canvas stay this bitmap's own.
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    *FImage = *b->FImage;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

TCanvas* TBitmap::Canvas() {
  // Created on first request and kept for the bitmap's lifetime.
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  // Negative sides count as 0. For example, SetSize(-5, 10) stores 0 by 10 and leaves the image
  // null.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // An unchanged size fires no Changed and keeps the pixels.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  QImage image;
  if (AWidth > 0 && AHeight > 0) {
    // The new area takes the canvas brush colour, and the old image is copied at the origin with
    // Source composition. Grow 10 by 10 to 20 by 10 and the left ten columns are kept while the
    // right ten are filled; shrinking crops the right and bottom.
    image = QImage(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(ToQColor(Canvas()->Brush()->Color()));
    if (!FImage->isNull()) {
      QPainter p(&image);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, *FImage);
    }
  }
  *FImage = image;
  Changed();
}

// Allocated and registered on the first call only; later calls return the same value.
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

// Consumes everything after the current position. Conversion to RGB32 drops any alpha, and the
// stored sides follow the decoded image.
void TBitmap::LoadFromStream(TStream& Stream) {
  const QByteArray bytes = ReadRest(Stream, Stream.Size() - Stream.Position());
  *FImage = Decode(bytes, "BMP", SInvalidBitmap).convertToFormat(QImage::Format_RGB32);
  FWidth = FImage->width();
  FHeight = FImage->height();
  Changed();
}

void TBitmap::SaveToStream(TStream& Stream) { Encode(Stream, *FImage, "BMP"); }

// Smoothing is always off, whatever the painter's scale.
void TBitmap::DrawOn(QPainter& Painter, const QRect& Rect) const {
  Painter.save();
  Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Painter.drawImage(Rect, *FImage);
  Painter.restore();
}

// ---- TIcon --------------------------------------------------------------------------------

TIcon::TIcon() : FImage(std::make_unique<QImage>()) {}
TIcon::~TIcon() = default;
bool TIcon::Empty() const { return FImage->isNull(); }
// The sides come from the image, so an empty icon reports 0 by 0.
Integer TIcon::Width() const { return FImage->width(); }
Integer TIcon::Height() const { return FImage->height(); }

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    *FImage = *i->FImage;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

// Both setters throw, so an icon keeps the size it was loaded with.
void TIcon::SetWidth(Integer) { throw EInvalidGraphic(SChangeIconSize); }

void TIcon::SetHeight(Integer) { throw EInvalidGraphic(SChangeIconSize); }

// Premultiplied ARGB keeps the icon's transparency.
void TIcon::LoadFromStream(TStream& Stream) {
  const QByteArray bytes = ReadRest(Stream, Stream.Size() - Stream.Position());
  *FImage = Decode(bytes, "ICO", SInvalidIcon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Changed();
}

void TIcon::SaveToStream(TStream& Stream) { Encode(Stream, *FImage, "ICO"); }

void TIcon::DrawOn(QPainter& Painter, const QRect& Rect) const {
  Painter.save();
  Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Painter.drawImage(Rect, *FImage);
  Painter.restore();
}

// ---- TPicture -----------------------------------------------------------------------------

std::unique_ptr<TGraphic> CreateGraphic(const String& ClassName) {
  // Only these two names are known; any other name, the empty one included, gives nullptr.
  if (ClassName == "TBitmap") return std::make_unique<TBitmap>();
  if (ClassName == "TIcon") return std::make_unique<TIcon>();
  return nullptr;
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

// Assigning FGraphic destroys the previous graphic, and the new one's OnChange is overwritten to
// forward to this picture. Changed fires even when Graphic is nullptr.
void TPicture::Replace(std::unique_ptr<TGraphic> Graphic) {
  FGraphic = std::move(Graphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Replace(nullptr);
    return;
  }
  // The copy is made by class name, so a class unknown to CreateGraphic raises EConvertError and
  // leaves the current graphic in place.
  std::unique_ptr<TGraphic> copy = CreateGraphic(Value->ClassName());
  if (!copy) throw EConvertError(SAssignError(Value->ClassName(), "TPicture"));
  copy->Assign(Value);
  Replace(std::move(copy));
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    // Assigning a picture to itself changes nothing and fires nothing.
    if (picture != this) SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(Source);
  }
}

TBitmap* TPicture::Bitmap() {
  // Any graphic that is not a bitmap, an icon for example, is discarded for an empty bitmap.
  auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get());
  if (!bitmap) {
    Replace(std::make_unique<TBitmap>());
    bitmap = static_cast<TBitmap*>(FGraphic.get());
  }
  return bitmap;
}

void TPicture::LoadFromFile(const String& Path) {
  // The suffix is compared lowercased, so "A.ICO" loads as an icon; every other suffix loads as a
  // bitmap.
  const QString ext = QFileInfo(ToQString(Path)).suffix().toLower();
  std::unique_ptr<TGraphic> graphic = ext == "ico" ? CreateGraphic("TIcon") : CreateGraphic("TBitmap");
  // The new graphic loads fully before Replace, so a failed load leaves the picture as it was.
  graphic->LoadFromFile(Path);
  Replace(std::move(graphic));
}

void TPicture::ReadData(TStream& Stream) {
  std::uint8_t length = 0;
  // The layout is one length byte, the name, then the graphic's data. Example: 0x07, "TBitmap", a
  // 4-byte count, then the BMP file.
  Stream.ReadBuffer(&length, 1);
  std::string name(length, '\0');
  Stream.ReadBuffer(name.data(), length);
  if (name.empty()) {
    Replace(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> graphic = CreateGraphic(name);
  if (!graphic) throw EReadError(SClassNotFound(name));
  graphic->ReadData(Stream);
  Replace(std::move(graphic));
}

void TPicture::WriteData(TStream& Stream) {
  // Without a graphic the length byte is 0 and nothing follows, which ReadData reads back as no
  // graphic.
  const std::string name = FGraphic ? FGraphic->ClassName() : std::string();
  const auto length = static_cast<std::uint8_t>(name.size());
  Stream.WriteBuffer(&length, 1);
  Stream.WriteBuffer(name.data(), length);
  if (FGraphic) FGraphic->WriteData(Stream);
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}
