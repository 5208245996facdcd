// Differential test: a long random sequence of edits through real events goes to the control
// and to a plain byte-string model; text, selection and line starts must agree after every step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>
#include <random>

#include "memo/Memo.h"
#include "system/CodePage.h"

namespace {

// A click (or a double-click) at exactly this point of the widget. QTest reads QPoint(0, 0) as
// "the centre of the widget", so the corner pixel gets its events sent one by one.
void ClickAt(QWidget* w, QPoint p, Qt::KeyboardModifiers mods, bool twice = false) {
  if (!p.isNull()) {
    if (twice)
      QTest::mouseDClick(w, Qt::LeftButton, mods, p);
    else
      QTest::mouseClick(w, Qt::LeftButton, mods, p);
    return;
  }
  auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, held, mods);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  if (!twice) return;
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
}

struct Model {
  AnsiString Text;
  Integer Anchor = 0, Caret = 0;
  std::vector<AnsiString> History{""};
  // The selection each state of History had when an edit left it.
  std::vector<std::pair<Integer, Integer>> Left;

  Integer Lo() const { return std::min(Anchor, Caret); }
  Integer Hi() const { return std::max(Anchor, Caret); }
  // Character starts; the LF of a CR LF is not one.
  std::vector<char> Starts() const {
    std::vector<char> s(Text.size() + 1, 0);
    std::size_t i = 0;
    while (i < Text.size()) {
      s[i] = 1;
      if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
        i += 2;
        continue;
      }
      i += static_cast<std::size_t>(CharLength(Text.data() + i, Text.size() - i));
    }
    s[Text.size()] = 1;
    return s;
  }
  Integer Prev(Integer p) const {
    auto s = Starts();
    while (p > 0 && !s[static_cast<std::size_t>(--p)]) {}
    return p;
  }
  Integer Next(Integer p) const {
    auto s = Starts();
    const Integer n = static_cast<Integer>(Text.size());
    while (p < n && !s[static_cast<std::size_t>(++p)]) {}
    return p;
  }
  void Replace(Integer Pos, Integer Count, const AnsiString& S) {
    Left.resize(History.size());
    Left.back() = {Anchor, Caret};
    Text.replace(static_cast<std::size_t>(Pos), static_cast<std::size_t>(Count), S);
    // Bytes that now read as one character with their neighbour put the caret at its start.
    Integer c = Pos + static_cast<Integer>(S.size());
    const auto s = Starts();
    while (c > 0 && !s[static_cast<std::size_t>(c)]) --c;
    Anchor = Caret = c;
    History.push_back(Text);
  }
  void ReplaceSel(const AnsiString& S) { Replace(Lo(), Hi() - Lo(), S); }
};

const char* kPieces[] = {
    "a", "Z", " ", "word", "\t", "\xE3\x81\x82", "\xE6\xBC\xA2\xE5\xAD\x97", "\xEF\xBD\xB1",  // hiragana, kanji, half-width kana
    "\xED\x95\x9C",                                                                          // Hangul: "?" in Windows-31J
    "\xE2\x80\x94", "x.y", "longerwordwithoutspaces",
};

QString RandomText(std::mt19937& Rng, int MaxPieces) {
  QString s;
  const int n = 1 + static_cast<int>(Rng() % static_cast<unsigned>(MaxPieces));
  for (int i = 0; i < n; ++i) {
    if (Rng() % 9 == 0) s += "\n";
    else s += QString::fromUtf8(kPieces[Rng() % std::size(kPieces)]);
  }
  return s;
}

// Bytes no code page reads as a character where they stand: lead bytes of Shift-JIS and of
// UTF-8 without their trail, a trail alone, a byte neither code page uses.
const char* kStrayBytes[] = {"\x81", "\x9F", "\xE3", "\xE3\x81", "\xFC", "\xFF", "\x80"};

struct Params {
  int CodePage;
  int Width;
  bool Wrap;
  unsigned Seed;
  int Steps = 700;
};

