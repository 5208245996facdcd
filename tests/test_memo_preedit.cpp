// An input method's composition in the memo: the formats and the cursor it gives, drawn in the
// cells the committed text takes, under the color memo's keys never.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCharFormat>
#include <limits>

#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "rtl/SysUtils.h"
#include "system/CodePage.h"

namespace {

using TAttributes = QList<QInputMethodEvent::Attribute>;

QInputMethodEvent::Attribute Format(int Start, int Length, const QTextCharFormat& F) {
  return {QInputMethodEvent::TextFormat, Start, Length, QVariant::fromValue(QTextFormat(F))};
}
QInputMethodEvent::Attribute Cursor(int Position, bool Visible) {
  return {QInputMethodEvent::Cursor, Position, Visible ? 1 : 0, QVariant()};
}
QTextCharFormat Underlined(QTextCharFormat::UnderlineStyle Style, const QColor& Color = QColor()) {
  QTextCharFormat f;
  f.setUnderlineStyle(Style);
  if (Color.isValid()) f.setUnderlineColor(Color);
  return f;
}
QTextCharFormat Highlighted(const QColor& Back, const QColor& Ink) {
  QTextCharFormat f;
  f.setBackground(Back);
  f.setForeground(Ink);
  return f;
}

const QColor White(255, 255, 255), Black(0, 0, 0), Red(255, 0, 0), Blue(0, 0, 200), Yellow(255, 255, 0),
    Green(0, 160, 0);

int Distance(const QColor& A, const QColor& B) {
  return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue());
}

// The colour of the strongest pixel of a cell, against its background.
QColor InkOf(const QImage& Img, int X0, int X1, int Top, int Bottom, const QColor& Back) {
  QColor strongest = Back;
  for (int y = Top; y < Bottom; ++y)
    for (int x = X0; x < X1; ++x)
      if (Distance(Img.pixelColor(x, y), Back) > Distance(strongest, Back)) strongest = Img.pixelColor(x, y);
  return strongest;
}

class MemoPreedit : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    memo.Font()->SetName("IPAGothic");
    View()->activateWindow();
    View()->setFocus();
    // Two letters, the caret, two letters; the composition goes in between.
    memo.SetText("ab\xE6\x97\xA5" "cd");
    Cell = memo.PosFromChar(5).X - memo.PosFromChar(2).X;
    memo.SetText("abcd");
    memo.SetSelStart(2);
    X0 = memo.PosFromChar(2).X;
    Top = memo.PosFromChar(2).Y;
    H = memo.LineHeight();
  }
  void TearDown() override { memo.SetText(""); }

  QWidget* View() const { return screen.View(); }
  void Compose(const QString& Text, const TAttributes& Attributes) {
    QInputMethodEvent e(Text, Attributes);
    QApplication::sendEvent(View(), &e);
  }
  void Commit(const QString& Text) {
    QInputMethodEvent e;
    e.setCommitString(Text);
    QApplication::sendEvent(View(), &e);
  }
  QImage Shot() {
    QApplication::processEvents();
    return screen.Grab().convertToFormat(QImage::Format_RGB32);
  }
  void AddTagRule() {
    TColorRule* tags = memo.ColorRules()->Add();
    TStringList t;
    t.Add("<;>");
    tags->SetKeyBegEndLst(&t);
  }
  QRect CursorRect() const {
    return View()->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-screen.Viewport()->pos());
  }
  // The row of the plain underline the composition gets without formats.
  int UnderlineRow() {
    HideCaret(&memo);
    Compose(QString::fromUtf8("日本語"), {});
    const QImage img = Shot();
    Compose("", {});
    ShowCaret(&memo);
    for (int y = Top; y < Top + H; ++y) {
      bool line = true;
      for (int x = X0; x < X0 + 3 * Cell && line; ++x) line = img.pixelColor(x, y) == Black;
      if (line) return y;
    }
    return -1;
  }

  TMemoOnScreen screen;
  TRecordingMemo& memo = *screen.Memo;
  int Cell = 0, X0 = 0, Top = 0, H = 0;
};

