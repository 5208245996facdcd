// Bitmaps with their canvases, icons, pictures and the picture streams of form data.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "Unit1.h"
#include "graphics/Bitmap.h"
#include "graphics/Icon.h"
#include "graphics/Picture.h"
#include "graphics/QtBridge.h"
#include "rtl/Consts.h"
#include "rtl/Streams.h"

namespace {

// Packs red into the low byte, then green, then blue, so Rgb(0x1E, 0xE6, 0x00) is 0x00E61E.
constexpr TColor Rgb(int R, int G, int B) { return R | G << 8 | B << 16; }

// Little-endian bytes, lowest first: 1062 (0x426) becomes 0x26, 0x04, 0x00, 0x00.
std::string Le32(std::uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// Builds the picture stream layout that ReadData reads: one length byte, the class name, a 32-bit
// little-endian file length, then the file bytes; "TBitmap" gives a leading 7.
std::string PictureStream(const std::string& ClassName, const std::string& File) {
  return std::string(1, static_cast<char>(ClassName.size())) + ClassName + Le32(static_cast<std::uint32_t>(File.size())) + File;
}

// Encodes the image in memory with Qt's writer for the named format, such as "BMP" or "ICO".
std::string Encoded(const QImage& Image, const char* Format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, Format).write(Image);
  return bytes.toStdString();
}

// The brush colour is set before sizing because growing a bitmap fills the new area with the
// brush, as the first Bitmap test shows.
TBitmap* Filled(TBitmap& B, int W, int H, TColor Color) {
  B.Canvas()->Brush()->SetColor(Color);
  B.SetWidth(W);
  B.SetHeight(H);
  return &B;
}

TEST(Bitmap, ResizingKeepsThePixelsAndFillsNewAreaWithTheBrush) {
  TBitmap b;
  EXPECT_TRUE(b.Empty());
  b.SetWidth(5);
  // A bitmap stays Empty until both width and height are non-zero.
  EXPECT_TRUE(b.Empty());  // no height yet
  EXPECT_EQ(b.Width(), 5);
  Filled(b, 5, 4, clRed);
  EXPECT_FALSE(b.Empty());
  b.Canvas()->Brush()->SetColor(clBlue);
  // Widening from 5 to 8 keeps columns 0 to 4 and fills columns 5 to 7 with the current brush, now
  // blue.
  b.SetWidth(8);
  EXPECT_EQ(b.Canvas()->Pixels(4, 3), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(5, 0), clBlue);
  // Reading outside the bitmap gives -1; x = 8 is one past the last column of width 8.
  EXPECT_EQ(b.Canvas()->Pixels(8, 0), -1);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.Canvas()->SetPixels(1, 1, clLime);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clLime);
  EXPECT_EQ(changes, 1);
  // A handle names the bitmap while it lives, and nothing after.
  auto* other = new TBitmap();
  const HBITMAP h = other->Handle();
  EXPECT_EQ(TBitmap::FromHandle(h), other);
  delete other;
  // After deletion the handle maps to nullptr, not to the freed object.
  EXPECT_EQ(TBitmap::FromHandle(h), nullptr);
}

