// Menu entries that show a bitmap: the system's menu calls, the bitmap drawn pixel for pixel
// on the menu bar and in drop-down menus, highlight, check marks and keyboard access.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include "ImageSearch.h"
#include "TestApplication.h"
#include "controls/Buttons.h"
#include "controls/Forms.h"
#include "controls/MenuApi.h"
#include "controls/Menus.h"
#include "graphics/Bitmap.h"
#include "graphics/QtBridge.h"

namespace {

// A form whose bar holds File (with New and a checked Mark) and a plain command Shade.
struct BarForm : ::testing::Test {
  TForm* form = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem *file = nullptr, *newItem = nullptr, *mark = nullptr, *hidden = nullptr, *shade = nullptr;
  std::vector<std::string> clicks;

  TMenuItem* Item(TMenuItem* parent, const char* caption) {
    auto* i = new TMenuItem(form);
    i->SetCaption(caption);
    i->OnClick = [this, caption](TObject*) { clicks.push_back(caption); };
    parent->Add(i);
    return i;
  }

  void SetUp() override {
    InitializeTestApplication();
    form = new TForm(nullptr);
    menu = new TMainMenu(form);
    file = Item(menu->Items(), "File");
    newItem = Item(file, "New");
    hidden = Item(file, "Hidden");
    hidden->SetVisible(false);
    mark = Item(file, "Mark");
    mark->SetChecked(true);
    shade = Item(menu->Items(), "Shade");
    form->SetMenu(menu);
    form->SetBounds(0, 0, 400, 200);
  }
  void TearDown() override { delete form; }