// How one character cell of the composition looks.
struct TCellLook {
  QColor Back;      // its background
  QColor Ink;       // its glyph's colour
  QColor Line;      // its underline's colour, invalid for none
  char Pattern = 0; // the underline: '-' solid, ':' dashes, '.' dots, '~' a wave
};

TEST_F(MemoPreedit, EachCellShowsTheFormatsGivenOverItsRange) {
  const int row = UnderlineRow();
  ASSERT_GE(row, Top) << "the composition without formats is underlined as a whole";
  struct Case {
    const char* What;
    TAttributes Attributes;
    TCellLook Cells[3];
  } cases[] = {
      {"no formats: the whole composition underlined", {}, {{White, Black, Black, '-'}, {White, Black, Black, '-'}, {White, Black, Black, '-'}}},
      {"the clause being converted on its own colours, the others dashed",
       {Format(0, 1, Underlined(QTextCharFormat::DashUnderline)), Format(1, 1, Highlighted(Blue, Yellow)),
        Format(2, 1, Underlined(QTextCharFormat::DashUnderline))},
       {{White, Black, Black, ':'}, {Blue, Yellow, QColor(), 0}, {White, Black, Black, ':'}}},
      {"underline styles in their own colours",
       {Format(0, 1, Underlined(QTextCharFormat::SingleUnderline, Red)),
        Format(1, 1, Underlined(QTextCharFormat::DotLine, Green)),
        Format(2, 1, Underlined(QTextCharFormat::WaveUnderline, Red))},
       {{White, Black, Red, '-'}, {White, Black, Green, '.'}, {White, Black, Red, '~'}}},
      {"formats over one range merge in their order",
       {Format(0, 3, Underlined(QTextCharFormat::DashUnderline, Red)), Format(1, 1, Highlighted(Blue, Yellow))},
       {{White, Black, Red, ':'}, {Blue, Yellow, Red, ':'}, {White, Black, Red, ':'}}},
      {"an empty format: plain text, no underline",
       {Format(0, 3, QTextCharFormat())},
       {{White, Black, QColor(), 0}, {White, Black, QColor(), 0}, {White, Black, QColor(), 0}}},
      {"a range reaching past the composition is cut to it",
       {Format(2, 5, Highlighted(Blue, Yellow))},
       {{White, Black, QColor(), 0}, {White, Black, QColor(), 0}, {Blue, Yellow, QColor(), 0}}},
  };
  HideCaret(&memo);
  for (const Case& c : cases) {
    Compose(QString::fromUtf8("日本語"), c.Attributes);
    const QImage img = Shot();
    for (int i = 0; i < 3; ++i) {
      const TCellLook& want = c.Cells[i];
      const int x0 = X0 + i * Cell, x1 = x0 + Cell;
      SCOPED_TRACE(std::string(c.What) + ", character " + std::to_string(i));
      // The background fills the cell exactly.
      EXPECT_EQ(img.pixelColor(x0, Top), want.Back);
      EXPECT_EQ(img.pixelColor(x1 - 1, Top), want.Back);
      // The glyph: its strongest pixel is of the ink colour.
      const QColor strongest = InkOf(img, x0, x1, Top, row - 1, want.Back);
      EXPECT_LT(Distance(strongest, want.Ink), 40) << strongest.name().toStdString();
      // The underline: runs of its colour along the underline row, and the row above for a wave.
      int on = 0, longestOn = 0, longestOff = 0, run = 0, above = 0;
      bool last = false;
      for (int x = x0; x < x1; ++x) {
        const bool lit = want.Line.isValid() && img.pixelColor(x, row) == want.Line;
        on += lit;
        run = lit == last ? run + 1 : 1;
        last = lit;
        (lit ? longestOn : longestOff) = std::max(lit ? longestOn : longestOff, run);
        above += want.Line.isValid() && img.pixelColor(x, row - 1) == want.Line;
      }
      switch (want.Pattern) {
        case 0:
          for (int x = x0; x < x1; ++x) EXPECT_NE(img.pixelColor(x, row), Black) << x;
          EXPECT_EQ(on, 0);
          break;
        case '-': EXPECT_EQ(on, Cell); break;
        case ':':
          EXPECT_GT(longestOn, longestOff);
          EXPECT_GT(longestOff, 0);
          break;
        case '.':
          EXPECT_LT(longestOn, longestOff);
          EXPECT_GT(on, 1);
          break;
        case '~':
          EXPECT_GT(on, 0);
          EXPECT_GT(above, 0);
          EXPECT_EQ(on + above, Cell);
          break;
      }
    }
    // The rest of the line follows the composition.
    EXPECT_EQ(memo.Text(), "abcd");
  }
  Compose("", {});
  ShowCaret(&memo);
}

