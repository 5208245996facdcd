// The edit control at its edges: characters outside the basic plane, the view after edits near
// the end of the text, the sideways scroll range, and bytes that pass through the clipboard.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "MemoOnScreen.h"
#include "Waiting.h"
#include "graphics/GlyphFace.h"
#include "memo/Memo.h"
#include "memo/MemoLayout.h"
#include "system/CodePage.h"

namespace {

class MemoEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    memo = std::make_unique<TMemo>(nullptr);
    memo->SetScrollBars(ssBoth);
    ASSERT_TRUE(ShowForTyping(*memo));
    w = static_cast<QAbstractScrollArea*>(memo->Window());
  }
  void TearDown() override { SetSystemCodePage(CP_UTF8); }
  void wheel(int Delta) {
    QWheelEvent e(QPointF(50, 50), w->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, Delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->viewport(), &e);
  }
  std::unique_ptr<TMemo> memo;
  QAbstractScrollArea* w = nullptr;
};

TEST_F(MemoEdges, AKeyThatTypesACharacterOutsideTheBasicPlaneTypesIt) {
  struct Case {
    int CodePage;
    const char* Typed;
    AnsiString Expected;
  } cases[] = {
      {CP_UTF8, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},    // an emoji
      {CP_UTF8, "\xF0\xA0\x80\x8B", "\xF0\xA0\x80\x8B"},    // a CJK extension B ideograph
      {CP_SHIFTJIS, "\xF0\x9F\x98\x80", "?"},               // one character the code page cannot hold
  };
  for (const Case& c : cases) {
    SetSystemCodePage(c.CodePage);
    memo->SetText("ab");
    memo->SetSelStart(1);
    const QString text = QString::fromUtf8(c.Typed);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(memo->Text(), "a" + c.Expected + "b") << c.Typed;
    EXPECT_EQ(memo->SelStart(), 1 + static_cast<Integer>(c.Expected.size())) << c.Typed;
  }
}

TEST_F(MemoEdges, DeletingTheEndOfTheTextKeepsTheViewOnTheText) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  memo->SetText(text);
  QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
  for (int i = 0; i < 8; ++i) QTest::keyClick(w, Qt::Key_Up, Qt::ShiftModifier);
  QTest::keyClick(w, Qt::Key_Delete);
  const int lastTop = memo->LineCount() - memo->VisibleLineCount();
  EXPECT_EQ(memo->FirstVisibleLine(), lastTop);
  EXPECT_EQ(w->verticalScrollBar()->value(), memo->FirstVisibleLine());
  // Scrolling down from the last page stays there; it never jumps back up.
  wheel(-120);
  EXPECT_EQ(memo->FirstVisibleLine(), lastTop);
  // Undo brings the lines back without moving the view off them.
  memo->Undo();
  EXPECT_EQ(w->verticalScrollBar()->value(), memo->FirstVisibleLine());
}

TEST_F(MemoEdges, WithoutWordWrapTheSidewaysRangeFollowsALineThatGrows) {
  memo->SetWordWrap(false);
  memo->SetText("abc\r\n");
  ASSERT_EQ(w->horizontalScrollBar()->maximum(), 0);
  // Text put in front of the caret's line pushes it past the right edge; the caret stays in view.
  QApplication::clipboard()->setText(QString(30, 'x'));
  memo->Perform(WM_PASTE);
  memo->SetSelStart(0);
  memo->Perform(WM_PASTE);
  ASSERT_GT(memo->PosFromChar(62).X, memo->ClientWidth());
  QScrollBar* h = w->horizontalScrollBar();
  EXPECT_GT(h->maximum(), 0);
  h->triggerAction(QAbstractSlider::SliderToMaximum);
  const Integer x = memo->PosFromChar(62).X;  // the line's last character, "c"
  EXPECT_GE(x, 0);
  EXPECT_LT(x, memo->ClientWidth());
}