  QMenuBar* Bar() { return menu->MenuBar(); }
  QImage Grab(QWidget* w) {
    QApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  void Show() {
    form->Show();
    QApplication::processEvents();
  }
};

// A bitmap filled with Fill and a 3-pixel frame of Frame, so its edges can be found.
std::unique_ptr<TBitmap> Face(int w, int h, TColor Fill, TColor Frame) {
  auto b = std::make_unique<TBitmap>();
  b->Canvas()->Brush()->SetColor(Fill);
  b->SetWidth(w);
  b->SetHeight(h);
  b->Canvas()->Pen()->SetColor(Frame);
  b->Canvas()->Brush()->SetStyle(bsClear);
  b->Canvas()->Rectangle(0, 0, w, h);
  return b;
}

TEST_F(BarForm, MenuItemIDsAndPositionsCountVisibleEntries) {
  EXPECT_NE(file->Command(), shade->Command());
  EXPECT_EQ(menu->Items()->Handle(), file->Parent()->Handle());
  EXPECT_EQ(GetMenuItemID(menu->Items()->Handle(), 0), MenuItemNoID);  // opens a sub-menu
  EXPECT_EQ(GetMenuItemID(menu->Items()->Handle(), 1), shade->Command());
  EXPECT_EQ(GetMenuItemID(file->Handle(), 1), mark->Command());  // the hidden entry is not in the menu
  EXPECT_EQ(GetMenuItemID(file->Handle(), 2), MenuItemNoID);
  // By command the sub-menus are searched too; an invisible entry cannot be found.
  EXPECT_TRUE(ModifyMenuA(menu->Items()->Handle(), newItem->Command(), MF_BYCOMMAND | MF_STRING, 0, String("Neu")));
  EXPECT_EQ(newItem->Action()->text(), QString("Neu"));
  EXPECT_FALSE(ModifyMenuA(file->Handle(), hidden->Command(), MF_BYCOMMAND | MF_STRING, 0, String("x")));
  EXPECT_FALSE(ModifyMenuA(file->Handle(), 5, MF_BYPOSITION | MF_STRING, 0, String("x")));
  // The caption written afterwards shows again.
  newItem->SetCaption("New!");
  EXPECT_EQ(newItem->Action()->text(), QString("New!"));
}

TEST_F(BarForm, BitmapEntriesShowPixelForPixelAndKeepCommandCheckAndSubMenu) {
  auto big = Face(40, 24, clYellow, clRed);
  auto small = Face(30, 18, clAqua, clBlue);
  auto check = Face(30, 18, clLime, clNavy);
  ASSERT_TRUE(ModifyMenuA(menu->Items()->Handle(), 0, MF_BYPOSITION | MF_BITMAP, GetMenuItemID(menu->Items()->Handle(), 0), big->Handle()));
  ASSERT_TRUE(ModifyMenuA(menu->Items()->Handle(), shade->Command(), MF_BYCOMMAND | MF_BITMAP, shade->Command(), small->Handle()));
  ASSERT_TRUE(ModifyMenuA(file->Handle(), 1, MF_BYPOSITION | MF_BITMAP, GetMenuItemID(file->Handle(), 1), check->Handle()));
  ASSERT_TRUE(DrawMenuBar(form->Handle()));
  Show();
  const QImage bar = Grab(Bar());
  const QPoint at = Find(bar, big->Image());
  EXPECT_GE(at.x(), 0) << "the bar does not show the 40 x 24 face at its size";
  EXPECT_GE(Find(bar, small->Image()).x(), at.x() + 40);
  EXPECT_GE(Bar()->height(), 24);

  // The entry still opens its sub-menu, where the checked bitmap entry keeps its mark.
  QMenu* sub = file->Action()->menu();
  ASSERT_NE(sub, nullptr);
  sub->popup(QPoint(0, 0));
  QApplication::processEvents();
  const QImage drop = Grab(sub);
  const QPoint in = Find(drop, check->Image());
  EXPECT_GE(in.x(), 0) << "the drop-down does not show the bitmap entry";
  EXPECT_TRUE(mark->Action()->isChecked());
  // The check mark is drawn left of the bitmap: some pixel there differs from the menu colour.
  const QRgb menuColour = ToQColor(clMenu).rgb();
  bool markDrawn = false;
  for (int y = in.y(); y < in.y() + 18; ++y)
    for (int x = 1; x < in.x() - 1; ++x) markDrawn |= drop.pixel(x, y) != menuColour && x > 2;
  EXPECT_TRUE(markDrawn);
  // The menu is painted in the menu colour, so a face drawn on clMenu blends in.
  EXPECT_EQ(drop.pixel(drop.width() / 2, drop.height() - 3), menuColour);

  // Clicking the bitmap entry runs its command.
  sub->actions()[0]->trigger();
  sub->hide();
  QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->actionGeometry(shade->Action()).center());
  EXPECT_EQ(clicks, (std::vector<std::string>{"File", "New", "Shade"}));  // File as its sub-menu opened
}

TEST_F(BarForm, AHighlightedBitmapEntryShowsTheHighlightWhereItHasTheMenuColour) {
  auto face = std::make_unique<TBitmap>();
  face->Canvas()->Brush()->SetColor(clMenu);
  face->SetWidth(30);
  face->SetHeight(18);
  face->Canvas()->Brush()->SetColor(clBlack);
  face->Canvas()->FillRect(Rect(10, 5, 20, 13));
  ModifyMenuA(file->Handle(), newItem->Command(), MF_BYCOMMAND | MF_BITMAP, newItem->Command(), face->Handle());
  Show();
  QMenu* sub = file->Action()->menu();
  sub->popup(QPoint(0, 0));
  QApplication::processEvents();
  sub->setActiveAction(newItem->Action());
  const QImage drop = Grab(sub);
  const QRect entry = sub->actionGeometry(newItem->Action());
  const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
  int black = 0, lit = 0;
  for (int y = entry.top(); y <= entry.bottom(); ++y)
    for (int x = entry.left(); x <= entry.right(); ++x) {
      black += drop.pixel(x, y) == qRgb(0, 0, 0);
      lit += drop.pixel(x, y) == highlight;
    }
  EXPECT_EQ(black, 80);  // the bitmap's own black is there
  EXPECT_GT(lit, 30 * 18 - 80 - 40);  // and the highlight around it
  sub->hide();
}

// A face of black drawn on the menu colour with soft edges (a ramp from black to the menu
// colour, and antialiased text): on the highlight every pixel is the same blend of black and
// the highlight, so no pixel of the menu colour, nor a light halo, is left around the title.
TEST_F(BarForm, AHighlightedFaceKeepsNoPixelOfTheMenuColour) {
  const QRgb menu = ToQColor(clMenu).rgb();
  QImage image(60, 18, QImage::Format_RGB32);
  image.fill(menu);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 4; ++y) {
      const double t = x / 15.0;  // share of black
      image.setPixel(x, y, qRgb(qRound(qRed(menu) * (1 - t)), qRound(qGreen(menu) * (1 - t)), qRound(qBlue(menu) * (1 - t))));
    }
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QRect(16, 4, 44, 14), Qt::AlignCenter, QString::fromUtf8("編集"));
  }
  TBitmap face;
  face.SetWidth(60);
  face.SetHeight(18);
  face.Image() = image.convertToFormat(face.Image().format());
  ASSERT_TRUE(face.Image().convertToFormat(QImage::Format_RGB32) == image);
  ModifyMenuA(file->Handle(), newItem->Command(), MF_BYCOMMAND | MF_BITMAP, newItem->Command(), face.Handle());
  Show();
  QMenu* sub = file->Action()->menu();
  sub->popup(QPoint(0, 0));
  QApplication::processEvents();
  const QImage plain = Grab(sub);
  const QPoint at = Find(plain, image);
  ASSERT_GE(at.x(), 0) << "the unhighlighted entry does not show the face pixel for pixel";
  sub->setActiveAction(newItem->Action());
  const QImage lit = Grab(sub);
  const QRgb highlight = lit.pixel(sub->actionGeometry(newItem->Action()).topLeft() + QPoint(2, 2));
  ASSERT_NE(highlight, menu);
  int soft = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb was = image.pixel(x, y), now = lit.pixel(at.x() + x, at.y() + y);
      EXPECT_NE(now, menu) << x << "," << y;
      // Black's share of the pixel, from the face as drawn on the menu colour.
      const double t = 1 - double(qRed(was) + qGreen(was) + qBlue(was)) / (qRed(menu) + qGreen(menu) + qBlue(menu));
      soft += t > 0.05 && t < 0.95;
      const int want[3] = {qRound(qRed(highlight) * (1 - t)), qRound(qGreen(highlight) * (1 - t)), qRound(qBlue(highlight) * (1 - t))};
      EXPECT_NEAR(qRed(now), want[0], 3) << x << "," << y;
      EXPECT_NEAR(qGreen(now), want[1], 3) << x << "," << y;
      EXPECT_NEAR(qBlue(now), want[2], 3) << x << "," << y;
    }
  EXPECT_GT(soft, 20) << "the face has no soft edges to look at";
  sub->hide();
}