// One run of random edits; a failed assertion ends it.
void RunRandomEdits(const Params& prm) {
  SetSystemCodePage(prm.CodePage);
  TMemo memo(nullptr);
  memo.Font()->SetName("FixedSys");
  memo.Font()->SetHeight(-16);
  memo.SetBounds(0, 0, prm.Width, 240);
  memo.SetScrollBars(ssVertical);
  memo.SetWantTabs(true);
  memo.SetWordWrap(prm.Wrap);
  QWidget* w = memo.Window();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->setFocus();
  // A second control lays out each text from scratch: the edited control's lines must match it.
  TMemo fresh(nullptr);
  fresh.Font()->Assign(memo.Font());
  fresh.SetBounds(0, 0, prm.Width, 240);
  fresh.SetScrollBars(ssVertical);
  fresh.SetWordWrap(prm.Wrap);

  Model m;
  // Start from text with sequences the code page cannot read.
  m.Text = Utf8ToCodePage("start \xE6\x96\x87\xE5\xAD\x97 text\r\n") + "\x81\r\n\xE3\x20\xFF" + "end";
  memo.SetText(m.Text);
  m.History = {m.Text};
  std::mt19937 rng(prm.Seed);

  for (int step = 0; step < prm.Steps; ++step) {
    const unsigned op = rng() % 100;
    std::string what;
    if (op < 25) {
      const QString t = QString::fromUtf8(kPieces[rng() % std::size(kPieces)]);
      what = "type " + t.toStdString();
      for (QChar c : t) {
        if (c == '\t') {
          QTest::keyClick(w, Qt::Key_Tab);
          m.ReplaceSel("\t");
        } else if (c.unicode() < 0x80) {
          QTest::keyClick(w, c.toLatin1());
          m.ReplaceSel(AnsiString(1, c.toLatin1()));
        } else {
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
          QApplication::sendEvent(w, &press);
          QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
          QApplication::sendEvent(w, &release);
          m.ReplaceSel(QStringToCodePage(QString(c)));
        }
      }
    } else if (op < 33) {
      QString t = RandomText(rng, 3).remove(QChar(0x0A));
      if (t.isEmpty()) t = "x";
      what = "ime " + t.toStdString();
      QInputMethodEvent pre(t, {});
      QApplication::sendEvent(w, &pre);
      QInputMethodEvent commit;
      commit.setCommitString(t);
      QApplication::sendEvent(w, &commit);
      m.ReplaceSel(QStringToCodePage(t));
    } else if (op < 38) {
      what = "enter";
      QTest::keyClick(w, Qt::Key_Return);
      m.ReplaceSel("\r\n");
    } else if (op < 46) {
      what = "backspace";
      QTest::keyClick(w, Qt::Key_Backspace);
      if (m.Lo() != m.Hi()) m.ReplaceSel("");
      else if (m.Caret > 0) m.Replace(m.Prev(m.Caret), m.Caret - m.Prev(m.Caret), "");
    } else if (op < 52) {
      what = "delete";
      QTest::keyClick(w, Qt::Key_Delete);
      if (m.Lo() != m.Hi()) m.ReplaceSel("");
      else if (m.Caret < static_cast<Integer>(m.Text.size())) m.Replace(m.Caret, m.Next(m.Caret) - m.Caret, "");
    } else if (op < 57) {
      const QString t = RandomText(rng, 8);
      what = "paste";
      QApplication::clipboard()->setText(t);
      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
      QString crlf = t;
      crlf.replace("\n", "\r\n");
      m.ReplaceSel(QStringToCodePage(crlf));
    } else if (op < 61) {
      what = "undo";
      if (memo.Perform(EM_CANUNDO) == 1) {
        memo.Perform(WM_UNDO);
        // Undo goes back to an earlier state of the text (a typed run may go in one step).
        const AnsiString now = memo.Text();
        int j = static_cast<int>(m.History.size()) - 2;
        while (j >= 0 && m.History[static_cast<std::size_t>(j)] != now) --j;
        ASSERT_GE(j, 0) << "undo produced a text that never was, step " << step;
        m.History.resize(static_cast<std::size_t>(j) + 1);
        m.Text = now;
        m.Anchor = memo.SelStart();
        m.Caret = memo.SelStart() + memo.SelLength();
        if (m.Caret == memo.SelStart()) m.Anchor = m.Caret;
        // A selection made leftwards comes back with the caret at its start.
        const auto [a, c] = m.Left[static_cast<std::size_t>(j)];
        if (a > c && c == m.Anchor && a == m.Caret) std::swap(m.Anchor, m.Caret);
        m.Left.resize(static_cast<std::size_t>(j) + 1);
      }
    } else if (op < 71) {
      const bool shift = rng() % 3 == 0;
      const bool left = rng() % 2 == 0;
      what = std::string(shift ? "shift+" : "") + (left ? "left" : "right");
      QTest::keyClick(w, left ? Qt::Key_Left : Qt::Key_Right, shift ? Qt::ShiftModifier : Qt::NoModifier);
      if (!shift && m.Lo() != m.Hi()) {
        m.Anchor = m.Caret = left ? m.Lo() : m.Hi();
      } else {
        m.Caret = left ? m.Prev(m.Caret) : m.Next(m.Caret);
        if (!shift) m.Anchor = m.Caret;
      }
    } else if (op < 79) {
      // Moves whose target depends on the layout: the control decides, the model checks it is a boundary.
      const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp};
      const Qt::Key k = keys[rng() % std::size(keys)];
      const bool ctrl = rng() % 4 == 0;
      what = "nav " + std::to_string(k);
      QTest::keyClick(w, k, ctrl ? Qt::ControlModifier : Qt::NoModifier);
      m.Anchor = m.Caret = memo.SelStart();
      if (ctrl && k == Qt::Key_Home) {
        EXPECT_EQ(m.Caret, 0);
      }
      if (ctrl && k == Qt::Key_End) {
        EXPECT_EQ(m.Caret, static_cast<Integer>(m.Text.size()));
      }
      if (!ctrl) {
        QTest::keyClick(w, rng() % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        m.Anchor = m.Caret = memo.SelStart();
      }
    } else if (op < 87) {
      const int x = static_cast<int>(rng() % static_cast<unsigned>(prm.Width));
      const int y = static_cast<int>(rng() % 220u);
      const bool shift = rng() % 3 == 0;
      what = "click";
      const LRESULT c = memo.Perform(EM_CHARFROMPOS, 0, MakeLParam(static_cast<Word>(x), static_cast<Word>(y)));
      ClickAt(static_cast<QAbstractScrollArea*>(w)->viewport(), QPoint(x, y), shift ? Qt::ShiftModifier : Qt::NoModifier);
      // A click puts the caret where EM_CHARFROMPOS says; Shift keeps the anchor.
      m.Caret = CharFromPosOffset(c);
      if (!shift) m.Anchor = m.Caret;
    } else if (op < 93) {
      const Integer n = static_cast<Integer>(m.Text.size());
      Integer a = static_cast<Integer>(rng() % static_cast<unsigned>(n + 1));
      Integer b = static_cast<Integer>(rng() % static_cast<unsigned>(n + 1));
      what = "setsel";
      memo.Perform(EM_SETSEL, static_cast<WPARAM>(a), b);
      auto s = m.Starts();
      auto snap = [&](Integer p) {
        while (p > 0 && !s[static_cast<std::size_t>(p)]) --p;
        return p;
      };
      m.Anchor = snap(a);
      m.Caret = snap(b);
    } else if (op < 96) {
      // Raw bytes put in as they are, as a program's EM_REPLACESEL may: a stray lead byte
      // before a later selection or composition.
      const AnsiString bytes = kStrayBytes[rng() % std::size(kStrayBytes)];
      what = "stray bytes";
      memo.SetSelText(bytes);
      m.ReplaceSel(bytes);
    } else {
      what = "double-click";
      const int x = static_cast<int>(rng() % static_cast<unsigned>(prm.Width));
      const int y = static_cast<int>(rng() % 220u);
      ClickAt(static_cast<QAbstractScrollArea*>(w)->viewport(), QPoint(x, y), Qt::NoModifier, true);
      m.Anchor = memo.SelStart();
      m.Caret = memo.SelStart() + memo.SelLength();
    }

    ASSERT_EQ(memo.Text(), m.Text) << "step " << step << " " << what;
    ASSERT_EQ(memo.SelStart(), m.Lo()) << "step " << step << " " << what;
    ASSERT_EQ(memo.SelLength(), m.Hi() - m.Lo()) << "step " << step << " " << what;
    const auto starts = m.Starts();
    ASSERT_TRUE(starts[static_cast<std::size_t>(m.Lo())] && starts[static_cast<std::size_t>(m.Hi())]) << "step " << step << " " << what;
    fresh.SetText(m.Text);
    const Integer lines = memo.Perform(EM_GETLINECOUNT);
    ASSERT_EQ(lines, fresh.Perform(EM_GETLINECOUNT)) << "step " << step << " " << what;
    for (Integer i = 0; i <= lines; ++i)
      ASSERT_EQ(memo.Perform(EM_LINEINDEX, static_cast<WPARAM>(i)), fresh.Perform(EM_LINEINDEX, static_cast<WPARAM>(i)))
          << "line " << i << " step " << step << " " << what;
    // Every logical line starts a display line.
    for (std::size_t i = 0; i < m.Text.size(); ++i)
      if (m.Text[i] == '\n' || (m.Text[i] == '\r' && (i + 1 >= m.Text.size() || m.Text[i + 1] != '\n'))) {
        const Integer next = static_cast<Integer>(i + 1);
        ASSERT_EQ(memo.Perform(EM_LINEINDEX, static_cast<WPARAM>(memo.Perform(EM_LINEFROMCHAR, static_cast<WPARAM>(next)))), next)
            << "step " << step << " " << what;
      }
  }
}

