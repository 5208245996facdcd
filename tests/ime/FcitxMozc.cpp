// Japanese input through a real input method: fcitx5 with Mozc on an X server, the keys typed
// as X events by xdotool. run_fcitx_mozc.sh starts the server, the bus and the input method and
// then this program. With IME_SHOTS naming a folder, the screen is saved there while a sentence
// is converted in the memo and in Qt's own plain-text editor.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextCharFormat>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "rtl/SysUtils.h"
#include "system/CodePage.h"

namespace {

// Generous waits: the machine may be busy, and Mozc loads its dictionaries on first use.
constexpr int Patience = 60000;

bool Xdotool(const QStringList& Args) { return QProcess::execute("xdotool", Args) == 0; }
bool Keys(const QStringList& Names) { return Xdotool(QStringList{"key", "--delay", "80"} + Names); }
bool Type(const QString& Letters) { return Xdotool({"type", "--delay", "80", Letters}); }

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

// What the input method last told a widget.
class TImeLog : public QObject {
 public:
  QString Preedit;
  QList<QInputMethodEvent::Attribute> Attributes;

  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::InputMethod) {
      auto* e = static_cast<QInputMethodEvent*>(Event);
      Preedit = e->preeditString();
      Attributes = e->attributes();
    }
    return false;
  }
  // The stretch of the composition given a background (the clause being converted), as
  // start and length; length 0 when there is none.
  std::pair<int, int> Active(QColor* Background = nullptr) const {
    for (const QInputMethodEvent::Attribute& a : Attributes) {
      if (a.type != QInputMethodEvent::TextFormat) continue;
      const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
      if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush && a.length > 0) {
        if (Background) *Background = f.background().color();
        return {a.start, a.length};
      }
    }
    return {0, 0};
  }
};

// The columns of a row band of Image that hold Color, as first and last; (-1, -1) for none.
std::pair<int, int> ColumnsOf(const QImage& Image, int Top, int Height, const QColor& Color) {
  int first = -1, last = -1;
  for (int x = 0; x < Image.width(); ++x)
    for (int y = Top; y < Top + Height && y < Image.height(); ++y)
      if (Image.pixelColor(x, y).rgb() == Color.rgb()) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

class FcitxMozc : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    LoadColorMemoResources();
    host = std::make_unique<TTestHost>();
    host->SetBounds(0, 0, 820, 160);
    memo = new TColorMemo(host.get());
    memo->SetBounds(0, 0, 400, 160);
    memo->Font()->SetName("FixedSys");
    memo->Font()->SetHeight(-16);
    // Tags are painted as keys, as in the editor.
    TColorRule* tags = memo->ColorRules()->Add();
    TStringList t;
    t.Add("<;>");
    tags->SetKeyBegEndLst(&t);
    plain = new QPlainTextEdit(host->Window());
    plain->setGeometry(410, 0, 400, 160);
    plain->setFont(memo->Window()->inputMethodQuery(Qt::ImFont).value<QFont>());
    host->Window()->move(0, 0);
    host->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    memo->Window()->installEventFilter(&log);
    plain->installEventFilter(&plainLog);
    Focus(memo->Window());
    WaitForInputMethod();
  }

  void Focus(QWidget* W) {
    host->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host->Window(), Patience)) << "the window never became active";
    W->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return W->hasFocus(); }, Patience)) << "the widget never took the focus";
    QApplication::processEvents();
  }

  // Mozc answers once its server runs and the program's input context is connected: a letter
  // typed before then goes straight into the text, and is taken away again.
  void WaitForInputMethod() {
    const QDeadlineTimer deadline(3 * Patience);
    bool ready = false;
    while (!ready && !deadline.hasExpired()) {
      ASSERT_TRUE(Keys({"n"}));
      ready = QTest::qWaitFor([&] { return !log.Preedit.isEmpty(); }, 5000);
      if (!ready) memo->Clear();
    }
    ASSERT_TRUE(ready) << "fcitx5 with Mozc never composed in the memo";
    ASSERT_TRUE(Keys({"Escape"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit.isEmpty(); }, Patience));
    memo->Clear();
  }

  QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(memo->Window())->viewport(); }
  QRect CursorRect() const {
    return memo->Window()->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-Viewport()->pos());
  }
  void Shot(const QString& Name) {
    const QString dir = qEnvironmentVariable("IME_SHOTS");
    if (dir.isEmpty()) return;
    QTest::qWait(1500);  // the candidate window follows
    QProcess::execute("import", {"-window", "root", dir + "/" + Name});
  }

  std::unique_ptr<TTestHost> host;
  TColorMemo* memo = nullptr;
  QPlainTextEdit* plain = nullptr;
  TImeLog log, plainLog;
};

