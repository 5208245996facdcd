// The X primary selection with a second client (xclip) on a real X server: a selection in the
// memos is offered there, and a middle click pastes what another program offers. Run by
// with_openbox.sh, which starts the desktop.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

#include "TestApplication.h"
#include "Waiting.h"
#include "Unit1.h"
#include "Unit2.h"
#include "system/CodePage.h"

namespace {

// What the other client reads from the primary selection; the program answers meanwhile.
QByteArray PrimaryAsOthersSeeIt() {
  QProcess xclip;
  xclip.start("xclip", {"-o", "-selection", "primary"});
  EXPECT_TRUE(WaitFor([&] { return xclip.state() == QProcess::NotRunning; }));
  return xclip.readAllStandardOutput();
}

class Primary : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QProcess other;  // the other client, offering its own selection

  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server (with_openbox.sh)";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "xclip is not installed (scripts/deps.sh --tests)";
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    Application->SetParams({});
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    Form2->Show();
    ASSERT_TRUE(WaitFor([] { return Form1->TopWindow()->isVisible() && Form2->TopWindow()->isVisible(); }));
  }
  void TearDown() override {
    if (other.state() != QProcess::NotRunning) {
      other.kill();
      other.waitForFinished();
    }
    delete Form2;
    delete Form1;
  }

  // The other client takes the primary selection with these bytes.
  void OtherOffers(const QByteArray& Text) {
    if (other.state() != QProcess::NotRunning) {
      other.kill();
      other.waitForFinished();
    }
    other.start("xclip", {"-i", "-selection", "primary", "-quiet"});
    ASSERT_TRUE(other.waitForStarted());
    other.write(Text);
    other.closeWriteChannel();
    // Qt reads the selection's owner from the server at once, but hears that it lost the
    // selection (and the server's time of the change) only as the events come in. Keys sent
    // by the test carry no time of their own: a selection offered before that event is
    // processed asks for ownership at an older time, which the server ignores, and the other
    // client keeps the selection. On a loaded machine the event comes late; wait for it.
    ASSERT_TRUE(WaitFor([&] {
      QClipboard* clipboard = QGuiApplication::clipboard();
      return !clipboard->ownsSelection() && clipboard->text(QClipboard::Selection).toUtf8() == Text;
    }));
  }

  void MiddleClickAt(TMemo* Memo, Integer Offset) {
    const LRESULT at = Memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(Offset), 0);
    auto* view = static_cast<QAbstractScrollArea*>(Memo->Window())->viewport();
    QTest::mouseClick(view, Qt::MiddleButton, Qt::NoModifier, QPoint(PosFromCharX(at) + 1, PosFromCharY(at) + 2));
  }
};

TEST_F(Primary, ASelectionIsOfferedAndAMiddleClickPastesTheOtherClientsAtTheClickedPlace) {
  struct Case {
    const char* window;
    TMemo* memo;
  };
  for (const Case& c : {Case{"main", Form1->Memo1}, Case{"keywords", Form2->Memo1}}) {
    SCOPED_TRACE(c.window);
    TMemo* memo = c.memo;
    memo->SetText("alpha\r\nbeta gamma");
    memo->Window()->setFocus();
    // Selected with the keyboard, as a user does: "alpha", the line break and "beta".
    QTest::keyClick(memo->Window(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 10; ++i) QTest::keyClick(memo->Window(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(memo->SelLength(), 11);
    QByteArray seen;
    EXPECT_TRUE(WaitFor([&] { return (seen = PrimaryAsOthersSeeIt()) == "alpha\nbeta"; })) << seen.toStdString();

    // Another program's selection goes in where the middle button is pressed, line breaks
    // made CR LF, as one undo step; the selection of the memo is not replaced.
    OtherOffers("one\ntwo ");
    MiddleClickAt(memo, 12);  // before "gamma"
    EXPECT_EQ(memo->Text(), "alpha\r\nbeta one\r\ntwo gamma");
    EXPECT_EQ(memo->SelStart(), 21);
    memo->Undo();
    EXPECT_EQ(memo->Text(), "alpha\r\nbeta gamma");
  }
}

}  // namespace