class RandomEdits : public ::testing::TestWithParam<Params> {};

TEST_P(RandomEdits, ControlAgreesWithByteModel) { RunRandomEdits(GetParam()); }

// Many seeds, for a run by hand (scripts/memo_random.sh): TW_RANDOM_SEEDS seeds of
// TW_RANDOM_STEPS steps (1,000 by default) in each code page, wrapped at varying widths.
TEST(RandomEditsMany, ControlAgreesWithByteModel) {
  const char* seeds = std::getenv("TW_RANDOM_SEEDS");
  if (!seeds) GTEST_SKIP() << "TW_RANDOM_SEEDS not set";
  const char* steps = std::getenv("TW_RANDOM_STEPS");
  const unsigned first = std::getenv("TW_RANDOM_FIRST") ? static_cast<unsigned>(std::atoi(std::getenv("TW_RANDOM_FIRST"))) : 1000;
  const int count = std::atoi(seeds);
  for (const int codePage : {CP_SHIFTJIS, CP_UTF8})
    for (int i = 0; i < count; ++i) {
      const unsigned seed = first + static_cast<unsigned>(i);
      const Params prm{codePage, 200 + static_cast<int>(seed % 7) * 37, seed % 5 != 0, seed, steps ? std::atoi(steps) : 1000};
      SCOPED_TRACE("code page " + std::to_string(codePage) + " seed " + std::to_string(seed));
      RunRandomEdits(prm);
      if (HasFatalFailure() || HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(CodePagesAndWidths, RandomEdits,
                         ::testing::Values(Params{CP_UTF8, 230, true, 1}, Params{CP_SHIFTJIS, 230, true, 2},
                                           Params{CP_UTF8, 421, true, 3}, Params{CP_SHIFTJIS, 333, true, 4},
                                           Params{CP_SHIFTJIS, 300, false, 5}));

}  // namespace
