// The memo as assistive technology sees it, in process on the offscreen platform: its accessible
// interface read and driven directly. The events it sends are checked over the real bus
// (memo_atspi).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "MemoOnScreen.h"
#include "memo/Memo.h"
#include "system/CodePage.h"

namespace {

// Two display lines of about fourteen characters wrap "alpha beta gamma delta" after "beta ".
const char* const Sample = "alpha beta gamma delta\r\n\xE3\x81\x8B\xE3\x81\xAA\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80x";
const QString SampleText = QString::fromUtf8(Sample);

// Each test gets a fresh memo shown on screen and its accessible interfaces fetched once in SetUp;
// every test reads and drives them, and counts the memo's change events.
class MemoAccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The memo's text is held in bytes of the system code page, and the interface reports
    // characters, so every offset below depends on this being UTF-8.
    SetSystemCodePage(CP_UTF8);
    memo = std::make_unique<TMemo>(nullptr);
    ASSERT_TRUE(ShowForTyping(*memo));
    w = memo->Window();
    // Counts every OnChange so that a later test can check that each interface edit raises exactly
    // one.
    memo->OnChange = [this](TObject*) { ++changes; };
    // Qt caches and owns accessible interfaces, so the test keeps raw pointers and never deletes
    // them.
    iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(iface, nullptr);
    text = iface->textInterface();
    edit = iface->editableTextInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(edit, nullptr);
  }
  // Narrows the memo until its text area holds Chars characters of its font.
  void WrapAt(int Chars) {
    const int advance = QFontMetrics(w->font()).horizontalAdvance(QString(Chars, QChar('m')));
    // Outer width minus client width is what the frame and any scroll bar take, so only the text
    // area is set to the wanted width.
    memo->SetWidth(memo->Width() - memo->ClientWidth() + advance + 4);
    // Lets the resize and the rewrap it causes take place before the lines are read.
    QApplication::processEvents();
  }
  std::unique_ptr<TMemo> memo;
  QWidget* w = nullptr;
  QAccessibleInterface* iface = nullptr;
  QAccessibleTextInterface* text = nullptr;
  QAccessibleEditableTextInterface* edit = nullptr;
  int changes = 0;
};

TEST_F(MemoAccessibleTest, IsAMultiLineEditableTextInCharacters) {
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_TRUE(iface->state().multiLine);
  EXPECT_TRUE(iface->state().editable);
  EXPECT_TRUE(iface->state().focused);
  memo->SetText(Sample);
  // Offsets count characters, not UTF-16 units: the 22 letters and blanks plus CR LF end at 24,
  // and the last line adds five characters, a character taken as a surrogate pair in UTF-16, and
  // "x", giving 31 even though SampleText holds 32 units.
  EXPECT_EQ(text->characterCount(), 31);
  EXPECT_EQ(text->text(0, text->characterCount()), SampleText);
  EXPECT_EQ(text->text(24, 30), QString::fromUtf8("\xE3\x81\x8B\xE3\x81\xAA\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80"));
  EXPECT_EQ(iface->text(QAccessible::Value), SampleText);
  memo->SetSelStart(27);  // bytes: after the first letter of "かな"
  EXPECT_EQ(text->cursorPosition(), 25);
  // From byte 24 onward each letter of the second line takes three bytes, so six bytes from byte
  // 24 span characters 24 to 26.
  memo->SetSelStart(24);
  memo->SetSelLength(6);
  EXPECT_EQ(text->selectionCount(), 1);
  int s = -1, e = -1;
  text->selection(0, &s, &e);
  EXPECT_EQ(s, 24);
  EXPECT_EQ(e, 26);
  memo->SetReadOnly(true);
  EXPECT_FALSE(iface->state().editable);
  EXPECT_TRUE(iface->state().readOnly);
}

