// The picture faces on a screen of more device pixels than pixels (1.5 and 2, as the test's
// registration describes the screen): painted at the screen's resolution at their usual sizes,
// shown pixel for pixel on the menu bar and in drop-down menus, highlighted without a trace of
// the menu colour.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <cmath>

#include "BmpMenu/BmpMenus.h"
#include "ImageSearch.h"
#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "graphics/QtBridge.h"
#include "rtl/Streams.h"
#include "system/CodePage.h"

namespace {

constexpr TColor kKey = 0x1E | 0xE6 << 8;

QImage Pixels(QImage Image) {
  Image = Image.convertToFormat(QImage::Format_RGB32);
  Image.setDevicePixelRatio(1);
  return Image;
}

// The device pixels of Area (in device pixels) that differ from another device pixel that a
// 1x image enlarged pixel by pixel at Ratio would give the same colour: none for such an
// enlargement, whichever way it rounds.
int UnlikeTheirBlock(const QImage& Image, const QRect& Area, double Ratio) {
  int fewest = INT_MAX;
  for (double offset : {0.0, 0.5}) {
    QHash<quint64, QRgb> first;
    int unlike = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
      for (int x = Area.left(); x <= Area.right(); ++x) {
        const auto sx = static_cast<quint64>(std::floor((x + offset) / Ratio));
        const auto sy = static_cast<quint64>(std::floor((y + offset) / Ratio));
        const QRgb p = Image.pixel(x, y);
        auto it = first.find(sx << 32 | sy);
        if (it == first.end())
          first.insert(sx << 32 | sy, p);
        else
          unlike += *it != p;
      }
    fewest = std::min(fewest, unlike);
  }
  return fewest;
}

QRect DeviceRect(const QRect& R, double Ratio) {
  const int x0 = qRound(R.left() * Ratio), y0 = qRound(R.top() * Ratio);
  return QRect(x0, y0, qRound((R.left() + R.width()) * Ratio) - x0, qRound((R.top() + R.height()) * Ratio) - y0);
}

class FacesAtScale : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  double ratio = 1;
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    ratio = qApp->devicePixelRatio();
    if (ratio == 1) GTEST_SKIP() << "a screen of one device pixel per pixel: the faces' own tests see it";
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    Application->SetParams({});
    ModalAnswer::Reset();
  }
};

