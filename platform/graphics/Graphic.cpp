/*
 * Gives every graphic kind shared plumbing: loading and saving files through an in-memory stream,
 * drawing the subclass's Image() stretched over a rectangle, and the length-prefixed form a stored
 * picture embeds. Subclasses supply LoadFromStream and SaveToStream. ReadData and WriteData wrap
 * those calls, and ReadImage and WriteImage give them Qt's decoders and encoders.
 */
#include "graphics/Graphic.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "rtl/Consts.h"
#include "system/FileIO.h"
#include "system/SafeSave.h"

namespace {

QByteArray ReadRest(TStream& Stream, Integer Count) {
  QByteArray bytes(Count, Qt::Uninitialized);
  Stream.ReadBuffer(bytes.data(), Count);
  return bytes;
}

}  // namespace

void TGraphic::LoadFromFile(const String& Path) {
  TMemoryStream stream(ReadFileBytes(Path));
  LoadFromStream(stream);
}

// The whole encoding is built in memory first, so a SaveToStream that throws returns before
// SaveFileSafely touches the file.
void TGraphic::SaveToFile(const String& Path) {
  TMemoryStream stream;
  SaveToStream(stream);
  SaveFileSafely(Path, stream.Bytes());
}

void TGraphic::DrawOn(QPainter& Painter, const QRect& Rect) const {
  Painter.save();
  // Smoothed only where a screen's resolution asks for more pixels than the image has.
  const QTransform device = Painter.deviceTransform();
  // Smoothing needs both a scaling device and a horizontal scale m11 that differs from the image's
  // pixel ratio. A 2x screen drawing a ratio-1 image turns it on.
  Painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        device.isScaling() && qAbs(device.m11() - Image().devicePixelRatio()) > 1e-6);
  Painter.drawImage(Rect, Image());
  Painter.restore();
}

void TGraphic::ReadData(TStream& Stream) {
  std::uint8_t size[4];
  Stream.ReadBuffer(size, 4);
  // The top byte is widened before its shift because a promoted int would overflow for values of
  // 128 and up. Example: bytes 10 02 00 00 give 0x210, that is 528.
  const std::uint32_t count = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24;
  // A count larger than the bytes left raises EReadError before anything is allocated.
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

QImage TGraphic::ReadImage(TStream& Stream, const char* Format, const char* Invalid) {
  QBuffer buffer;
  buffer.setData(ReadRest(Stream, Stream.Size() - Stream.Position()));
  QImageReader reader(&buffer, Format);
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic(Invalid);
  return image;
}

void TGraphic::WriteImage(TStream& Stream, const QImage& Image, const char* Format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, Format);
  // Bytes reach Stream only after the whole image has encoded, so a failed write adds nothing to
  // Stream.
  if (!writer.write(Image)) throw EWriteError(SWriteError);
  Stream.WriteBuffer(bytes.constData(), static_cast<Integer>(bytes.size()));
}
