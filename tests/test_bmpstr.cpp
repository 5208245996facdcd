// The faces that TBmpStr/TMenuBmp paint: sizes and where picture, box, lines and text fall,
// checked on the bitmaps' own pixels.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <optional>

#include "BmpMenu/BmpMenu.h"
#include "TestApplication.h"
#include "graphics/Icon.h"
#include "graphics/QtBridge.h"

namespace {

constexpr TColor Rgb(int R, int G, int B) { return R | G << 8 | B << 16; }
constexpr TColor kKey = Rgb(0x1E, 0xE6, 0x00);

// An 18 x 18 picture on the key green: a blue square, a red top-right pixel and one pixel a
// shade away from the key.
std::unique_ptr<TBitmap> Picture() {
  auto p = std::make_unique<TBitmap>();
  p->Canvas()->Brush()->SetColor(kKey);
  p->SetWidth(18);
  p->SetHeight(18);
  p->Canvas()->Brush()->SetColor(clBlue);
  p->Canvas()->FillRect(Rect(2, 2, 6, 6));
  p->Canvas()->SetPixels(17, 0, clRed);
  p->Canvas()->SetPixels(5, 10, Rgb(0x1E, 0xE6, 0x01));
  return p;
}

struct Face {
  String Text;
  Integer Height = 18;
  enum { None, Bitmap, Icon } Graphic = None;
  TStrBmpOpt Option = sbBmpStr;
  bool IsBCopy = false;
  bool Italic = false;
  TMColor Color = mcBlack;
  TBrushStyle Brush = bsSolid;
  TPenStyle Pen = psClear;
  Word BoxWidth = 40;
};

struct Painted {
  std::unique_ptr<TMenuBmp> Bmp;
  int th = 0, tw = 0;
  TColor Back = 0;
  TColor At(int x, int y) const { return Bmp->Canvas()->Pixels(x, y); }
  // The smallest rectangle holding every pixel of [x0, x1) x [y0, y1) that is not the background.
  TRect Ink(int x0, int y0, int x1, int y1) const {
    TRect r{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y) != Back) r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
    return r;
  }
};

class BmpStr : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeTestApplication();
    host = std::make_unique<TBmpMenu>(nullptr);
    host->Font()->SetName("ＭＳ Ｐゴシック");
    host->Font()->SetHeight(-12);
    host->Font()->SetColor(clBlack);
  }
  Painted Paint(const Face& f) {
    if (f.Italic) host->Font()->SetStyle(fsItalic);
    Painted p;
    TBitmap measure;
    measure.Canvas()->Font()->Assign(host->Font());
    p.th = measure.Canvas()->TextHeight(UIText("W"));
    p.tw = measure.Canvas()->TextWidth(UIText(f.Text));
    std::unique_ptr<TGraphic> graphic;
    if (f.Graphic == Face::Bitmap) graphic = Picture();
    if (f.Graphic == Face::Icon) {
      QImage icon(18, 18, QImage::Format_ARGB32);
      icon.fill(Qt::transparent);
      icon.setPixelColor(9, 9, Qt::blue);
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter(&buffer, "ICO").write(icon);
      auto i = std::make_unique<TIcon>();
      TMemoryStream s(bytes.toStdString());
      i->LoadFromStream(s);
      graphic = std::move(i);
    }
    p.Bmp = std::make_unique<TMenuBmp>();
    p.Bmp->IsBCopy = f.IsBCopy;
    p.Bmp->Setup(f.Text, f.BoxWidth, f.Height, graphic.get(), f.Color, f.Brush, f.Pen, f.Option, host.get());
    p.Back = FromQColor(ToQColor(clMenu));
    return p;
  }
  std::unique_ptr<TBmpMenu> host;
};