TEST_F(BarForm, AFreedBitmapLeavesTheEntryShowingItsCaption) {
  auto face = Face(40, 24, clYellow, clRed);
  ModifyMenuA(menu->Items()->Handle(), shade->Command(), MF_BYCOMMAND | MF_BITMAP, shade->Command(), face->Handle());
  Show();
  EXPECT_TRUE(Find(Grab(Bar()), face->Image()).x() >= 0);
  face.reset();
  const QImage bar = Grab(Bar());
  // Nothing yellow is left: the entry shows its text.
  bool yellow = false;
  for (int y = 0; y < bar.height(); ++y)
    for (int x = 0; x < bar.width(); ++x) yellow |= bar.pixel(x, y) == qRgb(255, 255, 0);
  EXPECT_FALSE(yellow);
  EXPECT_EQ(shade->Action()->text(), QString("Shade"));
}

TEST_F(BarForm, F10AndArrowsReachABitmapEntryFromTheKeyboard) {
  auto face = Face(40, 24, clYellow, clRed);
  ModifyMenuA(menu->Items()->Handle(), shade->Command(), MF_BYCOMMAND | MF_BITMAP, shade->Command(), face->Handle());
  Show();
  form->TopWindow()->activateWindow();
  QApplication::processEvents();
  std::vector<Word> previewed;
  form->KeyPreview = true;
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) { previewed.push_back(key); };
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form->TopWindow();
  QTest::keyClick(focus, Qt::Key_F10);
  EXPECT_EQ(Bar()->activeAction(), file->Action());
  // The key itself went on to the window's key preview, as any key does.
  ASSERT_FALSE(previewed.empty());
  EXPECT_EQ(previewed.front(), VK_F1 + 9);  // F10
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(Bar()->activeAction(), shade->Action());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Shade"}));
}

TEST_F(BarForm, DrawMenuBarFindsTheBarInTheWindowOfAFormWithAMenu) {
  Show();
  EXPECT_TRUE(DrawMenuBar(form->Handle()));
  EXPECT_FALSE(DrawMenuBar(nullptr));
  EXPECT_FALSE(DrawMenuBar(Application->Handle()));
  auto* button = new TButton(form);
  button->SetParent(form);
  EXPECT_FALSE(DrawMenuBar(button->Handle()));
  form->SetMenu(nullptr);
  EXPECT_FALSE(DrawMenuBar(form->Handle()));
}

}  // namespace
