// The edit control through real key, mouse and input-method events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <cstring>
#include <functional>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "ModalAnswer.h"
#include "MemoOnScreen.h"
#include "Typing.h"
#include "memo/Memo.h"
#include "memo/MemoCaret.h"
#include "rtl/SysUtils.h"
#include "system/CodePage.h"

namespace {

// Each test gets a fresh memo, shown and focused for typing under the UTF-8 code page, with every
// OnChange call counted in changes.
class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The code page comes first because the expected texts below are UTF-8 bytes; a test that
    // switches to Shift-JIS is undone by the next SetUp.
    SetSystemCodePage(CP_UTF8);
    memo = std::make_unique<TMemo>(nullptr);
    // A fatal failure in SetUp makes gtest skip the test body, so no keys are sent to a memo that
    // could not be shown for typing.
    ASSERT_TRUE(ShowForTyping(*memo));
    w = memo->Window();
    memo->OnChange = [this](TObject*) { ++changes; };
  }
  QWidget* target() { return w; }
  // Types text as key presses; characters without a key of their own come as text-only key events.
  void type(const char* s) { TypeText(target(), QString::fromUtf8(s)); }
  // QTest::keyClick sends a press and a release to the memo's widget, the same route a real key
  // takes.
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(target(), k, m); }
  std::unique_ptr<TMemo> memo;
  QWidget* w = nullptr;
  int changes = 0;
};

// Trace: "ab" gives two changes, Return one, "c" one, so 4 in all; "ab\r\nc" is 5 bytes, and
// SelStart counts bytes, so the caret is at 5.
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
  // Left from 5 steps over "c" to 4, just behind the line break, so the Backspace that follows
  // meets the CR LF pair.
  key(Qt::Key_Left);
  key(Qt::Key_Backspace);  // CR LF goes as one character
  EXPECT_EQ(memo->Text(), "abc");
  EXPECT_EQ(memo->SelStart(), 2);
  // From caret 2, the three bytes go in before "c" and the caret lands at 2 + 3 = 5.
  type("\xE3\x81\x82");  // a hiragana letter: three bytes
  EXPECT_EQ(memo->Text(), "ab\xE3\x81\x82" "c");
  EXPECT_EQ(memo->SelStart(), 5);
  // One Left goes back over all three bytes to 2, so the caret never stops inside a multibyte
  // character; Delete then takes all three.
  key(Qt::Key_Left);
  EXPECT_EQ(memo->SelStart(), 2);
  key(Qt::Key_Delete);
  EXPECT_EQ(memo->Text(), "abc");
}

// A handler that fails while the user types or while the control paints ends in the error box;
// the text and the control go on.
TEST_F(MemoTest, AFailingHandlerIsReportedAndTypingGoesOn) {
  // Seen is emptied first so that index 0 is this test's box; the answer is given before typing so
  // that the error box has one.
  ModalAnswer::Reset();
  memo->OnChange = [](TObject*) { throw Exception("Handler failed"); };
  ModalAnswer::Press(QMessageBox::Ok);
  type("a");
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  // The box shows the exception's message with a full stop added.
  EXPECT_EQ(ModalAnswer::Seen()[0].Text, QString("Handler failed."));
  // The "a" typed while the handler threw is kept, so after the handler is removed the text reads
  // "ab".
  memo->OnChange = nullptr;
  type("b");
  EXPECT_EQ(memo->Text(), "ab");
}

// Paints as a plain memo would, then throws on the first Failures paints; the counter shows the
// throw happened and that later paints go through.
class TFailingPaintMemo : public TMemo {
 public:
  using TMemo::TMemo;
  int Failures = 1;

 protected:
  void PaintWindow(HDC DC) override {
    // The base paint runs before the throw, so the window is drawn even on the failing paint.
    TMemo::PaintWindow(DC);
    if (Failures > 0) {
      --Failures;
      throw Exception("Paint failed");
    }
  }
};

TEST(MemoPaint, AFailingPaintIsReportedAfterThePaint) {
  ModalAnswer::Reset();
  TFailingPaintMemo memo(nullptr);
  memo.SetBounds(0, 0, 200, 100);
  memo.SetText("text");
  ModalAnswer::Press(QMessageBox::Ok);
  memo.Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(memo.Window()));
  // The paint, and so the report, comes from the event loop after the show, so the count is polled
  // instead of read once.
  QTRY_COMPARE(ModalAnswer::Seen().size(), std::size_t{1});
  EXPECT_EQ(ModalAnswer::Seen()[0].Text, QString("Paint failed."));
  EXPECT_EQ(memo.Failures, 0);
}