TEST(Canvas, RectangleIsOutlinedByThePenAndFilledInEveryBrushStyle) {
  // (style, pixels of the 16 x 16 interior in the brush colour)
  const std::pair<TBrushStyle, int> cases[] = {{bsSolid, 14 * 14}, {bsClear, 0},     {bsHorizontal, 2 * 14},
                                               {bsVertical, 2 * 14}, {bsFDiagonal, -1}, {bsBDiagonal, -1},
                                               {bsCross, 2 * 14 * 2 - 4}, {bsDiagCross, -1}};
  for (auto [style, expected] : cases) {
    TBitmap b;
    Filled(b, 16, 16, clWhite);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clBlue);
    c->Brush()->SetStyle(style);
    c->Rectangle(0, 0, 16, 16);
    int outline = 0, blue = 0, other = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const TColor p = c->Pixels(x, y);
        const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
        if (edge) outline += p == clBlack;
        else if (p == clBlue) ++blue;
        else if (p != clWhite) ++other;
      }
    // The outline is the 16 x 16 border ring: 4 * 16 - 4 = 60 pixels, all in the pen's default
    // black.
    EXPECT_EQ(outline, 60) << "style " << style;
    EXPECT_EQ(other, 0) << "style " << style;
    if (expected >= 0)
      EXPECT_EQ(blue, expected) << "style " << style;
    else
      EXPECT_GT(blue, 14) << "style " << style;
  }
  // Hatches run the way their names say.
  TBitmap f, bd;
  for (auto [bmp, style] : {std::pair{&f, bsFDiagonal}, std::pair{&bd, bsBDiagonal}}) {
    Filled(*bmp, 16, 16, clWhite);
    bmp->Canvas()->Brush()->SetColor(clBlue);
    bmp->Canvas()->Brush()->SetStyle(style);
    bmp->Canvas()->Pen()->SetStyle(psClear);
    bmp->Canvas()->Rectangle(0, 0, 16, 16);
  }
  // Counts blue pixels whose neighbour one row down and dx columns across is also blue; dx = 1
  // follows a down-right hatch, dx = -1 a down-left one.
  auto along = [](TBitmap& b, int dx) {
    int n = 0;
    for (int y = 2; y < 12; ++y)
      for (int x = 2; x < 12; ++x) n += b.Canvas()->Pixels(x, y) == clBlue && b.Canvas()->Pixels(x + dx, y + 1) == clBlue;
    return n;
  };
  EXPECT_GT(along(f, 1), 0);   // "\" falls to the right
  EXPECT_EQ(along(f, -1), 0);
  EXPECT_GT(along(bd, -1), 0);  // "/" rises to the right
  EXPECT_EQ(along(bd, 1), 0);
}