TEST_F(MemoEdges, CutAndPasteInsideTheProgramKeepsEveryByte) {
  struct Case {
    int CodePage;
    AnsiString Moved;
  } cases[] = {
      {CP_UTF8, "a\xFF" "b\rc\nd\r\n\xE3\x81"},  // an invalid byte, lone CR and LF, a cut-off sequence
      {CP_SHIFTJIS, "\x95\x5C\x81" "x\xFD"},        // a kanji with '\\' as trail byte, a lone lead byte, an unused byte
  };
  for (const Case& c : cases) {
    SetSystemCodePage(c.CodePage);
    memo->SetText(c.Moved + "|rest");
    memo->Perform(EM_SETSEL, 0, static_cast<LPARAM>(c.Moved.size()));
    QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(memo->Text(), "|rest");
    QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "|rest" + c.Moved) << c.CodePage;
  }
  // Other programs see plain text with LF line breaks, and their text comes in with CR LF.
  SetSystemCodePage(CP_UTF8);
  memo->SetText("one\r\ntwo");
  memo->SelectAll();
  memo->Perform(WM_COPY);
  EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo");
  QApplication::clipboard()->setText("x\ny\rz");
  memo->Perform(WM_PASTE);
  EXPECT_EQ(memo->Text(), "x\r\ny\r\nz");
}

TEST_F(MemoEdges, AReadOnlyMemoTakesNoEditFromTheKeyboard) {
  QTest::keyClicks(w, "one two");
  memo->Perform(EM_SETSEL, 0, 3);
  QTest::keyClick(w, Qt::Key_Delete);  // an edit to undo, and one to redo
  memo->Undo();
  memo->SetReadOnly(true);
  memo->Perform(EM_SETSEL, 4, 7);
  QApplication::clipboard()->setText("pasted");
  struct Case {
    const char* What;
    std::function<void()> Act;
  } cases[] = {
      {"ctrl+z", [&] { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); }},
      {"ctrl+y", [&] { QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier); }},
      {"ctrl+shift+z", [&] { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
      {"ctrl+x", [&] { QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier); }},
      {"ctrl+v", [&] { QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier); }},
      {"typing", [&] { QTest::keyClicks(w, "ab"); }},
      {"enter", [&] { QTest::keyClick(w, Qt::Key_Return); }},
      {"backspace", [&] { QTest::keyClick(w, Qt::Key_Backspace); }},
      {"delete", [&] { QTest::keyClick(w, Qt::Key_Delete); }},
  };
  for (const Case& c : cases) {
    c.Act();
    EXPECT_EQ(memo->Text(), "one two") << c.What;
  }
  EXPECT_FALSE(w->inputMethodQuery(Qt::ImEnabled).toBool());
  // Reading still works: the selection is copied.
  QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "two");
}

TEST_F(MemoEdges, TheCaretOnAHalfShownBottomLineScrollsItIntoView) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  auto* vp = w->viewport();
  std::vector<std::string> log;
  const TWndMethod base = memo->WindowProc;
  memo->WindowProc = [&](TMessage& M) {
    base(M);
    if (M.Msg == WM_VSCROLL) log.push_back("vscroll " + std::to_string(memo->FirstVisibleLine()));
  };
  struct Case {
    const char* What;
    std::function<void(int Line, const TPoint& At)> Act;
    Integer Length;  // of the selection left on the half-shown line
  } cases[] = {
      {"click", [&](int, const TPoint& At) { QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(At.X + 1, At.Y + 2)); }, 0},
      {"double-click", [&](int, const TPoint& At) { QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(At.X + 1, At.Y + 2)); }, 5},
      {"down", [&](int Line, const TPoint&) {
         memo->SetSelStart(memo->LineIndex(Line - 1));
         QTest::keyClick(w, Qt::Key_Down);
       }, 0},
  };
  for (const Case& c : cases) {
    memo->SetText(text);
    memo->Perform(WM_VSCROLL, SB_LINEDOWN);
    const int first = memo->FirstVisibleLine();
    const int line = first + memo->VisibleLineCount();
    const TPoint at = memo->PosFromChar(memo->LineIndex(line));
    ASSERT_LT(at.Y, memo->ClientHeight()) << "the fixture needs a half-shown bottom line";
    ASSERT_GT(at.Y + memo->LineHeight(), memo->ClientHeight());
    log.clear();
    c.Act(line, at);
    EXPECT_EQ(memo->SelStart(), memo->LineIndex(line)) << c.What;
    EXPECT_EQ(memo->SelLength(), c.Length) << c.What;
    // Scrolled by whole lines until the caret's line shows in full, and the window procedure heard of it.
    EXPECT_EQ(memo->FirstVisibleLine(), first + 1) << c.What;
    EXPECT_LE(memo->PosFromChar(memo->SelStart()).Y + memo->LineHeight(), memo->ClientHeight()) << c.What;
    EXPECT_EQ(log, std::vector<std::string>{"vscroll " + std::to_string(first + 1)}) << c.What;
  }
}