TEST_F(MemoAccessibleTest, ShiftJisTextReadsAsItsCharacters) {
  // Switched after SetUp on purpose: the memo must re-read its bytes in the new code page.
  SetSystemCodePage(CP_SHIFTJIS);
  // かな漢字表 (表 ends in a backslash byte), CR LF, half-width ｶﾅ and "a\".
  memo->SetText("\x82\xA9\x82\xC8\x8A\xBF\x8E\x9A\x95\x5C\r\n\xB6\xC5" "a\\");
  const QString expected = QString::fromUtf8("\xE3\x81\x8B\xE3\x81\xAA\xE6\xBC\xA2\xE5\xAD\x97\xE8\xA1\xA8\r\n\xEF\xBD\xB6\xEF\xBE\x85" "a\\");
  EXPECT_EQ(text->characterCount(), expected.size());
  EXPECT_EQ(text->text(0, text->characterCount()), expected);
  int s, e;
  EXPECT_EQ(text->textAtOffset(4, QAccessible::CharBoundary, &s, &e), QString::fromUtf8("\xE8\xA1\xA8"));
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 5);
  // Five double-byte characters make ten bytes, so byte 10 is character 5.
  memo->SetSelStart(10);  // bytes: after 表
  EXPECT_EQ(text->cursorPosition(), 5);
  // Character 8 lies past five characters, CR LF and one single-byte half-width letter, so the
  // memo's byte offset is 10 + 2 + 1 = 13.
  text->setCursorPosition(8);
  EXPECT_EQ(memo->SelStart(), 13);  // after ｶ
  // Restored by hand because this fixture has no TearDown, and later tests in the process expect
  // UTF-8.
  SetSystemCodePage(CP_UTF8);
}

TEST_F(MemoAccessibleTest, TextAroundAnOffsetByCharacterWordAndDisplayLine) {
  memo->SetText(Sample);
  WrapAt(14);
  ASSERT_EQ(memo->Lines()->Get(0), "alpha beta ");
  ASSERT_EQ(memo->Lines()->Get(1), "gamma delta");
  using B = QAccessible::TextBoundaryType;
  enum TWhere { At, Before, After };
  const QString kana = QString::fromUtf8("\xE3\x81\x8B\xE3\x81\xAA"), kanji = QString::fromUtf8("\xE6\xBC\xA2\xE5\xAD\x97 ");
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString lastLine = QString::fromUtf8("\xE3\x81\x8B\xE3\x81\xAA\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80x");
  // One row is one query. At the text's end, before the first line and after the last line, the
  // expected answer is an empty string at the edge. A line's text includes its CR LF, as 11 to 24
  // shows.
  struct Row {
    int Offset;
    B Boundary;
    TWhere Where;
    QString Text;
    int Start, End;
  } rows[] = {
      {0, QAccessible::CharBoundary, At, "a", 0, 1},
      {29, QAccessible::CharBoundary, At, face, 29, 30},
      {28, QAccessible::CharBoundary, After, face, 29, 30},
      {30, QAccessible::CharBoundary, Before, face, 29, 30},
      {31, QAccessible::CharBoundary, At, "", 31, 31},
      {7, QAccessible::WordBoundary, At, "beta ", 6, 11},
      {7, QAccessible::WordBoundary, Before, "alpha ", 0, 6},
      {7, QAccessible::WordBoundary, After, "gamma ", 11, 17},
      {5, QAccessible::WordBoundary, At, "alpha ", 0, 6},
      {22, QAccessible::WordBoundary, At, "\r\n", 22, 24},
      {25, QAccessible::WordBoundary, At, kana, 24, 26},
      {25, QAccessible::WordBoundary, After, kanji, 26, 29},
      {29, QAccessible::WordBoundary, At, face, 29, 30},
      {3, QAccessible::LineBoundary, At, "alpha beta ", 0, 11},
      {11, QAccessible::LineBoundary, At, "gamma delta\r\n", 11, 24},
      {10, QAccessible::LineBoundary, After, "gamma delta\r\n", 11, 24},
      {11, QAccessible::LineBoundary, Before, "alpha beta ", 0, 11},
      {3, QAccessible::LineBoundary, Before, "", 0, 0},
      {31, QAccessible::LineBoundary, At, lastLine, 24, 31},
      {25, QAccessible::LineBoundary, After, "", 31, 31},
      {12, QAccessible::ParagraphBoundary, At, "alpha beta gamma delta\r\n", 0, 24},
      {3, QAccessible::NoBoundary, At, SampleText, 0, 31},
  };
  for (const Row& r : rows) {
    int s = -1, e = -1;
    const QString got = r.Where == At       ? text->textAtOffset(r.Offset, r.Boundary, &s, &e)
                        : r.Where == Before ? text->textBeforeOffset(r.Offset, r.Boundary, &s, &e)
                                            : text->textAfterOffset(r.Offset, r.Boundary, &s, &e);
    // Comes after the call but before the checks, so each failed expectation names its row.
    SCOPED_TRACE(testing::Message() << "offset " << r.Offset << " boundary " << r.Boundary << " where " << r.Where);
    EXPECT_EQ(got, r.Text);
    EXPECT_EQ(s, r.Start);
    EXPECT_EQ(e, r.End);
  }
}