TEST(Canvas, LinesFollowThePenStyleAndLeaveOutTheirEndPoint) {
  // The pixels of a 48-pixel line from x = 0, as on/off runs.
  const std::pair<TPenStyle, std::vector<int>> cases[] = {
      {psSolid, {48}},
      {psInsideFrame, {48}},
      {psDash, {18, 6, 18, 6}},
      {psDot, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {psDashDot, {9, 6, 3, 6, 9, 6, 3, 6}},
      {psDashDotDot, {9, 3, 3, 3, 3, 3, 9, 3, 3, 3, 3, 3}},
      {psClear, {0, 48}},
  };
  for (const auto& [style, runs] : cases) {
    TBitmap b;
    Filled(b, 50, 3, clWhite);
    b.Canvas()->Pen()->SetStyle(style);
    b.Canvas()->Pen()->SetColor(clRed);
    b.Canvas()->MoveTo(0, 1);
    b.Canvas()->LineTo(48, 1);
    std::vector<int> seen;
    bool on = true;
    int run = 0;
    for (int x = 0; x < 48; ++x) {
      const bool lit = b.Canvas()->Pixels(x, 1) == clRed;
      // A change of state closes the current run. psClear is already off at x = 0, so its first
      // on-run is recorded as 0.
      if (lit != on) {
        seen.push_back(run);
        on = lit;
        run = 0;
      }
      ++run;
    }
    seen.push_back(run);
    EXPECT_EQ(seen, runs) << "style " << style;
    // LineTo draws up to but not including (48, 1), yet still moves the pen position there.
    EXPECT_EQ(b.Canvas()->Pixels(48, 1), clWhite) << "the end point is left out";
    EXPECT_EQ(b.Canvas()->PenPos(), Point(48, 1));
  }
}

TEST(Canvas, BrushCopyReplacesOneColourAndCopyRectStretches) {
  TBitmap src;
  Filled(src, 4, 2, clLime);
  src.Canvas()->SetPixels(1, 0, clRed);
  // Only exact matches of the key colour are replaced; this pixel differs from the key in one
  // channel, so it is copied unchanged.
  src.Canvas()->SetPixels(2, 1, Rgb(0x1E, 0xE7, 0x00));  // next to the key colour: stays
  TBitmap dst;
  Filled(dst, 8, 4, clWhite);
  dst.Canvas()->Brush()->SetColor(clBlue);
  // Pixels equal to clLime in the source take the destination brush colour, and all others are
  // copied.
  dst.Canvas()->BrushCopy(Rect(0, 0, 4, 2), &src, Rect(0, 0, 4, 2), clLime);
  EXPECT_EQ(dst.Canvas()->Pixels(0, 0), clBlue);
  EXPECT_EQ(dst.Canvas()->Pixels(1, 0), clRed);
  EXPECT_EQ(dst.Canvas()->Pixels(2, 1), Rgb(0x1E, 0xE7, 0x00));
  EXPECT_EQ(dst.Canvas()->Pixels(4, 0), clWhite);
  // Twice as wide and high: each source pixel becomes a 2 x 2 block, no blending.
  dst.Canvas()->CopyRect(Rect(0, 0, 8, 4), src.Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(dst.Canvas()->Pixels(2, 0), clRed);
  EXPECT_EQ(dst.Canvas()->Pixels(3, 1), clRed);
  EXPECT_EQ(dst.Canvas()->Pixels(4, 1), clLime);
  EXPECT_EQ(dst.Canvas()->Pixels(1, 1), clLime);
}

TEST(Canvas, InterfaceTextIsDrawnAsUtf8InTheFontColour) {
  TBitmap b;
  Filled(b, 60, 20, clWhite);
  TCanvas* c = b.Canvas();
  c->Font()->SetName("ＭＳ Ｐゴシック");
  c->Font()->SetHeight(-12);
  c->Font()->SetColor(clRed);
  c->Brush()->SetStyle(bsClear);
  const String kanji = "編集";
  EXPECT_GT(c->TextWidth(UIText(kanji)), 20);
  // Both characters draw at the same width, so two of them measure exactly twice one.
  EXPECT_EQ(c->TextWidth(UIText(kanji)), 2 * c->TextWidth(UIText("編")));
  EXPECT_GE(c->TextHeight(UIText("W")), 12);
  c->TextOut(2, 2, UIText(kanji));
  // Ink in shades of red (smoothed edges), and none past the text's width.
  int ink = 0, stray = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      const TColor p = c->Pixels(x, y);
      if (p == clWhite) continue;
      const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
      // Smoothed red text on white gives full red with equal green and blue, so such pixels count
      // as ink.
      ink += r == 0xFF && g == b;
      // Stray is any pixel past the text's measured width, or any pixel whose red channel is below
      // full, which would be a colour not blended from red and white.
      stray += x >= 2 + c->TextWidth(UIText(kanji)) || r != 0xFF;
    }
  EXPECT_GT(ink, 30);
  EXPECT_EQ(stray, 0);
}

TEST(Picture, ReadsTheStoredStreamAndNotifiesChanges) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(QColor(0x1E, 0xE6, 0x00));
  image.setPixelColor(0, 0, Qt::blue);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  TMemoryStream stream(PictureStream("TBitmap", Encoded(image, "BMP")));
  // Reads the stream as stored form data would hold it and creates the TBitmap that the class name
  // selects.
  picture.ReadData(stream);
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(0, 0), clBlue);
  // Reading sends exactly one change notice.
  EXPECT_EQ(changes, 1);
  // The graphic's own changes reach the picture's change notice.
  picture.Bitmap()->Canvas()->SetPixels(1, 1, clRed);
  EXPECT_EQ(changes, 2);
  // Assign copies; the copy is independent.
  TPicture copy;
  // Assign makes a separate copy: later edits to the source do not reach it.
  copy.Assign(&picture);
  picture.Bitmap()->Canvas()->SetPixels(1, 1, clWhite);
  EXPECT_EQ(copy.Bitmap()->Canvas()->Pixels(1, 1), clRed);
  // Assigning nullptr clears the graphic.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Graphic(), nullptr);
  // A round trip through WriteData gives the same stream layout back.
  TMemoryStream out;
  picture.WriteData(out);
  EXPECT_EQ(out.Bytes().substr(0, 8), std::string("\x07TBitmap"));
  // Rewound, because WriteData leaves the position at the end of the stream.
  out.SetPosition(0);
  copy.ReadData(out);
  EXPECT_EQ(copy.Bitmap()->Canvas()->Pixels(0, 0), clBlue);
}