TEST_F(MemoPreedit, AStruckOutStretchIsCrossedThroughItsCells) {
  const int row = UnderlineRow();
  // Rows above the underline where a line crosses a whole cell.
  auto crossings = [&](int Cell0) {
    const QImage img = Shot();
    int rows = 0;
    for (int y = Top; y < row - 1; ++y) {
      bool full = true;
      for (int x = X0 + Cell0 * Cell; x < X0 + (Cell0 + 1) * Cell && full; ++x) full = img.pixelColor(x, y) == Black;
      rows += full;
    }
    return rows;
  };
  QTextCharFormat struck;
  struck.setFontStrikeOut(true);
  HideCaret(&memo);
  Compose(QString::fromUtf8("日本"), {Format(1, 1, struck)});
  EXPECT_EQ(crossings(0), 0);
  EXPECT_GE(crossings(1), 1);
  Compose("", {});
  ShowCaret(&memo);
}

TEST_F(MemoPreedit, TheCaretAndTheCandidateAnchorFollowTheCursorAttribute) {
  struct Case {
    const char* What;
    QString Text;
    TAttributes Attributes;
    int CursorCell;  // cells before the caret
    bool Shown;
  } cases[] = {
      {"no cursor given: after the composition", QString::fromUtf8("日本語"), {}, 3, true},
      {"on the second clause", QString::fromUtf8("日本語"), {Cursor(1, true)}, 1, true},
      {"hidden, the anchor still there", QString::fromUtf8("日本語"), {Cursor(2, false)}, 2, false},
      {"at the start", QString::fromUtf8("日本語"), {Cursor(0, true)}, 0, true},
      {"past the end: at the end", QString::fromUtf8("日本語"), {Cursor(9, true)}, 3, true},
      // A character outside the basic plane counts two units of the input method's text; a
      // cursor between them stands before it.
      {"before a character of two units", QString::fromUtf8("本\xF0\xA0\x80\x8B"), {Cursor(1, true)}, 1, true},
      {"inside a character of two units", QString::fromUtf8("本\xF0\xA0\x80\x8B"), {Cursor(2, true)}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Compose(c.Text, c.Attributes);
    const int at = X0 + c.CursorCell * Cell;
    EXPECT_EQ(CursorRect().left() + 1, at);
    EXPECT_EQ(CursorRect().top(), Top);
    EXPECT_EQ(CursorRect().height(), H);
    // The caret blinks: wait for it to show, or make sure it never does for a blink's time.
    auto drawn = [&] {
      const QImage img = Shot();
      for (int y = Top; y < Top + H; ++y)
        if (img.pixelColor(at, y) != Black || img.pixelColor(at - 1, y) != Black) return false;
      return true;
    };
    if (c.Shown) {
      EXPECT_TRUE(QTest::qWaitFor(drawn, 5000));
    } else {
      QDeadlineTimer blink(1500);
      bool seen = false;
      while (!blink.hasExpired() && !seen) {
        seen = drawn();
        QTest::qWait(50);
      }
      EXPECT_FALSE(seen);
    }
  }
  Compose("", {});
}

TEST_F(MemoPreedit, CommittedTextLandsOnTheComposedPixels) {
  AddTagRule();
  struct Case {
    const char* What;
    AnsiString Text;
    Integer Caret;
    QString Composed;
  } cases[] = {
      {"between two painted keys", "<p></p>", 3, QString::fromUtf8("日本語を")},
      {"at the start of a line that goes on", "abc\r\n<b>x", 5, QString::fromUtf8("話す")},
      {"wrapping onto a row of its own", "<i>", 3, QString(40, QChar(0x6F22))},
  };
  HideCaret(&memo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    memo.SetText(c.Text);
    memo.SetSelStart(c.Caret);
    // Shown plain, with the cursor hidden, a composition looks as its text will once committed.
    Compose(c.Composed, {Format(0, static_cast<int>(c.Composed.size()), QTextCharFormat()),
                         Cursor(static_cast<int>(c.Composed.size()), false)});
    const QImage composed = Shot();
    Commit(c.Composed);
    const QImage committed = Shot();
    EXPECT_EQ(memo.Text(), c.Text.substr(0, c.Caret) + QStringToCodePage(c.Composed) + c.Text.substr(c.Caret));
    EXPECT_TRUE(composed == committed);
  }
  ShowCaret(&memo);
}

TEST_F(MemoPreedit, KeysPaintedAfterwardsStayUnderTheComposition) {
  AddTagRule();
  memo.SetText("<p>");
  memo.SetSelStart(2);  // inside the tag, before its ">"
  HideCaret(&memo);
  Compose(QString::fromUtf8("日本"), {});
  const int after = memo.PosFromChar(2).X + 2 * Cell;
  const int gt = memo.PosFromChar(2).X - memo.PosFromChar(1).X;  // a narrow cell
  // Every way the keys are painted again: the caret's line, the whole window, a paint.
  memo.RedrawKeys(&memo, true);
  memo.RedrawKeys(&memo, false);
  memo.Invalidate();
  QImage img = Shot();
  const QColor key = InkOf(img, X0 - 2 * gt, X0, Top, Top + H, White);
  ASSERT_GT(Distance(key, Black), 200) << "the tag is painted in a colour of its own";
  for (int i = 0; i < 2; ++i)
    EXPECT_LT(Distance(InkOf(img, X0 + i * Cell, X0 + (i + 1) * Cell, Top, Top + H, White), Black), 40) << i;
  // The tag's end moved on after the composition, painted as before.
  EXPECT_LT(Distance(InkOf(img, after, after + gt, Top, Top + H, White), key), 40);
  // Committed, the characters are the tag's.
  Commit(QString::fromUtf8("日本"));
  img = Shot();
  EXPECT_LT(Distance(InkOf(img, X0, X0 + Cell, Top, Top + H, White), key), 40);
  ShowCaret(&memo);
}

TEST_F(MemoPreedit, ALongCompositionStaysInView) {
  const QString sentence(40, QChar(0x6F22));  // wider than the memo
  // Wrapped: it goes on at the next row, and the lines below make room for it.
  memo.SetText("x\r\ny");
  memo.SetSelStart(1);
  HideCaret(&memo);
  const int yX = memo.PosFromChar(3).X, yRow = memo.PosFromChar(3).Y;
  const int yWidth = 6;
  ASSERT_GT(Distance(InkOf(Shot(), yX, yX + yWidth, yRow, yRow + H, White), White), 200);
  Compose(sentence, {});
  const QImage wrapped = Shot();
  EXPECT_EQ(CursorRect().top(), Top + H);
  EXPECT_LT(CursorRect().right(), memo.ClientWidth());
  EXPECT_GT(Distance(InkOf(wrapped, yX, yX + yWidth, yRow + H, yRow + 2 * H, White), White), 200);
  Compose("", {});
  // Not wrapped: the view follows its cursor sideways.
  memo.SetWordWrap(false);
  memo.SetText("abcd");
  memo.SetSelStart(2);
  Compose(sentence, {});
  const QRect cursor = CursorRect();
  EXPECT_EQ(cursor.top(), Top);
  EXPECT_GE(cursor.left(), 0);
  EXPECT_LT(cursor.right(), memo.ClientWidth());
  EXPECT_LT(memo.PosFromChar(0).X, 0) << "scrolled sideways";
  Commit(sentence);
  EXPECT_EQ(CursorRect().left(), cursor.left()) << "the committed text stands where the composition stood";
  ShowCaret(&memo);
}

TEST_F(MemoPreedit, ACompositionTakesTheSelectionsPlace) {
  for (const bool leftwards : {false, true}) {
    SCOPED_TRACE(leftwards ? "selected leftwards" : "selected rightwards");
    memo.SetText("abcd");
    memo.SetSelStart(leftwards ? 3 : 1);
    QTest::keyClick(View(), leftwards ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(View(), leftwards ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(memo.SelText(), "bc");
    Compose(QString::fromUtf8("日本"), {});
    EXPECT_EQ(memo.Text(), "ad");
    EXPECT_EQ(CursorRect().left() + 1, memo.PosFromChar(1).X + 2 * Cell);
    Commit(QString::fromUtf8("日本"));
    EXPECT_EQ(memo.Text(), "a\xE6\x97\xA5\xE6\x9C\xAC" "d");
    // Undone in one step, the selection comes back.
    memo.Undo();
    EXPECT_EQ(memo.Text(), "abcd");
    EXPECT_EQ(memo.SelText(), "bc");
  }
}

// After a stray lead byte the selection's removal makes that byte one character with the rest
// of the line; the commit still lands where the selection began, as typing there would.
TEST_F(MemoPreedit, ACommitOverASelectionAfterAStrayLeadByteLandsWhereTypingWould) {
  SetSystemCodePage(CP_SHIFTJIS);
  for (const bool composeFirst : {false, true}) {
    SCOPED_TRACE(composeFirst ? "composed, then committed" : "typed");
    // 0x81 leads nothing: "0" is no trail byte; "d" would be one.
    memo.SetText("a\x81" "01d");
    memo.SetSelStart(2);
    memo.SetSelLength(2);
    ASSERT_EQ(memo.SelText(), "01");
    if (composeFirst) {
      Compose("x", {});
      Compose("xy", {});
      Commit("xy");
    } else {
      QTest::keyClicks(View(), "xy");
    }
    EXPECT_EQ(memo.Text(), "a\x81" "xyd");
  }
  SetSystemCodePage(CP_UTF8);
}

// An input method may send any numbers: formats and replacements at the ends of the
// integers reach only what lies within the composition and the caret's line.
TEST_F(MemoPreedit, NumbersAtTheEndsOfTheIntegersStayWithinTheCompositionAndTheLine) {
  const int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
  struct FormatCase {
    int start, length;
    bool covers;
  } formats[] = {{max, max, false}, {max, 1, false}, {min, -1, false}, {min, max, false}, {-1, max, true}};
  for (const FormatCase& c : formats) {
    SCOPED_TRACE(testing::Message() << "format " << c.start << ", " << c.length);
    Compose(QString::fromUtf8("日本語"), {Format(c.start, c.length, Highlighted(Blue, White))});
    const QImage img = Shot();
    int blue = 0;
    for (int y = Top; y < Top + H; ++y)
      for (int x = X0; x < X0 + 3 * Cell; ++x) blue += img.pixelColor(x, y) == Blue;
    EXPECT_EQ(blue > 0, c.covers);
    Compose("", {});
  }
  struct ReplaceCase {
    int start, length;
    const char* text;
  } replacements[] = {{max, 1, "abxd"}, {max, max, "abx"}, {min, max, "x"}, {min, 1, "xbcd"}, {-1, -5, "axbcd"}};
  for (const ReplaceCase& c : replacements) {
    SCOPED_TRACE(testing::Message() << "replacement " << c.start << ", " << c.length);
    memo.SetText("abcd");
    memo.SetSelStart(2);
    QInputMethodEvent e;
    e.setCommitString("x", c.start, c.length);
    QApplication::sendEvent(View(), &e);
    EXPECT_EQ(memo.Text(), c.text);
  }
}

}  // namespace