TEST_F(MemoEdges, EndOnALineWithBlanksHangingAtTheWrapKeepsTheCaretInView) {
  memo->SetText("abc" + std::string(200, ' ') + "def");
  ASSERT_EQ(memo->LineIndex(1), 203) << "the blanks hang at the end of the first line";
  QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::keyClick(w, Qt::Key_End);
  // The offset is the line's end, as before; only where the caret shows is kept inside.
  EXPECT_EQ(memo->SelStart(), 203);
  EXPECT_EQ(memo->CaretPos().Y, 0);
  ASSERT_GT(memo->PosFromChar(202).X, memo->ClientWidth());
  const QRect caret = w->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-w->viewport()->pos());
  EXPECT_GE(caret.left(), 0);
  EXPECT_LE(caret.right(), w->viewport()->width() - 1);
  EXPECT_EQ(caret.top(), 0);
  // It is drawn there: on blanks only, the caret is the one dark stroke.
  const QImage shot = w->viewport()->grab().toImage();
  bool drawn = false;
  for (int x = std::max(0, caret.left()); x <= caret.right() && x < shot.width(); ++x)
    drawn = drawn || qGray(shot.pixel(x, caret.top() + caret.height() / 2)) < 100;
  EXPECT_TRUE(drawn);
}

TEST_F(MemoEdges, DoubleClickBelowTheTextSelectsNoLineBreak) {
  struct Case {
    AnsiString Text;
    Integer Start, Length;
  } cases[] = {
      {"abc\r\n", 5, 0},
      {"abc\n", 4, 0},
      {"abc\r\n\r\n", 7, 0},
      {"abc def", 4, 3},  // after the last word it takes that word, as before
  };
  for (const Case& c : cases) {
    memo->SetText(c.Text);
    QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_EQ(memo->SelStart(), c.Start) << c.Text;
    EXPECT_EQ(memo->SelLength(), c.Length) << c.Text;
  }
}

TEST_F(MemoEdges, UndoGivesBackASelectionTheWayItWasMade) {
  struct Case {
    const char* What;
    bool Backwards;
    std::function<void()> Edit;
  } cases[] = {
      {"typed over, made leftwards", true, [&] { QTest::keyClicks(w, "x"); }},
      {"deleted, made leftwards", true, [&] { QTest::keyClick(w, Qt::Key_Delete); }},
      {"cut, made leftwards", true, [&] { QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier); }},
      {"typed over, made rightwards", false, [&] { QTest::keyClicks(w, "x"); }},
  };
  for (const Case& c : cases) {
    memo->SetText("one two three");
    memo->SetSelStart(c.Backwards ? 7 : 4);
    for (int i = 0; i < 3; ++i) QTest::keyClick(w, c.Backwards ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
    c.Edit();
    ASSERT_NE(memo->Text(), "one two three") << c.What;
    // Undo, redo and undo again: "two" is selected and Shift+Left moves the caret's end.
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(memo->Text(), "one two three") << c.What;
    EXPECT_EQ(memo->SelText(), "two") << c.What;
    QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(memo->SelText(), c.Backwards ? " two" : "tw") << c.What;
  }
}

// A text of 6 MB, large enough that its rest is wrapped apart: words, tabs, wide characters and
// empty lines.
std::string LargeText() {
  std::string text;
  const char* words[] = {"wrap ", "me\r\n", "\xE6\x97\xA5\xE6\x9C\xAC ", "a\tb ", "long-word ", "\r\n\r\n"};
  for (unsigned i = 0; text.size() < (6u << 20); ++i) text += words[(i * 7 + i / 5) % std::size(words)];
  return text;
}