TEST_F(FcitxMozc, NihongoSpaceEnterCommitsTheKanji) {
  ASSERT_TRUE(Type("nihongo"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == U("にほんご"); }, Patience)) << log.Preedit.toStdString();
  EXPECT_EQ(memo->Text(), "") << "a composition is shown, not inserted";
  ASSERT_TRUE(Keys({"space"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == U("日本語"); }, Patience)) << log.Preedit.toStdString();
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !memo->Text().empty(); }, Patience));
  EXPECT_EQ(memo->Text(), "日本語");
  EXPECT_TRUE(log.Preedit.isEmpty());
}

TEST_F(FcitxMozc, FocusLeavingEndsTheComposition) {
  ASSERT_TRUE(Type("nihongo"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == U("にほんご"); }, Patience)) << log.Preedit.toStdString();
  // Another widget taking the focus commits what was being composed where it stood.
  Focus(plain);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !memo->Text().empty(); }, Patience));
  EXPECT_EQ(memo->Text(), "にほんご");
  EXPECT_TRUE(log.Preedit.isEmpty());
  EXPECT_TRUE(plain->toPlainText().isEmpty());
}

TEST_F(FcitxMozc, TheActiveClauseIsHighlightedAndMovesWithRight) {
  memo->SetText("<p></p>");
  memo->SetSelStart(3);
  const int start = memo->PosFromChar(3).X;
  const int top = memo->PosFromChar(3).Y;
  const int h = memo->LineHeight();
  ASSERT_TRUE(Type("watashihanihongowohanasu"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == U("わたしはにほんごをはなす"); }, Patience))
      << log.Preedit.toStdString();
  ASSERT_TRUE(Keys({"space"}));
  QColor active;
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Active(&active).second > 0; }, Patience))
      << "Mozc marked no clause as the one being converted: " << log.Preedit.toStdString();
  const auto first = log.Active();
  ASSERT_EQ(first.first, 0) << "conversion starts at the first clause";
  ASSERT_LT(first.second, log.Preedit.size()) << "more than one clause: " << log.Preedit.toStdString();
  // The memo shows the active clause on the colour the input method gave, from the composition's
  // start (looked at without the caret, which stands on the clause's first column).
  std::pair<int, int> shown;
  HideCaret(memo);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    shown = ColumnsOf(Viewport()->grab().toImage(), top, h, active);
    return shown.first >= 0;
  }, Patience));
  ShowCaret(memo);
  EXPECT_EQ(shown.first, start);
  // Mozc puts its cursor on the clause being converted: the caret, and the candidate window
  // with it, go there.
  EXPECT_EQ(CursorRect().left() + 1, shown.first);
  EXPECT_EQ(CursorRect().top(), top);
  Shot("memo-first-clause.png");

  ASSERT_TRUE(Keys({"Right"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Active().first > first.first; }, Patience));
  std::pair<int, int> moved;
  HideCaret(memo);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    moved = ColumnsOf(Viewport()->grab().toImage(), top, h, active);
    return moved.first > shown.first;
  }, Patience)) << "the highlight stayed at " << shown.first;
  ShowCaret(memo);
  // The next clause starts where the first one ended.
  EXPECT_EQ(moved.first, shown.second + 1);
  EXPECT_EQ(CursorRect().left() + 1, moved.first);
  Shot("memo-second-clause.png");
  if (!qEnvironmentVariableIsEmpty("IME_SHOTS")) {
    ASSERT_TRUE(Keys({"space"}));  // the candidates of the second clause
    Shot("memo-candidates.png");
  }

  const QString sentence = log.Preedit;
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return memo->Text() != "<p></p>"; }, Patience));
  EXPECT_EQ(memo->Text(), "<p>" + QStringToCodePage(sentence) + "</p>");

  if (!qEnvironmentVariableIsEmpty("IME_SHOTS")) {
    // The same in Qt's own editor, for the eye.
    Focus(plain);
    ASSERT_TRUE(Type("watashihanihongowohanasu"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plainLog.Preedit == U("わたしはにほんごをはなす"); }, Patience));
    ASSERT_TRUE(Keys({"space"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plainLog.Active().second > 0; }, Patience));
    Shot("plain-first-clause.png");
    ASSERT_TRUE(Keys({"Right"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plainLog.Active().first > 0; }, Patience));
    Shot("plain-second-clause.png");
    ASSERT_TRUE(Keys({"space"}));
    Shot("plain-candidates.png");
    ASSERT_TRUE(Keys({"Escape", "Escape"}));
  }
}

}  // namespace