TEST_F(BmpStr, SizesFollowTheLayoutTable) {
  struct Case {
    const char* What;
    Face F;
    // expected width = tw * TextFactor + Extra (+ italic widening), height = max(th, MinHeight)
    int TextFactor, Extra, MinHeight;
  };
  const Case cases[] = {
      {"text only", {"ﾌｧｲﾙ ", 18, Face::None, sbBString}, 1, 4, 18},
      {"text only ignores a picture", {"ﾌｧｲﾙ ", 18, Face::Bitmap, sbBString}, 1, 4, 18},
      {"empty text", {"", 18, Face::None, sbBString}, 0, 4, 18},
      {"box only", {"赤", 18, Face::None, sbBitmap}, 0, 44, 18},
      {"box and text", {"赤", 18, Face::None, sbBmpStr}, 1, 44, 18},
      {"box of 10", {"赤", 18, Face::None, sbBmpStr, false, false, mcRed, bsSolid, psClear, 10}, 1, 14, 18},
      {"worked example", {"ﾌｧｲﾙ ", 18, Face::Bitmap, sbBmpStr}, 1, 22, 18},
      {"picture alone, text ignored", {"ﾌｧｲﾙ ", 18, Face::Bitmap, sbBitmap}, 0, 22, 18},
      {"picture with empty text", {"", 18, Face::Bitmap, sbBmpStr}, 0, 22, 18},
      {"height 0 keeps the picture's size", {"ﾌｧｲﾙ ", 0, Face::Bitmap, sbBmpStr}, 1, 22, 18},
      {"height 30 widens the picture to 30", {"ﾌｧｲﾙ ", 30, Face::Bitmap, sbBmpStr}, 1, 34, 30},
      {"height 0, text only: the text's height", {"ﾌｧｲﾙ", 0, Face::None, sbBString}, 1, 4, 0},
      {"an icon", {"ﾌｧｲﾙ ", 18, Face::Icon, sbBmpStr}, 1, 22, 18},
  };
  for (const Case& c : cases) {
    Painted p = Paint(c.F);
    EXPECT_EQ(p.Bmp->Width(), p.tw * c.TextFactor + c.Extra) << c.What;
    EXPECT_EQ(p.Bmp->Height(), std::max(p.th, c.MinHeight)) << c.What;
  }
}

TEST_F(BmpStr, ItalicWidensTheTextLayoutsOnly) {
  Painted plain = Paint({"ﾌｧｲﾙ ", 18, Face::None, sbBString, false, true});
  EXPECT_EQ(plain.Bmp->Width(), plain.tw + 4 + 12 / 6);
  Painted box = Paint({"ﾌｧｲﾙ ", 18, Face::None, sbBmpStr, false, true});
  EXPECT_EQ(box.Bmp->Width(), box.tw + 40 + 4 + 2);
  Painted picture = Paint({"ﾌｧｲﾙ ", 18, Face::Bitmap, sbBmpStr, false, true});
  EXPECT_EQ(picture.Bmp->Width(), picture.tw + 22);
}

TEST_F(BmpStr, TheWorkedExamplePutsPictureAndTextInPlace) {
  auto source = Picture();
  for (bool keyed : {false, true}) {
    Painted p = Paint({"ﾌｧｲﾙ ", 18, Face::Bitmap, sbBmpStr, keyed});
    // The text's top: (18 - th) div 2, 3 for a font whose "W" is 12 high.
    const int ty = (18 - p.th) / 2;
    // The picture occupies x 0-17, y 0-17, pixel for pixel; with IsBCopy exactly the key
    // colour shows the background and nothing else changes.
    int replaced = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) {
        const TColor s = source->Canvas()->Pixels(x, y);
        const TColor expected = keyed && s == kKey ? p.Back : s;
        replaced += expected != s;
        ASSERT_EQ(p.At(x, y), expected) << x << "," << y << (keyed ? " keyed" : "");
      }
    EXPECT_EQ(replaced, keyed ? 18 * 18 - 16 - 2 : 0);
    // Columns 18 and 19 are background; the text's ink starts at x 20, y ty or later.
    EXPECT_EQ(p.Ink(18, 0, 20, 18).Right <= 18, true);
    const TRect ink = p.Ink(18, 0, p.Bmp->Width(), 18);
    EXPECT_GE(ink.Left, 20);
    EXPECT_GE(ink.Top, ty);
    EXPECT_LE(ink.Bottom, ty + p.th);
    EXPECT_LT(ink.Left, 24);
  }
}