TEST_F(MemoTest, GetTextRangeCopiesAStretchOfTheText) {
  memo->SetText("0123456789");
  memo->SetSelStart(5);
  // After this the text is "01234ab56789", 12 bytes; the cases read across the place where "ab"
  // went in.
  type("ab");  // the edit puts the buffer's gap inside the text
  struct Case {
    Integer pos, count;
    std::string bytes;
  };
  // Ranges are clipped to the text: {10,9} gives only bytes 10 and 11, and {-2,4} covers [-2,2),
  // clipped to [0,2), which is "01"; a start at the end or a zero count gives nothing.
  const Case cases[] = {{0, 12, "01234ab56789"}, {3, 5, "34ab5"}, {10, 9, "89"}, {-2, 4, "01"}, {12, 3, ""}, {4, 0, ""}};
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    const Integer n = memo->GetTextRange(buffer, c.pos, c.count);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), c.bytes) << c.pos << "," << c.count;
    // The byte after the n copied bytes is still '#', so GetTextRange writes exactly n bytes and
    // no terminator; 16 bytes is room for the longest case, 12.
    EXPECT_EQ(buffer[n], '#');
  }
}

TEST_F(MemoTest, HoverReportsMouseMoves) {
  // Mouse moves go to the viewport, the child that receives the text area's mouse events.
  auto* viewport = static_cast<QAbstractScrollArea*>(w)->viewport();
  int moves = 0;
  memo->OnMouseMove = [&](TObject*, TShiftState Shift, Integer, Integer) {
    ++moves;
    // No button or key is held during the moves, so the shift state is empty.
    EXPECT_EQ(Shift, 0u);
  };
  QTest::mouseMove(viewport, QPoint(30, 10));
  QTest::mouseMove(viewport, QPoint(40, 12));
  EXPECT_GE(moves, 1);
}

TEST_F(MemoTest, EditControlQueries) {
  // The text is 11 bytes, with lines starting at 0, 5 and 11; the last is the empty line after the
  // final break.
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
  // EM_LINEINDEX past the last line gives -1; EM_LINELENGTH takes a character index, so 6 falls in
  // "two2" (4) and 3 in "one" (3); EM_GETLINECOUNT counts the empty last line, making 3 where
  // Lines() counts 2.
  for (const Case& c : cases) EXPECT_EQ(memo->Perform(c.Msg, c.W, 0), c.Expected) << "message " << c.Msg << " " << c.W;
  const LRESULT p = memo->Perform(EM_POSFROMCHAR, 5, 0);
  // Character 5 starts the second line, so its Y is exactly one line height.
  EXPECT_EQ(PosFromCharY(p), memo->LineHeight());
  const LRESULT c = memo->Perform(EM_CHARFROMPOS, 0, MakeLParam(static_cast<Word>(PosFromCharX(p) + 1), static_cast<Word>(PosFromCharY(p) + 2)));
  EXPECT_EQ(CharFromPosOffset(c), 5);
  EXPECT_EQ(CharFromPosLine(c), 1);
  // A length of -1 selects everything: all 11 bytes.
  memo->Perform(EM_SETSEL, 0, -1);
  EXPECT_EQ(memo->SelStart(), 0);
  EXPECT_EQ(memo->SelLength(), 11);
  memo->SetSelStart(4);  // between CR and LF: the caret goes before the pair
  EXPECT_EQ(memo->SelStart(), 3);
  // From the caret at 3 the three bytes are CR, LF and "t".
  memo->SetSelLength(3);
  EXPECT_EQ(memo->SelText(), "\r\nt");
}