TEST(Picture, BadStreamsRaiseClearErrors) {
  TPicture picture;
  const std::string bmp = Encoded(QImage(2, 2, QImage::Format_RGB32), "BMP");
  struct Case {
    std::string Stream;
    std::string Message;
  };
  // The cases are: an unknown class, which is named in the message; a stream cut to 20 bytes; "BM"
  // followed by text that is no bitmap; and a name length of 7 with only 4 name bytes after it.
  const Case cases[] = {
      {PictureStream("TMetafile", bmp), SClassNotFound("TMetafile")},
      {PictureStream("TBitmap", bmp).substr(0, 20), SReadError},
      {PictureStream("TBitmap", "BMnot a bitmap at all"), SInvalidBitmap},
      {std::string("\x07TBit"), SReadError},
  };
  for (const Case& c : cases) {
    TMemoryStream stream(c.Stream);
    try {
      picture.ReadData(stream);
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // A failed read leaves the picture without a graphic.
    EXPECT_EQ(picture.Graphic(), nullptr);
  }
  // A single zero byte is an empty class name and reads as no graphic, without an error.
  TMemoryStream none(std::string(1, '\0'));
  picture.ReadData(none);
  EXPECT_EQ(picture.Graphic(), nullptr);
  // G is not a hex digit, so HexToBin raises EReadError.
  EXPECT_THROW(HexToBin("07G1"), EReadError);
}

TEST(Picture, IconsAreReadThroughTheIcoReader) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  image.setPixelColor(3, 4, Qt::red);
  TMemoryStream stream(PictureStream("TIcon", Encoded(image, "ICO")));
  TPicture picture;
  picture.ReadData(stream);
  auto* icon = dynamic_cast<TIcon*>(picture.Graphic());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Width(), 16);
  // An icon's size comes from its data, so changing it raises.
  EXPECT_THROW(icon->SetWidth(8), EInvalidGraphic);
  // Drawn onto a bitmap, transparent parts keep what was there.
  TBitmap b;
  Filled(b, 16, 16, clLime);
  b.Canvas()->Draw(0, 0, icon);
  EXPECT_EQ(b.Canvas()->Pixels(3, 4), clRed);
  // The icon's transparent pixel leaves the lime beneath it.
  EXPECT_EQ(b.Canvas()->Pixels(0, 15), clLime);
}

TEST(MenuPictures, TheLayoutStoresFiveBmpFilesOf1062BytesOnTheKeyGreen) {
  // Little-endian readers of 16 and 32 bits at a byte offset, used on the BMP header fields.
  auto u16 = [](const std::string& s, int at) { return static_cast<unsigned>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8); };
  auto u32 = [&](const std::string& s, int at) { return u16(s, at) | u16(s, at + 2) << 16; };
  for (int i = 0; i < 5; ++i) {
    const std::string stream = HexToBin(Form1PictureData[i]);
    ASSERT_EQ(stream.substr(0, 8), std::string("\x07TBitmap"));
    // The file length follows the 8-byte class prefix, so the BMP starts at byte 12.
    ASSERT_EQ(u32(stream, 8), 1062u);
    const std::string bmp = stream.substr(12);
    ASSERT_EQ(bmp.size(), 1062u) << i;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(bmp, 2), 1062u);
    // Pixel data starts at 54, which is the 14-byte file header plus the 40-byte info header.
    EXPECT_EQ(u32(bmp, 10), 54u);
    EXPECT_EQ(u32(bmp, 14), 40u);
    EXPECT_EQ(u32(bmp, 18), 18u);
    EXPECT_EQ(u32(bmp, 22), 18u);  // positive: bottom-up
    EXPECT_EQ(u16(bmp, 26), 1u);
    EXPECT_EQ(u16(bmp, 28), 24u);
    EXPECT_EQ(u32(bmp, 30), 0u);  // BI_RGB
    // An 18-pixel row of 24-bit pixels is 54 bytes, padded to 56, and 18 rows give 1008 bytes;
    // adding the 54 header bytes gives 1062.
    EXPECT_EQ(u32(bmp, 34), 1008u);
    // 2834 pixels per metre is about 72 dots per inch.
    EXPECT_EQ(u32(bmp, 38), 2834u);
    EXPECT_EQ(u32(bmp, 42), 2834u);
    EXPECT_EQ(u32(bmp, 46), 0u);
    // The first stored row is the bottom one; its first pixel (blue, green, red) is the key.
    EXPECT_EQ(bmp.substr(54, 3), std::string("\x00\xE6\x1E", 3));
    TMemoryStream data(stream);
    TPicture picture;
    picture.ReadData(data);
    // Row 17 is the bottom row, so (0, 17) is the first stored pixel checked above.
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(0, 17), Rgb(0x1E, 0xE6, 0x00));
    // A picture, not a flat field: it has colours of its own.
    int own = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) own += picture.Bitmap()->Canvas()->Pixels(x, y) != Rgb(0x1E, 0xE6, 0x00);
    EXPECT_GT(own, 40) << i;
  }
}

}  // namespace
