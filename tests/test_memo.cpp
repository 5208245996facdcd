// The edit control through real key, mouse and input-method events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>

#include "CodePage.h"
#include "Memo.h"
#include "SysUtils.h"

namespace {

class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    memo = std::make_unique<TMemo>(nullptr);
    memo->Font()->SetName("DejaVu Sans Mono");
    memo->Font()->SetHeight(-16);
    memo->SetBounds(0, 0, 400, 300);
    w = memo->Window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    w->setFocus();
    memo->OnChange = [this](TObject*) { ++changes; };
  }
  QWidget* target() { return w; }
  // Types text as key presses; characters without a key of their own come as text-only key events.
  void type(const char* s) {
    for (QChar c : QString::fromUtf8(s)) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(target(), c.toLatin1());
      } else {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target(), &release);
      }
    }
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(target(), k, m); }
  std::unique_ptr<TMemo> memo;
  QWidget* w = nullptr;
  int changes = 0;
};

TEST_F(MemoTest, TypingEnterAndBackspaceEditBytes) {
  type("ab");
  key(Qt::Key_Return);
  type("c");
  EXPECT_EQ(memo->Text(), "ab\r\nc");
  EXPECT_EQ(memo->SelStart(), 5);
  EXPECT_TRUE(memo->Modified());
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Get(1), "c");
  key(Qt::Key_Left);
  key(Qt::Key_Backspace);  // CR LF goes as one character
  EXPECT_EQ(memo->Text(), "abc");
  EXPECT_EQ(memo->SelStart(), 2);
  type("\xE3\x81\x82");  // a hiragana letter: three bytes
  EXPECT_EQ(memo->Text(), "ab\xE3\x81\x82" "c");
  EXPECT_EQ(memo->SelStart(), 5);
  key(Qt::Key_Left);
  EXPECT_EQ(memo->SelStart(), 2);
  key(Qt::Key_Delete);
  EXPECT_EQ(memo->Text(), "abc");
}

TEST_F(MemoTest, EditControlQueries) {
  memo->SetText("one\r\ntwo2\r\n");
  EXPECT_FALSE(memo->Modified());
  EXPECT_EQ(memo->Lines()->Count(), 2);  // the empty line after the final break does not count
  struct Case {
    UINT Msg;
    WPARAM W;
    LRESULT Expected;
  } cases[] = {
      {EM_LINEINDEX, 0, 0},  {EM_LINEINDEX, 1, 5},     {EM_LINEINDEX, 2, 11}, {EM_LINEINDEX, 3, -1},
      {EM_LINELENGTH, 6, 4}, {EM_LINELENGTH, 3, 3},    {EM_LINEFROMCHAR, 4, 0}, {EM_LINEFROMCHAR, 5, 1},
      {EM_LINEFROMCHAR, 11, 2}, {EM_GETFIRSTVISIBLELINE, 0, 0}, {EM_POSFROMCHAR, 11, -1}, {EM_GETLINECOUNT, 0, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(memo->Perform(c.Msg, c.W, 0), c.Expected) << "message " << c.Msg << " " << c.W;
  const LRESULT p = memo->Perform(EM_POSFROMCHAR, 5, 0);
  EXPECT_EQ(PosFromCharY(p), memo->LineHeight());
  const LRESULT c = memo->Perform(EM_CHARFROMPOS, 0, MakeLParam(static_cast<Word>(PosFromCharX(p) + 1), static_cast<Word>(PosFromCharY(p) + 2)));
  EXPECT_EQ(CharFromPosOffset(c), 5);
  EXPECT_EQ(CharFromPosLine(c), 1);
  memo->Perform(EM_SETSEL, 0, -1);
  EXPECT_EQ(memo->SelStart(), 0);
  EXPECT_EQ(memo->SelLength(), 11);
  memo->SetSelStart(4);  // between CR and LF: the caret goes before the pair
  EXPECT_EQ(memo->SelStart(), 3);
  memo->SetSelLength(3);
  EXPECT_EQ(memo->SelText(), "\r\nt");
}

TEST_F(MemoTest, ClipboardAndUndo) {
  type("hello world");
  memo->Perform(EM_SETSEL, 0, 5);
  memo->Perform(WM_CUT);
  EXPECT_EQ(memo->Text(), " world");
  EXPECT_EQ(QApplication::clipboard()->text(), "hello");
  key(Qt::Key_End);
  memo->Perform(WM_PASTE);
  EXPECT_EQ(memo->Text(), " worldhello");
  EXPECT_EQ(memo->Perform(EM_CANUNDO), 1);
  memo->Perform(WM_UNDO);
  EXPECT_EQ(memo->Text(), " world");
  memo->Perform(WM_UNDO);
  EXPECT_EQ(memo->Text(), "hello world");
  memo->Perform(WM_UNDO);
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(memo->Perform(EM_CANUNDO), 0);
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // redo
  EXPECT_EQ(memo->Text(), "hello world");
}

TEST_F(MemoTest, WordWrapMakesDisplayLinesWithinTheClientWidth) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  text += "\r\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  memo->SetText(text);
  const int n = memo->Lines()->Count();
  EXPECT_GT(n, 4);
  Integer total = 0;
  for (int i = 0; i < n; ++i) {
    const AnsiString line = memo->Lines()->Get(i);
    EXPECT_EQ(memo->LineIndex(i), total) << i;
    total += static_cast<Integer>(line.size());
    if (i + 1 < n && memo->LineIndex(i + 1) != total) total += 2;  // the line break
    if (!line.empty() && line.back() != ' ') {
      const TPoint p = memo->PosFromChar(memo->LineIndex(i) + static_cast<Integer>(line.size()) - 1);
      EXPECT_LT(p.X, memo->ClientWidth());
    }
  }
  EXPECT_EQ(total, static_cast<Integer>(text.size()));
  memo->SetWordWrap(false);
  EXPECT_EQ(memo->Lines()->Count(), 2);
}

}  // namespace