// Where each of the memo's lines starts.
std::vector<LRESULT> LineStartsOf(TMemo& m) {
  std::vector<LRESULT> starts;
  for (int l = 0; l < m.Lines()->Count(); ++l) starts.push_back(m.Perform(EM_LINEINDEX, static_cast<WPARAM>(l)));
  return starts;
}

// A large text is wrapped a few screens at once and the rest on a thread of its own: it shows and
// takes keys at once; Ctrl+End or the scroll bar sent to its end show the end at once, wrapped
// ahead of the rest, and keep it in view while the rest's lines come in above; once wrapped
// whole its lines are those of a text wrapped in one go, whatever was edited above the rest or
// in the end while the thread wrapped it.
TEST_F(MemoEdges, ALargeTextWrappedOnAThreadAgreesWithOneWrappedWhole) {
  const std::string text = LargeText();
  // The text wrapped whole: the caret in the middle of the rest needs every line before it.
  auto whole = [&](const std::string& t) {
    TMemo m(nullptr);
    m.SetScrollBars(ssBoth);
    EXPECT_TRUE(ShowForTyping(m));
    m.SetText(t);
    m.SetSelStart(m.GetTextLen() / 2);
    return LineStartsOf(m);
  };
  enum class How { InTheBackground, CtrlEnd, ScrollBarToItsEnd };
  struct Case {
    const char* name;
    How how;
  } cases[] = {{"in the background", How::InTheBackground},
               {"Ctrl+End and typing there", How::CtrlEnd},
               {"the scroll bar to its end", How::ScrollBarToItsEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo->SetText(text);
    const int first = memo->Lines()->Count();
    // Typed at the top, on the first screen, while the rest is not wrapped yet.
    QTest::keyClicks(w, "typed at once ");
    QTest::keyClick(w, Qt::Key_Return);
    Integer topStart = -1;
    if (c.how != How::InTheBackground) {
      if (c.how == How::ScrollBarToItsEnd) {
        w->verticalScrollBar()->setValue(w->verticalScrollBar()->maximum());
      } else {
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w, " end");
      }
      // The end of the text is in view on a line of its own (not on one standing for the text
      // not wrapped yet), and the first line shown starts where its text does.
      const Integer len = memo->GetTextLen();
      const TPoint end = memo->PosFromChar(len - 1);
      EXPECT_GE(end.Y, 0);
      EXPECT_LT(end.Y, memo->ClientHeight());
      EXPECT_GT(memo->LineIndex(memo->LineFromChar(len - 1)), len - 200);
      topStart = memo->LineIndex(memo->FirstVisibleLine());
      EXPECT_EQ(memo->LineFromChar(topStart), memo->FirstVisibleLine());
    } else {
      // More typed at the top while the thread goes on: its lines move down with the text.
      for (int i = 0; i < 5; ++i) {
        QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(w, "x\ty ");
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
      }
      QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
      QTest::keyClick(w, Qt::Key_Delete);
    }
    const std::vector<LRESULT> expected = whole(memo->Text());
    ASSERT_TRUE(WaitFor([&] { return LineStartsOf(*memo) == expected; }));
    EXPECT_LT(first, static_cast<int>(expected.size()) / 2) << "the whole text was wrapped at once";
    // The view kept its text while the rest's lines came in above it.
    if (topStart >= 0) {
      EXPECT_EQ(memo->LineIndex(memo->FirstVisibleLine()), topStart);
    }
    EXPECT_NE(memo->Text().find("typed at once \r"), std::string::npos);
  }
}

