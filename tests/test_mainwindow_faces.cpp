// The main window's picture faces, as the real menu bar shows them, and what closing a window
// with faces leaves alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "ImageSearch.h"
#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "graphics/QtBridge.h"
#include "rtl/Streams.h"

namespace {

constexpr TColor kKey = 0x1E | 0xE6 << 8;

// Counts the windows made for a component and everything it holds: each gets WM_CREATE through
// its window procedure, and the hook window's makes the animation hook the form.
struct TWindowCount {
  int Made = 0;
  int Hooks = 0;
  void Watch(TComponent* C) {
    if (auto* w = dynamic_cast<TWinControl*>(C)) {
      const bool hook = dynamic_cast<TAnimateHookWnd*>(C) != nullptr;
      w->WindowProc = [this, hook, old = w->WindowProc](TMessage& m) {
        if (m.Msg == WM_CREATE) {
          ++Made;
          Hooks += hook;
        }
        old(m);
      };
    }
    for (int i = 0; i < C->ComponentCount(); ++i) Watch(C->Components(i));
  }
};

class MainWindowFaces : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  void SetUp() override {
    ShowMainWindow(dir);
  }
  void TearDown() override {
    delete Form1;
    EXPECT_EQ(ModalAnswer::Pending(), 0);
  }
  QMenuBar* Bar() { return Form1->MainMenu1->MenuBar(); }
};

TEST_F(MainWindowFaces, TheBarShowsFourFacesPixelForPixelWithTheMenuColourForTheGreen) {
  TForm1& f = *Form1;
  struct Row {
    TBmpMenu* Menu;
    TMenuItem* Item;
    const char* Title;
    int Picture;
  };
  const Row rows[] = {{f.BmpMenu4, f.File2, "ﾌｧｲﾙ ", 3},
                      {f.BmpMenu2, f.Edit1, "編集  ", 1},
                      {f.BmpMenu1, f.N8, "けんさく ", 0},
                      {f.BmpMenu3, f.N12, "ウインドウシェード", 2}};
  const QImage bar = Bar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb menuColour = ToQColor(clMenu).rgb();
  int lastX = -1;
  for (const Row& r : rows) {
    ASSERT_NE(r.Menu->ItemBitmap(), nullptr) << r.Title;
    EXPECT_EQ(r.Menu->Title(), r.Title);
    EXPECT_EQ(r.Item->FaceBitmap(), r.Menu->ItemBitmap()->Handle());
    TBitmap measure;
    measure.Canvas()->Font()->Assign(r.Menu->Font());
    const QImage face = r.Menu->ItemBitmap()->Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(face.width(), measure.Canvas()->TextWidth(UIText(r.Title)) + 22) << r.Title;
    EXPECT_EQ(face.height(), 18);
    const QPoint at = Find(bar, face);
    ASSERT_GE(at.x(), 0) << r.Title << " is not on the bar as it was painted";
    EXPECT_GT(at.x(), lastX);  // in menu order
    lastX = at.x();
    // The stored picture at x 0-17: its green shows the menu colour, the rest its own pixels.
    TMemoryStream data(HexToBin(Form1PictureData[r.Picture]));
    TPicture picture;
    picture.ReadData(data);
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) {
        const TColor p = picture.Bitmap()->Canvas()->Pixels(x, y);
        const QRgb shown = bar.pixel(at.x() + x, at.y() + y);
        ASSERT_EQ(shown, p == kKey ? menuColour : ToQColor(p).rgb()) << r.Title << " " << x << "," << y;
      }
  }
  // The bar itself is painted in the menu colour.
  EXPECT_EQ(bar.pixel(bar.width() - 3, bar.height() / 2), menuColour);
  // The fifth component holds its picture and serves nothing.
  EXPECT_EQ(f.BmpMenu5->MenuItem(), nullptr);
  EXPECT_EQ(f.BmpMenu5->ItemBitmap(), nullptr);
  EXPECT_EQ(f.BmpMenu5->Picture()->Width(), 18);
}

TEST_F(MainWindowFaces, MenusAndCommandsWorkAsBefore) {
  TForm1& f = *Form1;
  // A click opens the file menu; the window-shade entry on the bar is still a command.
  QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->actionGeometry(f.File2->Action()).center());
  QApplication::processEvents();
  EXPECT_TRUE(f.File2->Action()->menu()->isVisible());
  f.File2->Action()->menu()->hide();
  const std::intptr_t shade = f.Tag;
  QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->actionGeometry(f.N12->Action()).center());
  QApplication::processEvents();
  EXPECT_NE(f.Tag, shade);
  QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->actionGeometry(f.N12->Action()).center());
  QApplication::processEvents();
  EXPECT_EQ(f.Tag, shade);
  // F10, Right and Down open the edit menu from the keyboard.
  f.TopWindow()->activateWindow();
  QTest::keyClick(f.Memo1->Window(), Qt::Key_F10);
  EXPECT_EQ(Bar()->activeAction(), f.File2->Action());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(f.Edit1->Action()->menu()->isVisible());
  EXPECT_TRUE(f.N11->Action()->isChecked());
  f.Edit1->Action()->menu()->hide();
  // Shortcuts are unchanged: Ctrl+A selects all of the memo's text.
  f.Memo1->SetText("abc");
  f.Memo1->SetFocus();
  QTest::keyClick(f.Memo1->Window(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f.Memo1->SelLength(), 3);
}

TEST_F(MainWindowFaces, DestroyingAWindowMakesNoWindowHooksNothingAndLeavesTheFacesAlone) {
  // A second window with faces of its own, then the main window.
  TForm1* second = nullptr;
  Application->CreateForm(second);
  second->Show();
  QApplication::processEvents();
  for (TForm1* form : {second, Form1}) {
    SCOPED_TRACE(form == Form1 ? "the main window" : "a second window");
    TWindowCount count;
    count.Watch(form);
    // An entry's face given back to its caption text.
    int captions = 0;
    for (TMenuItem* item : {form->File2, form->Edit1, form->N8, form->N12}) {
      ASSERT_NE(item->FaceBitmap(), 0u);
      QAction* action = item->Action();
      QObject::connect(action, &QAction::changed, [action, &captions] { captions += action->data().toULongLong() == 0; });
    }
    // The count sees windows made: the form's own and its five children's, the hook's among them.
    form->RecreateWnd();
    EXPECT_EQ(count.Made, 6);
    EXPECT_EQ(count.Hooks, 1);
    count.Made = 0;
    count.Hooks = 0;
    delete form;
    EXPECT_EQ(count.Made, 0);
    EXPECT_EQ(count.Hooks, 0);
    EXPECT_EQ(captions, 0);
  }
  EXPECT_EQ(Form1, nullptr);
}

}  // namespace