TEST_F(MemoTest, ClipboardAndUndo) {
  type("hello world");
  // Bytes 0 to 5 are "hello", which the cut removes and puts on the clipboard.
  memo->Perform(EM_SETSEL, 0, 5);
  memo->Perform(WM_CUT);
  EXPECT_EQ(memo->Text(), " world");
  EXPECT_EQ(QApplication::clipboard()->text(), "hello");
  key(Qt::Key_End);
  memo->Perform(WM_PASTE);
  EXPECT_EQ(memo->Text(), " worldhello");
  EXPECT_EQ(memo->Perform(EM_CANUNDO), 1);
  // The undo steps come off in reverse order: the paste, then the cut, then all the typing at
  // once, which leaves the text empty.
  memo->Perform(WM_UNDO);
  EXPECT_EQ(memo->Text(), " world");
  memo->Perform(WM_UNDO);
  EXPECT_EQ(memo->Text(), "hello world");
  memo->Perform(WM_UNDO);
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(memo->Perform(EM_CANUNDO), 0);
  // Redo puts back only the last step undone, the typing.
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // redo
  EXPECT_EQ(memo->Text(), "hello world");
}

TEST_F(MemoTest, WordWrapMakesDisplayLinesWithinTheClientWidth) {
  std::string text;
  // Forty words are far wider than the control, so wrapping makes many display lines.
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  // After a hard break, a short last line of nine bytes of multibyte characters.
  text += "\r\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  memo->SetText(text);
  const int n = memo->Lines()->Count();
  EXPECT_GT(n, 4);
  Integer total = 0;
  for (int i = 0; i < n; ++i) {
    const AnsiString line = memo->Lines()->Get(i);
    // Each display line must start where the bytes counted so far end; a gap between one line's
    // end and the next line's index can only be a CR LF, so 2 is added, while a wrap point adds
    // nothing.
    EXPECT_EQ(memo->LineIndex(i), total) << i;
    total += static_cast<Integer>(line.size());
    if (i + 1 < n && memo->LineIndex(i + 1) != total) total += 2;  // the line break
    // Lines ending in a space are skipped because a trailing space may sit past the edge; for the
    // others the last character must start inside the client width.
    if (!line.empty() && line.back() != ' ') {
      const TPoint p = memo->PosFromChar(memo->LineIndex(i) + static_cast<Integer>(line.size()) - 1);
      EXPECT_LT(p.X, memo->ClientWidth());
    }
  }
  // The total reaching the text's size shows that the lines and breaks cover every byte exactly
  // once.
  EXPECT_EQ(total, static_cast<Integer>(text.size()));
  memo->SetWordWrap(false);
  // Without wrapping only the hard break splits the text.
  EXPECT_EQ(memo->Lines()->Count(), 2);
}

// Like the desktop's other editors, the caret stops blinking (stays shown) after ten seconds
// without a key or a click, and blinks again at the next one.
TEST_F(MemoTest, TheCaretRestsAfterTenQuietSecondsAndBlinksAgainAtAKey) {
  type("ab");
  // Hiding the caret for the grab gives a reference frame; any later frame equal to it had the
  // caret off.
  HideCaret(memo.get());
  const QImage hidden = w->grab().toImage();
  ShowCaret(memo.get());
  // Whether the caret was seen shown, and hidden, over two blink periods.
  auto watch = [&] {
    // first is set when a frame with the caret shown is seen, second when a frame with it hidden
    // is seen.
    std::pair<bool, bool> seen{false, false};
    for (int i = 0; i < 30; ++i) {
      (w->grab().toImage() == hidden ? seen.second : seen.first) = true;
      QTest::qWait(50);
    }
    return seen;
  };
  EXPECT_EQ(watch(), std::make_pair(true, true)) << "blinks while typing";
  // RestAfter is converted to milliseconds for qWait.
  QTest::qWait(static_cast<int>(std::chrono::milliseconds(TMemoCaret::RestAfter).count()));
  EXPECT_EQ(watch(), std::make_pair(true, false)) << "rests, shown";
  // Shift types nothing but still counts as a key, so the caret blinks again with the text
  // unchanged.
  key(Qt::Key_Shift);
  EXPECT_EQ(watch(), std::make_pair(true, true)) << "blinks again after a key";
}