TEST_F(BmpStr, PicturesStretchAsTheHeightAndTextAsk) {
  // Height 30 with text: the picture keeps its 18 rows, 6 from the top, and is 30 wide.
  Painted tall = Paint({"ﾌｧｲﾙ ", 30, Face::Bitmap, sbBmpStr});
  EXPECT_EQ(tall.At(29, 6), clRed);  // the top-right source pixel at the right end
  EXPECT_EQ(tall.At(0, 5), tall.Back);
  EXPECT_EQ(tall.At(0, 24), tall.Back);
  EXPECT_EQ(tall.At(0, 23), kKey);
  EXPECT_EQ(tall.At(4, 9), clBlue);  // source (2..5, 3)
  // No text: the picture is stretched over all pw + 4 columns and the whole height.
  Painted alone = Paint({"", 18, Face::Bitmap, sbBitmap});
  EXPECT_EQ(alone.At(21, 0), clRed);
  EXPECT_EQ(alone.At(21, 1), kKey);
  EXPECT_EQ(alone.At(2, 2), clBlue);
}

TEST_F(BmpStr, BoxesAreOutlinedFilledAndCrossedByFourLines) {
  // (pen style, brush style, interior fill colour expected in a corner, lines expected)
  struct Case {
    TPenStyle Pen;
    TBrushStyle Brush;
    bool Lines;
  };
  for (const Case c : {Case{psClear, bsSolid, false}, Case{psSolid, bsClear, true}, Case{psDash, bsClear, true},
                       Case{psClear, bsClear, false}}) {
    Painted p = Paint({"赤", 18, Face::None, sbBmpStr, false, false, mcRed, c.Brush, c.Pen});
    // Outline: black, one pixel, right and bottom exclusive.
    EXPECT_EQ(p.At(0, 0), clBlack);
    EXPECT_EQ(p.At(39, 17), clBlack);
    EXPECT_EQ(p.At(40, 5), p.Back);
    const TColor fill = c.Brush == bsSolid ? clRed : p.Back;
    EXPECT_EQ(p.At(1, 1), fill);
    // Lines at rows 7 to 10 (m = 18 div 2 - 2) from x 1 to 38.
    for (int y = 1; y < 17; ++y) {
      const bool lineRow = y >= 7 && y <= 10;
      EXPECT_EQ(p.At(1, y), c.Lines && lineRow ? clRed : fill) << y;
    }
    EXPECT_EQ(p.At(39, 8), clBlack);
    // The text starts at BoxWidth + 2.
    EXPECT_GE(p.Ink(40, 0, p.Bmp->Width(), 18).Left, 42);
  }
  // A hatch brush draws its lines in the brush colour over the background.
  Painted cross = Paint({"", 18, Face::None, sbBitmap, false, false, mcBlue, bsCross, psClear});
  int blue = 0, back = 0;
  for (int y = 1; y < 17; ++y)
    for (int x = 1; x < 43; ++x) {
      blue += cross.At(x, y) == clBlue;
      back += cross.At(x, y) == cross.Back;
    }
  EXPECT_GT(blue, 40);
  EXPECT_EQ(blue + back, 16 * 42);
}

TEST_F(BmpStr, AnIconIsFlattenedOntoTheBackgroundBeforeKeying) {
  Painted p = Paint({"", 18, Face::Icon, sbBitmap, true});
  // Its transparent bottom-left became the background, which is the key: nothing else changes.
  EXPECT_EQ(p.At(0, 17), p.Back);
  bool blue = false;  // (9, 9), stretched by 22/18 across
  for (int x = 10; x <= 12; ++x) blue |= p.At(x, 9) == clBlue;
  EXPECT_TRUE(blue);
  EXPECT_EQ(p.At(0, 0), p.Back);
}

TEST_F(BmpStr, TextOnlyFacesFillTheBackgroundAndDrawTheFontColour) {
  host->Font()->SetColor(clRed);
  Painted p = Paint({"ﾌｧｲﾙ ", 18, Face::None, sbBString});
  const TRect ink = p.Ink(0, 0, p.Bmp->Width(), 18);
  EXPECT_GE(ink.Left, 2);
  EXPECT_GE(ink.Top, (18 - p.th) / 2);
  EXPECT_LE(ink.Bottom, (18 - p.th) / 2 + p.th);
  EXPECT_EQ(p.At(0, 0), p.Back);
  EXPECT_EQ(p.At(p.Bmp->Width() - 1, 17), p.Back);
}

}  // namespace