TEST_F(FacesAtScale, TheMainWindowsFacesArePaintedAtTheScreensResolutionAndShownPixelForPixel) {
  Application->CreateForm(Form1);
  Form1->Show();
  QApplication::processEvents();
  TForm1& f = *Form1;
  struct Row {
    TBmpMenu* Menu;
    const char* Title;
    int Picture;
  };
  const Row rows[] = {{f.BmpMenu4, "ﾌｧｲﾙ ", 3}, {f.BmpMenu2, "編集  ", 1}, {f.BmpMenu1, "けんさく ", 0}, {f.BmpMenu3, "ウインドウシェード", 2}};
  QMenuBar* bar = f.MainMenu1->MenuBar();
  const QImage shown = Pixels(bar->grab().toImage());
  const QRgb menuColour = ToQColor(clMenu).rgb();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Title);
    TMenuBmp* bmp = r.Menu->ItemBitmap();
    ASSERT_NE(bmp, nullptr);
    // The sizes of a 1x face; the pixels of the screen.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(r.Menu->Font());
    const int tw = measure.Canvas()->TextWidth(UIText(r.Title)), th = measure.Canvas()->TextHeight(UIText("W"));
    ASSERT_EQ(bmp->Width(), tw + 22);
    ASSERT_EQ(bmp->Height(), 18);
    const QImage face = Pixels(bmp->Image());
    ASSERT_EQ(face.size(), QSize(qRound((tw + 22) * ratio), qRound(18 * ratio)));

    // The title: as the canvas draws it straight onto a bitmap at the screen's resolution.
    TBitmap direct;
    direct.SetPixelRatio(ratio);
    direct.Canvas()->Brush()->SetColor(clMenu);
    direct.SetSize(tw + 22, 18);
    direct.Canvas()->Font()->Assign(r.Menu->Font());
    direct.Canvas()->Brush()->SetStyle(bsClear);
    direct.Canvas()->TextOut(20, (18 - th) / 2, UIText(r.Title));
    const QRect text = DeviceRect(QRect(18, 0, tw + 4, 18), ratio);
    EXPECT_EQ(face.copy(text), Pixels(direct.Image()).copy(text)) << "the title is not drawn at the screen's resolution";
    EXPECT_GT(UnlikeTheirBlock(face, text, ratio), 20) << "the title is a 1x title enlarged";

    // The picture: the stored 18 x 18 with the menu colour for its green, scaled smoothly.
    TMemoryStream data(HexToBin(Form1PictureData[r.Picture]));
    TPicture picture;
    picture.ReadData(data);
    QImage keyed = Pixels(picture.Bitmap()->Image());
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x)
        if (FromQColor(keyed.pixelColor(x, y)) == kKey) keyed.setPixel(x, y, menuColour);
    const QRect art = DeviceRect(QRect(0, 0, 18, 18), ratio);
    const QImage smooth = keyed.scaled(art.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int off = 0;
    for (int y = 0; y < art.height(); ++y)
      for (int x = 0; x < art.width(); ++x) {
        const QRgb a = face.pixel(x, y), b = smooth.pixel(x, y);
        off += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 6;
      }
    EXPECT_EQ(off, 0) << "the picture is not the stored one scaled smoothly";
    EXPECT_GT(UnlikeTheirBlock(face, art, ratio), 20) << "the picture is enlarged pixel by pixel";

    // On the bar, one device pixel for each of the face's.
    EXPECT_GE(Find(shown, face).x(), 0) << "the bar does not show the face pixel for pixel";
  }
  delete Form1;
  EXPECT_EQ(ModalAnswer::Pending(), 0);
}

// A colour menu in a drop-down: its faces shown pixel for pixel, and the highlighted entry
// with no pixel of the menu colour left around its box and name.
TEST_F(FacesAtScale, StyleMenusShowAndHighlightTheirFacesAtTheScreensResolution) {
  auto* form = new TForm(nullptr);
  auto* menu = new TMainMenu(form);
  auto* parent = new TMenuItem(form);
  parent->Name = "Colour1";
  parent->SetCaption("Colour");
  menu->Items()->Add(parent);
  form->SetMenu(menu);
  auto* menus = new TBmpMenus(form);
  menus->Font()->SetName("ＭＳ Ｐゴシック");
  menus->Font()->SetHeight(-12);
  menus->SetStrBmpOpt(sbBmpStr);
  menus->SetMenuStyle(msColor3);
  menus->SetParentMenuItem(parent);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  QApplication::processEvents();
  QMenu* drop = parent->Action()->menu();
  ASSERT_NE(drop, nullptr);
  drop->popup(QPoint(0, 0));
  QApplication::processEvents();
  const QImage plain = Pixels(drop->grab().toImage());
  const QRgb menuColour = ToQColor(clMenu).rgb();
  ASSERT_EQ(menus->Bitmaps()->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    auto* bmp = static_cast<TMenuBmp*>(menus->Bitmaps()->Items(i));
    const QImage face = Pixels(bmp->Image());
    EXPECT_EQ(face.size(), QSize(qRound(bmp->Width() * ratio), qRound(bmp->Height() * ratio))) << i;
    const QPoint at = Find(plain, face);
    ASSERT_GE(at.x(), 0) << "entry " << i << " is not shown pixel for pixel";
    drop->setActiveAction(drop->actions()[i]);
    const QImage lit = Pixels(drop->grab().toImage());
    int menuPixels = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) menuPixels += lit.pixel(at.x() + x, at.y() + y) == menuColour;
    EXPECT_EQ(menuPixels, 0) << "entry " << i << " keeps pixels of the menu colour when highlighted";
    EXPECT_NE(lit.copy(QRect(at, face.size())), face) << "entry " << i << " is not highlighted";
  }
  drop->hide();
  delete form;
}

}  // namespace