TEST_F(MemoTest, InputMethodPreeditAndCommit) {
  // The widget must take input-method events, or the pre-edit and commit events below would not
  // reach the memo.
  EXPECT_TRUE(w->testAttribute(Qt::WA_InputMethodEnabled));
  type("ab");
  key(Qt::Key_Left);
  // The caret is hidden so that any change in the picture comes from the pre-edit text alone.
  HideCaret(memo.get());
  const QImage before = w->grab().toImage();
  QInputMethodEvent pre(QString::fromUtf8("\xE3\x81\x8B\xE3\x82\x93"), {});
  QApplication::sendEvent(w, &pre);
  EXPECT_EQ(memo->Text(), "ab");  // pre-edit text is shown, not inserted
  EXPECT_FALSE(w->grab().toImage() == before);
  const TPoint caret = memo->PosFromChar(1);
  const QRect r = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The caret after one Left sits at character 1; the rectangle given to the input method lies
  // right of it, past the pre-edit text.
  EXPECT_GT(r.left(), caret.X);  // the candidate window opens after the pre-edit text
  EXPECT_EQ(r.height(), memo->LineHeight());
  // Surrounding text and cursor position leave out the pre-edit text: "ab" with the cursor at 1.
  EXPECT_EQ(w->inputMethodQuery(Qt::ImSurroundingText).toString(), "ab");
  EXPECT_EQ(w->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
  EXPECT_TRUE(w->inputMethodQuery(Qt::ImEnabled).toBool());
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\xE6\x84\x9F"));
  QApplication::sendEvent(w, &commit);
  // The commit puts a three-byte character in at position 1, so the caret moves to 1 + 3 = 4.
  EXPECT_EQ(memo->Text(), "a\xE6\x84\x9F" "b");
  EXPECT_EQ(memo->SelStart(), 4);
  EXPECT_EQ(w->grab().toImage() == before, false);
  ShowCaret(memo.get());
}

TEST_F(MemoTest, CharactersTheCodePageCannotHoldBecomeQuestionMarks) {
  // Typed text is turned into bytes of the current code page, here Shift-JIS.
  SetSystemCodePage(CP_SHIFTJIS);
  type("\xE3\x81\x82\xED\x95\x9C");  // a hiragana letter, then a Hangul syllable
  // The hiragana letter becomes two Shift-JIS bytes; the Hangul syllable has no Shift-JIS form and
  // becomes '?'.
  EXPECT_EQ(memo->Text(), "\x82\xA0?");
  memo->SetText("x\x81");  // a lone lead byte stays as it is
  EXPECT_EQ(memo->Text(), "x\x81");
  // The caret at 2 is the end of the text; one Backspace takes the lone lead byte, as one
  // character.
  memo->SetSelStart(2);
  key(Qt::Key_Backspace);
  EXPECT_EQ(memo->Text(), "x");
}

// A descendant that sees messages and handlers the way a colouring memo does.
class TSpyMemo : public TMemo {
 public:
  using TMemo::TMemo;
  // Entries are kept in the order the messages and handlers arrive; the tests read the last one
  // and count kinds.
  std::vector<std::string> Log;

 protected:
  void Dispatch(TMessage& M) override {
    // The base runs first, so the log shows the state after the control acted: the first visible
    // line already moved, the client width already new.
    TMemo::Dispatch(M);
    if (M.Msg == WM_VSCROLL) Log.push_back("vscroll " + std::to_string(FirstVisibleLine()));
    if (M.Msg == WM_SIZE) Log.push_back("size " + std::to_string(ClientWidth()));
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    // Collapse a selection to its upper end before a plain navigation key acts.
    if (SelLength() > 0 && Shift == 0 && Key >= VK_PRIOR && Key <= VK_DOWN) {
      // The caret goes to the end of the selection, e.g. 10 + 5 = 15.
      const Integer p = SelStart() + SelLength();
      SetSelLength(0);
      SetSelStart(p);
    }
    // Logged before the base call, so the entry shows the caret after the collapse and before the
    // key moves it.
    Log.push_back("keydown " + std::to_string(Key) + " at " + std::to_string(SelStart()));
    TMemo::KeyDown(Key, Shift);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    // Logged before the base call, yet the test sees the clicked position, so the control has
    // already moved the caret when MouseDown is called.
    Log.push_back("mousedown " + std::to_string(Shift) + " caret " + std::to_string(SelStart()));
    TMemo::MouseDown(Button, Shift, X, Y);
  }
};

TEST(MemoMessages, ScrollingReachesTheWindowProcedureAfterTheControlScrolled) {
  SetSystemCodePage(CP_UTF8);
  TSpyMemo memo(nullptr);
  memo.Font()->SetName("FixedSys");
  memo.Font()->SetHeight(-16);
  memo.SetScrollBars(ssVertical);
  memo.SetBounds(0, 0, 300, 200);
  auto* w = static_cast<QAbstractScrollArea*>(memo.Window());
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->setFocus();
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  memo.SetText(text);
  const int vis = memo.VisibleLineCount();
  // More than 3 visible lines keep the 3-line wheel step and the later steps clear of the bottom.
  ASSERT_GT(vis, 3);

  struct Case {
    const char* What;
    std::function<void()> Act;
    int First;
  } cases[] = {
      {"wheel",
       [&] {
         QWheelEvent wheel(QPointF(50, 50), w->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(w->viewport(), &wheel);
       },
       3},
      {"scroll bar", [&] { w->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, 4},
      {"ctrl+end", [&] { QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier); }, 101 - vis},
      {"scroll caret", [&] { memo.SetSelStart(memo.LineIndex(10)); memo.Perform(EM_SCROLLCARET); }, 10},
      {"message", [&] { memo.Perform(WM_VSCROLL, SB_LINEDOWN); }, 11},
  };
  for (const Case& c : cases) {
    memo.Log.clear();
    c.Act();
    ASSERT_FALSE(memo.Log.empty()) << c.What;
    EXPECT_EQ(memo.Log.back(), "vscroll " + std::to_string(c.First)) << c.What;
    // Each action must produce exactly one WM_VSCROLL.
    EXPECT_EQ(std::count_if(memo.Log.begin(), memo.Log.end(), [](auto& s) { return s.rfind("vscroll", 0) == 0; }), 1) << c.What;
    // Whole lines: the first visible line starts at the top edge.
    EXPECT_EQ(memo.PosFromChar(memo.LineIndex(memo.FirstVisibleLine())).Y, 0) << c.What;
  }
  memo.Log.clear();
  // The bounds and the widget are both resized, and processEvents lets the resulting WM_SIZE be
  // dispatched.
  memo.SetBounds(0, 0, 250, 200);
  w->resize(250, 200);
  QApplication::processEvents();
  ASSERT_FALSE(memo.Log.empty());
  EXPECT_EQ(memo.Log.back().rfind("size", 0), 0u);
}

TEST(MemoMessages, WithoutWordWrapTheViewScrollsSideways) {
  SetSystemCodePage(CP_UTF8);
  TSpyMemo memo(nullptr);
  memo.SetScrollBars(ssBoth);
  memo.SetWordWrap(false);
  memo.SetBounds(0, 0, 200, 120);
  auto* w = static_cast<QAbstractScrollArea*>(memo.Window());
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->setFocus();
  memo.SetText(std::string(300, 'x') + "\r\nshort");
  EXPECT_EQ(memo.Lines()->Count(), 2);
  int hscrolls = 0;
  // The old procedure runs first, so only WM_HSCROLL messages that went through it are counted.
  memo.WindowProc = [&, old = memo.WindowProc](TMessage& M) {
    old(M);
    if (M.Msg == WM_HSCROLL) ++hscrolls;
  };
  // End moves to byte 300, the end of the long first line, scrolling the view right once.
  QTest::keyClick(w, Qt::Key_End);
  EXPECT_EQ(memo.SelStart(), 300);
  EXPECT_EQ(hscrolls, 1);
  EXPECT_GT(w->horizontalScrollBar()->value(), 0);
  const TPoint p = memo.PosFromChar(299);
  EXPECT_GT(p.X, 0);
  EXPECT_LT(p.X, memo.ClientWidth());
  QTest::keyClick(w, Qt::Key_Home);
  // After Home, character 0 and character 302, the first of "short" after the CR LF at 300 and
  // 301, share an X, so the view is back at the left.
  EXPECT_EQ(memo.PosFromChar(0).X, memo.PosFromChar(302).X);
  EXPECT_EQ(hscrolls, 2);
}

TEST(MemoMessages, HandlersSeeKeysBeforeAndClicksAfterTheControl) {
  SetSystemCodePage(CP_UTF8);
  TSpyMemo memo(nullptr);
  memo.SetBounds(0, 0, 300, 200);
  auto* w = static_cast<QAbstractScrollArea*>(memo.Window());
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->setFocus();
  memo.SetText("0123456789abcdefghij");
  // The selection covers bytes 10 to 14; its end is 15.
  memo.SetSelStart(10);
  memo.SetSelLength(5);
  QTest::keyClick(w, Qt::Key_Left);
  // 37 is VK_LEFT; the logged caret 15 is the collapse done by the handler.
  EXPECT_EQ(memo.Log.back(), "keydown 37 at 15");
  EXPECT_EQ(memo.SelStart(), 14);  // collapsed to 15, then one to the left
  EXPECT_EQ(memo.SelLength(), 0);
  const TPoint p = memo.PosFromChar(3);
  QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(p.X + 1, p.Y + 2));
  // The shift state given to MouseDown includes the pressed left button.
  EXPECT_EQ(memo.Log.back(), "mousedown " + std::to_string(ssLeft) + " caret 3");
}

TEST_F(MemoTest, SettingTextEndsAtNulAndSameTextChangesNothing) {
  // The 7-byte string holds a NUL at 3; only "abc" is taken, and one change is reported.
  memo->SetText(AnsiString("abc\0def", 7));
  EXPECT_EQ(memo->Text(), "abc");
  EXPECT_EQ(changes, 1);
  type("x");
  EXPECT_TRUE(memo->Modified());
  const AnsiString now = memo->Text();
  // Setting the text it already holds raises no OnChange, so changes stays at 2: one from SetText,
  // one from typing.
  memo->SetText(now);  // the same text: no change, the modified flag stays
  EXPECT_TRUE(memo->Modified());
  EXPECT_EQ(changes, 2);
  char buf[3];
  // With a 3-byte buffer WM_GETTEXT copies 2 bytes and a terminator and returns 2; "x" went in at
  // caret 0, so the text is "xabc", length 4.
  EXPECT_EQ(memo->Perform(WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 2);
  EXPECT_STREQ(buf, "xa");
  EXPECT_EQ(memo->Perform(WM_GETTEXTLENGTH), 4);
}

TEST_F(MemoTest, ATextHandedOverEditsAndUndoesAsACopiedOne) {
  // The memo edits in the caller's storage: without room behind the bytes, and with some.
  for (const std::size_t spare : {std::size_t(0), std::size_t(100000)}) {
    AnsiString text;
    // About 150000 bytes of numbered lines.
    for (int i = 0; text.size() < 150000; ++i) text += "line " + std::to_string(i) + "\r\n";
    text.shrink_to_fit();
    // shrink_to_fit then reserve sets the capacity: spare 0 leaves no room behind the bytes,
    // 100000 leaves plenty.
    text.reserve(text.size() + spare);
    const AnsiString copy = text;
    memo->SetText(std::move(text));
    ASSERT_EQ(memo->Text(), copy);
    // The start of the line that holds the middle byte, so the edit falls on a line boundary.
    const Integer middle = memo->LineIndex(memo->LineFromChar(memo->GetTextLen() / 2));
    memo->SetSelStart(middle);
    type("ab");
    // "ab" minus one Backspace leaves "a" at middle; Ctrl+End then "z" appends at the very end.
    key(Qt::Key_Backspace);
    key(Qt::Key_End, Qt::ControlModifier);
    type("z");
    AnsiString expected = copy;
    expected.insert(static_cast<std::size_t>(middle), "a");
    EXPECT_EQ(memo->Text(), expected + "z");
    while (memo->CanUndo()) memo->Undo();
    EXPECT_EQ(memo->Text(), copy);
  }
}

TEST_F(MemoTest, TabTypesATabOnlyWhenWanted) {
  key(Qt::Key_Tab);
  EXPECT_EQ(memo->Text(), "");
  memo->SetWantTabs(true);
  // Focus is set again so that the second Tab reaches the memo.
  w->setFocus();
  key(Qt::Key_Tab);
  EXPECT_EQ(memo->Text(), "\t");
}

TEST_F(MemoTest, MouseDragAndDoubleClickSelect) {
  memo->SetText("alpha beta gamma");
  // Screen positions of the starts of "beta" (6) and "gamma" (11).
  const TPoint b = memo->PosFromChar(6), g = memo->PosFromChar(11);
  auto* vp = static_cast<QAbstractScrollArea*>(w)->viewport();
  // A double click selects the word together with its trailing space.
  QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(b.X + 3, b.Y + 3));
  EXPECT_EQ(memo->SelText(), "beta ");
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(b.X + 1, b.Y + 3));
  QTest::mouseMove(vp, QPoint(g.X + 1, g.Y + 3));
  // A move event with the left button held, sent directly, drags from 6 to 11, which is again
  // "beta ".
  QMouseEvent move(QEvent::MouseMove, QPointF(g.X + 1, g.Y + 3), vp->mapToGlobal(QPointF(g.X + 1, g.Y + 3)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(g.X + 1, g.Y + 3));
  EXPECT_EQ(memo->SelText(), "beta ");
  // Shift+click at character 15 extends the selection from 6 to 15: "beta gamm".
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, QPoint(memo->PosFromChar(15).X + 1, b.Y + 3));
  EXPECT_EQ(memo->SelText(), "beta gamm");
}