// An edit that deletes all of a large text's rest while it is still being wrapped (select all and
// delete or type over it; a selection from above the rest into the end wrapped ahead) drops its
// wrap instead of finishing it: the lines are at once those of the new text wrapped whole, and
// the view and the scroll bar stand on them.
TEST_F(MemoEdges, AnEditOverTheWholeRestNotWrappedYetLeavesTheLinesOfTheNewText) {
  const std::string text = LargeText();
  // Line starts near the top and inside the end wrapped ahead.
  const std::size_t from = text.find("\r\n", 1000) + 2, to = text.rfind("\r\n", text.size() - 3000) + 2;
  struct Case {
    const char* What;
    std::function<void()> Edit;
    std::string Left;  // the text after the edit
  } cases[] = {
      {"select all, delete", [&] { QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); QTest::keyClick(w, Qt::Key_Delete); }, ""},
      {"select all, typed over", [&] { QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); QTest::keyClicks(w, "new text"); },
       "new text"},
      {"from above the rest into the end, typed over", [&] {
         QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
         memo->Perform(EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
         QTest::keyClicks(w, "x");
       }, text.substr(0, from) + "x" + text.substr(to)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    memo->SetText(text);
    // The last line stands for megabytes of text not wrapped yet.
    const LRESULT rest = memo->Perform(EM_LINEINDEX, static_cast<WPARAM>(memo->Lines()->Count() - 1));
    ASSERT_LT(rest, static_cast<LRESULT>(text.size()) - (1 << 20)) << "the fixture needs a rest left to wrap";
    c.Edit();
    ASSERT_TRUE(memo->Text() == c.Left);
    TMemo m(nullptr);
    m.SetScrollBars(ssBoth);
    ASSERT_TRUE(ShowForTyping(m));
    m.SetText(c.Left);
    EXPECT_EQ(LineStartsOf(*memo), LineStartsOf(m));
    // The caret after the new text is in view, and the bar says where the view is.
    const int caretLine = static_cast<int>(memo->LineFromChar(memo->SelStart()));
    EXPECT_GE(caretLine, memo->FirstVisibleLine());
    EXPECT_LT(caretLine, memo->FirstVisibleLine() + memo->VisibleLineCount());
    EXPECT_EQ(w->verticalScrollBar()->value(), memo->FirstVisibleLine());
  }
}

// While a large text's rest is still being wrapped, the vertical bar counts its lines too, guessed
// from the lines wrapped so far: its range is about that of the text wrapped whole. The thumb
// taken into the part not wrapped yet shows the wrapped text beside it without waiting, and
// stays under the pointer while the lines come in; let go, the bar stands on the view.
TEST_F(MemoEdges, TheScrollBarOfALargeTextCountsTheLinesNotWrappedYet) {
  const std::string text = LargeText();
  TMemo m(nullptr);
  m.SetScrollBars(ssBoth);
  ASSERT_TRUE(ShowForTyping(m));
  m.SetText(text);
  m.SetSelStart(m.GetTextLen() / 2);  // needs every line before it
  const int whole = m.Lines()->Count();
  // The whole text's bar.
  const int wholeMax = static_cast<QAbstractScrollArea*>(m.Window())->verticalScrollBar()->maximum();
  memo->SetText(text);
  ASSERT_LT(memo->Lines()->Count(), whole / 2) << "the fixture needs a rest left to wrap";
  QScrollBar* bar = w->verticalScrollBar();
  const int vis = static_cast<int>(memo->VisibleLineCount());
  EXPECT_NEAR(bar->maximum(), wholeMax, wholeMax / 20);
  // Held in the middle, the thumb stays where it is put; the view shows the lines above the rest.
  bar->setSliderDown(true);
  // Just above the line standing for the rest: the lines above it, the rest not waited for.
  const int wrapped = memo->Lines()->Count();
  bar->setValue(wrapped - 2);
  EXPECT_LT(memo->FirstVisibleLine() + vis, wrapped - 1);
  EXPECT_EQ(memo->Lines()->Count(), wrapped);
  const int held = bar->maximum() / 2;
  bar->setValue(held);
  EXPECT_GT(memo->FirstVisibleLine(), 0);
  EXPECT_LT(memo->FirstVisibleLine() + vis, memo->Lines()->Count() - 1);
  ASSERT_TRUE(WaitFor([&] { return memo->Lines()->Count() == whole; }));
  EXPECT_EQ(bar->value(), held);
  bar->setSliderDown(false);
  EXPECT_EQ(bar->maximum(), wholeMax);
  EXPECT_EQ(bar->value(), memo->FirstVisibleLine());
}