TEST_F(MemoAccessibleTest, CharacterExtentsStandWhereTheCharactersAreDrawn) {
  memo->SetText(Sample);
  WrapAt(14);
  const QRect a = text->characterRect(0), b = text->characterRect(6), g = text->characterRect(11);
  const QRect ka = text->characterRect(24), x = text->characterRect(30);
  // characterRect returns screen coordinates, so the widget's rectangle is mapped to the screen
  // before it is compared.
  const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
  for (const QRect& r : {a, b, g, ka, x}) EXPECT_TRUE(area.contains(r)) << r.x() << "," << r.y();
  EXPECT_EQ(b.y(), a.y());
  EXPECT_EQ(b.x(), a.x() + 6 * a.width());  // a monospaced font
  EXPECT_EQ(g.x(), a.x());
  EXPECT_EQ(g.y(), a.y() + a.height());
  // The first paragraph wraps into two display lines, so the second paragraph starts on the third.
  EXPECT_EQ(ka.y(), a.y() + 2 * a.height());
  EXPECT_GT(ka.width(), a.width());  // a wide character
  // Every character is found again at its own centre.
  for (int i : {0, 5, 6, 11, 21, 24, 26, 29, 30}) EXPECT_EQ(text->offsetAtPoint(text->characterRect(i).center()), i) << i;
  // A point outside the widget maps to no character.
  EXPECT_EQ(text->offsetAtPoint(area.bottomRight() + QPoint(10, 10)), -1);
}

TEST_F(MemoAccessibleTest, EditsThroughTheInterfaceAreEditsOfTheMemo) {
  memo->SetText("one two");
  changes = 0;
  // Cursor 10 is the end of the insert: "one" plus blank, one character, CR LF and "and".
  edit->insertText(3, QString::fromUtf8(" \xE4\xB8\x89\nand"));
  EXPECT_EQ(memo->Text(), "one \xE4\xB8\x89\r\nand two");  // a line break of the document's own
  EXPECT_EQ(text->cursorPosition(), 10);
  edit->deleteText(0, 4);
  EXPECT_EQ(memo->Text(), "\xE4\xB8\x89\r\nand two");
  EXPECT_TRUE(memo->Modified());
  // One change event for each of the two interface edits.
  EXPECT_EQ(changes, 2);
  memo->Undo();
  EXPECT_EQ(memo->Text(), "one \xE4\xB8\x89\r\nand two");
  // Setting the accessible value counts as one undoable step, just as an edit does.
  iface->setText(QAccessible::Value, "new");
  EXPECT_EQ(memo->Text(), "new");
  memo->Undo();
  EXPECT_EQ(memo->Text(), "one \xE4\xB8\x89\r\nand two");
  // Selects character 4 alone; SelText returns its three UTF-8 bytes.
  text->setSelection(0, 4, 5);
  EXPECT_EQ(memo->SelText(), "\xE4\xB8\x89");
  memo->SetReadOnly(true);
  // The memo is read-only, so the replace is refused and the text stays as it was.
  edit->replaceText(0, 3, "no");
  EXPECT_EQ(memo->Text(), "one \xE4\xB8\x89\r\nand two");
}

}  // namespace