TEST_F(MemoTest, LinesAsAStringList) {
  TStrings* lines = memo->Lines();
  lines->Add("one");
  lines->Add("two");
  // Add ends each line with CR LF.
  EXPECT_EQ(memo->Text(), "one\r\ntwo\r\n");
  lines->Insert(1, "mid");
  lines->Put(0, "ONE");
  // After Insert and Put the lines are ONE, mid, two; Delete(2) removes "two".
  lines->Delete(2);
  EXPECT_EQ(memo->Text(), "ONE\r\nmid\r\n");
  TStringList list;
  list.Add("x");
  list.Add("");
  list.Add("z");
  lines->Assign(&list);
  EXPECT_EQ(memo->Text(), "x\r\n\r\nz\r\n");
  EXPECT_EQ(lines->Count(), 3);
  // Assigning through Lines does not set Modified.
  EXPECT_FALSE(memo->Modified());
  TStringList copy;
  copy.Assign(lines);
  EXPECT_EQ(copy.Text(), "x\r\n\r\nz\r\n");
  memo->SetText("no break at the end");
  lines->Add("next");
  // Adding after text without a final break puts the break before the new line and none after it.
  EXPECT_EQ(memo->Text(), "no break at the end\r\nnext");
  EXPECT_THROW(lines->Get(5), EListError);
  memo->SetText("a\r\n");
  EXPECT_EQ(lines->Count(), 1);
  // Index 1 is the empty line after the final break and reads as "", while index 5 above throws.
  EXPECT_EQ(lines->Get(1), "");  // the line a click below the text reports
}

