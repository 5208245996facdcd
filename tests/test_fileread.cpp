// The main window reading a large file: the window is painted first, the status bar shows how
// far the read is, Escape stops it and leaves the document as it was, and the text that comes
// in is the file's, byte for byte. The file is generated in the test's folder.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <random>

#include "FileBytes.h"
#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "Waiting.h"
#include "system/CodePage.h"

namespace {

// Notes what the memo holds when its window is first painted.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* Viewport) { Viewport->installEventFilter(this); }
  bool Seen = false;
  Integer TextLength = -1;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && !Seen) {
      Seen = true;
      TextLength = Form1->Memo1->GetTextLen();
    }
    return QObject::eventFilter(Watched, Event);
  }
};

class FileRead : public ::testing::Test {
 protected:
  QTemporaryDir dir;

  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    Application->SetParams({});
    ModalAnswer::Reset();
  }

  void TearDown() override {
    delete Form1;
    EXPECT_EQ(ModalAnswer::Pending(), 0) << "a dialog that was expected never came";
    for (const SeenModal& m : ModalAnswer::Seen())
      EXPECT_FALSE(m.Kind.startsWith("unexpected")) << "unexpected dialog: " << m.Text.toStdString();
  }

  // A file of 64 MB: Japanese and ASCII lines with CR LF breaks, so its text is its bytes.
  QString BigFile() {
    const QString path = dir.filePath("big.txt");
    std::mt19937 rng(7);
    const char* words[] = {"memo", "<b>", "typewriter", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x81\x82", "1234"};
    std::string bytes;
    bytes.reserve((64u << 20) + 256);
    while (bytes.size() < (64u << 20)) {
      for (int i = static_cast<int>(rng() % 30); i > 0; --i) (bytes += words[rng() % std::size(words)]) += ' ';
      bytes += "\r\n";
    }
    Spit(path, bytes);
    return path;
  }

  void Create(std::vector<String> Args) {
    Application->SetParams(Args);
    Application->CreateForm(Form1);
  }

  QProgressBar* Progress() const { return Form1->StatusBar1->Window()->findChild<QProgressBar*>(); }
  QString StatusText() const { return static_cast<QLabel*>(Form1->StatusBar1->Window())->text(); }
};

TEST_F(FileRead, TheWindowIsPaintedFirstTheProgressMovesAndTheTextIsTheFiles) {
  const QString path = BigFile();
  Create({path.toStdString()});
  FirstPaint paint(static_cast<QAbstractScrollArea*>(Form1->Memo1->Window())->viewport());
  Form1->Show();
  std::vector<int> shown;
  ASSERT_TRUE(WaitFor([&] {
    if (QProgressBar* bar = Progress(); bar && bar->isVisible() && (shown.empty() || shown.back() != bar->value()))
      shown.push_back(bar->value());
    return !Form1->Reading();
  }));
  ASSERT_TRUE(paint.Seen);
  EXPECT_EQ(paint.TextLength, 0) << "the text was in before the window was painted";
  ASSERT_GE(shown.size(), 2u) << "the progress never moved";
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_LT(shown.front(), 100);

  EXPECT_TRUE(Form1->Memo1->Text() == Slurp(path)) << "the text is not the file's";
  EXPECT_EQ(Form1->Caption(), path.toStdString());
  EXPECT_FALSE(Form1->Memo1->Modified());
  EXPECT_EQ(StatusText(), "ready");
  EXPECT_FALSE(Progress()->isVisible());
  // Typing works as soon as the text is in.
  QTest::keyClicks(Form1->Memo1->Window(), "x");
  EXPECT_EQ(Form1->Memo1->GetTextLen(), static_cast<Integer>(Slurp(path).size()) + 1);
  EXPECT_TRUE(Form1->Memo1->Modified());
}

// Escape while the file comes in: a start stays empty and untitled, an open leaves the
// document as it was, unsaved edits and all; the read never comes in later, and typing goes on.
TEST_F(FileRead, EscapeStopsTheReadAndLeavesTheDocumentAsItWas) {
  const QString path = BigFile();
  struct Case {
    const char* name;
    bool atStart;
    std::string before;
  } cases[] = {{"the start", true, ""}, {"an open", false, "mine"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Create(c.atStart ? std::vector<String>{path.toStdString()} : std::vector<String>{});
    Form1->Show();
    QWidget* memo = Form1->Memo1->Window();
    if (!c.atStart) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->TopWindow()));
      QTest::keyClicks(memo, c.before.c_str());
      ModalAnswer::Press(QMessageBox::Ok);
      ModalAnswer::ChooseFile(path);
      QTest::keyClick(memo, Qt::Key_O, Qt::ControlModifier);
    }
    ASSERT_TRUE(WaitFor([&] { return Progress() && Progress()->isVisible(); })) << "no progress was shown";
    ASSERT_TRUE(Form1->Reading());
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(Form1->Reading());
    // Long enough for the whole file to have been read had it gone on.
    QTest::qWait(1500);
    EXPECT_EQ(Form1->Memo1->Text(), c.before);
    EXPECT_EQ(Form1->Memo1->Modified(), !c.before.empty());
    EXPECT_EQ(Form1->Caption(), "Untitled.txt");
    EXPECT_EQ(StatusText(), "ready");
    EXPECT_FALSE(Progress()->isVisible());
    QTest::keyClicks(memo, "!");
    EXPECT_EQ(Form1->Memo1->Text(), c.before + "!");
    delete Form1;
  }
}

}  // namespace