// The rest wrapped on a thread while the text above it is edited, finished after those edits
// (out of the order of the text), or finished at once with the window's thread wrapping its
// second half (which may end before the first): its lines are those of one wrap of the final
// text. An edit whose rewrap reaches the rest, or one inside the rest, sends the thread away and
// the rest is wrapped anew from there. The end wrapped ahead of the rest (on the thread or in
// slices) holds the last lines of one whole wrap at once, keeps them through edits in it and
// above the rest, and the rest's lines, coming in before them in either order, join them.
TEST(MemoLayoutEdges, TheRestWrappedOnAThreadAgreesWithOneWholeWrapAfterEdits) {
  QFont font("monospace");
  font.setPixelSize(12);
  TGlyphFace face(font);
  const int cell = face.Advance(U'x');
  const char* words[] = {"wrap ", "me\r\n", "\xE6\x97\xA5\xE6\x9C\xAC ", "a\tb ", "long-word ",
                         "\xCE\xB1\xCE\xB2 ", "\xF0\x9F\x98\x80 ", "\n\n"};
  std::string text;
  for (unsigned i = 0; text.size() < (12u << 20); ++i) text += words[(i * 7 + i / 5) % std::size(words)];
  auto startsOf = [&](const TMemoLayout& Layout, int From = 0) {
    std::vector<Integer> starts;
    for (int l = From; l < Layout.LineCount(); ++l) starts.push_back(Layout.LineStart(l));
    return starts;
  };
  // OverTheRest: one edit from above the rest to past it (into the end's lines, or to the text's
  // end): the rest goes whole, and its wrap is dropped, not waited for.
  enum class Where { Nowhere, Top, BeforeTheRest, InTheRest, InTheEnd, OverTheRest };
  const struct {
    const char* Name;
    Where At;
    bool EndAhead;
    bool Aside;  // the rest on a thread, else in slices
  } cases[] = {{"finished at once", Where::Nowhere, false, true},
               {"edits at the top", Where::Top, false, true},
               {"an edit just before the rest", Where::BeforeTheRest, false, true},
               {"an edit in the rest", Where::InTheRest, false, true},
               {"the end ahead, finished at once", Where::Nowhere, true, true},
               {"the end ahead, edits at the top", Where::Top, true, true},
               {"the end ahead, an edit just before the rest", Where::BeforeTheRest, true, true},
               {"the end ahead, edits in it", Where::InTheEnd, true, true},
               {"the end ahead, an edit in the rest", Where::InTheRest, true, true},
               {"the end ahead of slices, edits in it", Where::InTheEnd, true, false},
               {"the rest deleted whole", Where::OverTheRest, false, true},
               {"the rest deleted whole from slices", Where::OverTheRest, false, false},
               {"the end ahead, the rest deleted into it", Where::OverTheRest, true, true},
               {"the end ahead of slices, the rest typed over into it", Where::OverTheRest, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoBuffer buffer;
    buffer.Assign(text.data(), text.size());
    TMemoLayout layout;
    layout.Reset(buffer, &face, cell * 30, 1 << 16);
    std::atomic<int> wakes{0};
    if (c.Aside) {
      ASSERT_TRUE(layout.WrapAside(buffer, [&] { ++wakes; }));
    }
    if (c.EndAhead) {
      // Wrapped ahead, and once more as the view would go up from there.
      ASSERT_TRUE(layout.WrapEnd(buffer));
      const Integer first = layout.EndAt();
      ASSERT_TRUE(layout.WrapEnd(buffer));
      ASSERT_LT(layout.EndAt(), first);
      ASSERT_GT(layout.EndAt(), layout.Pending());
      ASSERT_EQ(layout.LineFromChar(layout.EndAt()), layout.PendingLine() + 1);
      ASSERT_EQ(layout.LineFromChar(buffer.Length()), layout.LineCount() - 1);
    }
    if (c.At == Where::OverTheRest) {
      // From inside the line before the rest's to inside the end's lines, or to the text's end.
      const Integer from = layout.LineStart(std::max(0, layout.PendingLine() - 1)) + 3;
      const Integer to = c.EndAhead ? layout.EndAt() + 5000 : buffer.Length();
      const std::string typed = c.Aside ? "" : "typed over";
      ASSERT_TRUE(layout.DeletesRest(from, to - from));
      buffer.Replace(from, to - from, typed.data(), typed.size());
      layout.Edit(buffer, from, to - from, static_cast<Integer>(typed.size()));
      EXPECT_TRUE(layout.Complete());
      EXPECT_FALSE(layout.WrappingAside());
    }
    for (int i = 0; i < 20 && c.At != Where::Nowhere && c.At != Where::OverTheRest; ++i) {
      Integer at = 3 * i;
      if (c.At == Where::BeforeTheRest) at = layout.LineStart(std::max(0, layout.PendingLine() - 1)) + 1;
      if (c.At == Where::InTheRest) at = layout.Pending() + 100;
      if (c.At == Where::InTheEnd) at = i % 3 == 0 ? layout.EndAt() : buffer.Length() - 1000 * i;
      const bool insert = i % 2 == 0;
      if (insert) buffer.Replace(at, 0, "typed ", 6);
      else buffer.Replace(at, 2, "", 0);
      layout.Edit(buffer, at, insert ? 0 : 2, insert ? 6 : 0);
      layout.Take(buffer);
    }
    TMemoLayout whole;
    whole.Reset(buffer, &face, cell * 30);
    if (layout.EndAt() >= 0) {
      // The end's lines, numbered after the one line of the rest, are the whole wrap's last lines.
      const std::vector<Integer> end = startsOf(layout, layout.PendingLine() + 1), all = startsOf(whole);
      ASSERT_LT(end.size(), all.size());
      EXPECT_TRUE(std::equal(end.begin(), end.end(), all.end() - static_cast<std::ptrdiff_t>(end.size())));
    }
    // An edit in the rest drops the end wrapped ahead (one just before it may reach the rest too).
    if (c.At != Where::BeforeTheRest) {
      EXPECT_EQ(layout.EndAt() >= 0, c.EndAhead && c.At != Where::InTheRest && c.At != Where::OverTheRest);
    }
    while (!layout.Extend(buffer, c.Aside ? MaxMemoText : (1 << 20))) {
    }
    ASSERT_TRUE(layout.Complete());
    EXPECT_EQ(layout.EndAt(), -1);
    EXPECT_TRUE(startsOf(layout) == startsOf(whole));
  }
}

// An edit in the text not wrapped yet can pull a word up onto the last wrapped line: the break
// before it must move as in a text wrapped whole.
TEST(MemoLayoutEdges, AnEditJustPastTheWrappedPartRewrapsTheLineBeforeIt) {
  QFont font("monospace");
  font.setPixelSize(12);
  TGlyphFace face(font);
  const int cell = face.Advance(U'x');
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "aaaa bbbbbbbb ";
  TMemoBuffer buffer;
  buffer.Assign(text.data(), text.size());
  auto startsOf = [&](const TMemoLayout& Layout) {
    std::vector<Integer> starts;
    for (int l = 0; l < Layout.LineCount(); ++l) starts.push_back(Layout.LineStart(l));
    return starts;
  };
  // Ten cells to a line: "aaaa " stays, "bbbbbbbb" goes to the next line.
  TMemoLayout sliced;
  sliced.Reset(buffer, &face, cell * 10, 200);
  ASSERT_FALSE(sliced.Complete());
  const Integer pending = sliced.Pending();
  ASSERT_EQ(buffer.ByteAt(pending), 'b');
  // Four of the first unwrapped word's eight letters go: "bbbb" fits beside "aaaa " now.
  buffer.Replace(pending + 1, 4, "", 0);
  sliced.Edit(buffer, pending + 1, 4, 0);
  sliced.Extend(buffer, MaxMemoText);
  TMemoLayout whole;
  whole.Reset(buffer, &face, cell * 10);
  EXPECT_TRUE(startsOf(sliced) == startsOf(whole));
}

}  // namespace
