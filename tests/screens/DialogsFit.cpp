// The main window's dialogs on small and strongly scaled screens (800x600; 1280x800 at scale 2,
// 640x400 to the program): each opens inside the screen's free area, no larger than it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>

#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Unit1.h"

namespace {

TEST(DialogsOnTheScreen, EachDialogOfTheMainWindowOpensInsideTheScreen) {
  QTemporaryDir dir;
  ShowMainWindow(dir);
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* Name;
    std::function<void()> Open;
  };
  const Case cases[] = {{"save as", [] { Form1->SaveDialog1->Execute(); }},
                        {"open", [] { Form1->OpenDialog1->Execute(); }},
                        {"font", [] { Form1->FontDialog1->Execute(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QRect seen;
    ModalAnswer::Push([&](QWidget* modal) {
      seen = modal->frameGeometry();
      static_cast<QDialog*>(modal)->reject();
    });
    c.Open();
    ASSERT_FALSE(seen.isNull()) << "the dialog did not open";
    EXPECT_TRUE(free.contains(seen)) << "the dialog at " << seen.x() << "," << seen.y() << " " << seen.width() << "x"
                                     << seen.height() << " leaves the screen's " << free.width() << "x" << free.height();
  }
  // The search dialog stays open beside the text.
  Form1->FindDialog1->Execute();
  QApplication::processEvents();
  QDialog* find = Form1->FindDialog1->Dialog();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(free.contains(find->frameGeometry()));
  Form1->FindDialog1->CloseDialog();
  ModalAnswer::ExpectAllAnswered();
  delete Form1;
}

}  // namespace