TEST_F(MemoTest, ContextMenuOffersTheEditCommands) {
  memo->SetText("abc");
  auto* vp = static_cast<QAbstractScrollArea*>(w)->viewport();
  // The context menu event goes to the viewport and the menu opens as the active popup.
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), vp->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(vp, &ev);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* all = nullptr;
  // The select-all command is picked by the start of its label; triggering it selects all 3 bytes.
  for (QAction* a : menu->actions())
    if (a->text().startsWith(QString::fromUtf8("\xE3\x81\x99\xE3\x81\xB9\xE3\x81\xA6"))) all = a;
  ASSERT_NE(all, nullptr);
  all->trigger();
  menu->close();
  EXPECT_EQ(memo->SelLength(), 3);
}

TEST_F(MemoTest, TheTextAreaShowsTheControlsCursor) {
  auto* vp = static_cast<QAbstractScrollArea*>(w)->viewport();
  EXPECT_EQ(vp->cursor().shape(), Qt::IBeamCursor);
  memo->SetCursor(crHandPoint);
  EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
  // crDefault brings back the I-beam, not an arrow.
  memo->SetCursor(crDefault);
  EXPECT_EQ(vp->cursor().shape(), Qt::IBeamCursor);
}

TEST(MemoLimits, TooLargeATextRaisesAndChangesNothing) {
  SetSystemCodePage(CP_UTF8);
  TMemo memo(nullptr);
  memo.SetText("kept");
  // One byte more than MaxMemoText; SetText throws EOutOfResources and the old text stays.
  AnsiString huge(static_cast<std::size_t>(MaxMemoText) + 1, 'x');
  EXPECT_THROW(memo.SetText(huge), EOutOfResources);
  EXPECT_EQ(memo.Text(), "kept");
}

}  // namespace
