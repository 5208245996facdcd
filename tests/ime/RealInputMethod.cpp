// Japanese input through a real input method: Mozc in fcitx5 or in IBus on an X server, the keys
// typed as X events by xdotool. run_input_method.sh starts the server, the bus and the framework
// and then this program, and names the commands that turn the input method on and off. With IME_SHOTS naming a folder, the screen is saved there while a sentence
// is converted in the memo and in Qt's own plain-text editor.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <QAbstractScrollArea>
#include <QFile>
#include <QApplication>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>
#include <QTextCharFormat>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "ModalAnswer.h"
#include "PlayedSounds.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "Unit2.h"
#include "rtl/SysUtils.h"
#include "system/CodePage.h"
#include "system/SoundPlayer.h"

extern int qInitResources_sounds();

namespace {

// Generous waits: the machine may be busy, and Mozc loads its dictionaries on first use.
constexpr int Patience = 60000;

bool Xdotool(const QStringList& Args) { return QProcess::execute("xdotool", Args) == 0; }
bool Keys(const QStringList& Names) { return Xdotool(QStringList{"key", "--delay", "80"} + Names); }
bool Type(const QString& Letters) { return Xdotool({"type", "--delay", "80", Letters}); }

QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

// Keys typed while the program's event loop runs, as a person types: each is handled as it comes.
bool KeysLive(const QStringList& Names) {
  QProcess p;
  p.start("xdotool", QStringList{"key", "--delay", "80"} + Names);
  if (!p.waitForStarted()) return false;
  return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000) &&
         p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Turns the input method on or off for the focused window with the framework's own command.
bool InputMethodOn(bool On) {
  const QString command = qEnvironmentVariable(On ? "TYPEWRITER_IM_ON" : "TYPEWRITER_IM_OFF");
  return !command.isEmpty() && QProcess::execute("sh", {"-c", command}) == 0;
}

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

class Mozc : public ::testing::Test {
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
    ASSERT_TRUE(ready) << "Mozc never composed in the memo";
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

TEST_F(Mozc, NihongoSpaceEnterCommitsTheKanji) {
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

TEST_F(Mozc, FocusLeavingEndsTheComposition) {
  ASSERT_TRUE(Type("nihongo"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == U("にほんご"); }, Patience)) << log.Preedit.toStdString();
  // Another widget taking the focus commits what was being composed where it stood.
  Focus(plain);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !memo->Text().empty(); }, Patience));
  EXPECT_EQ(memo->Text(), "にほんご");
  EXPECT_TRUE(log.Preedit.isEmpty());
  EXPECT_TRUE(plain->toPlainText().isEmpty());
}

TEST_F(Mozc, TheActiveClauseIsHighlightedAndMovesWithRight) {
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

// ---- typing sounds through the input method --------------------------------------------------
// The main window with its key handler, the sound device being SDL's disk driver: what it
// wrote is what was heard.
class MozcSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    static const int loaded = qInitResources_sounds();
    (void)loaded;
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    Application->SetParams({});
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.filePath("played.raw").toLocal8Bit().constData(), 1);
    TSoundPlayer::Instance().Shutdown();
    ModalAnswer::Reset();
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_NO_FATAL_FAILURE(WaitForMozc());
    Form1->Memo1->Clear();
    Heard();
  }

  // Mozc composes once its server runs and the window's input context is made: a letter typed
  // before then goes into the text, and is taken away again.
  void WaitForMozc() {
    const std::string text = Form1->Memo1->Text();
    const QDeadlineTimer deadline(3 * Patience);
    bool ready = false;
    while (!ready && !deadline.hasExpired()) {
      ASSERT_TRUE(Keys({"n"}));
      ready = QTest::qWaitFor([&] { return !log.Preedit.isEmpty(); }, 5000);
      if (!ready) Form1->Memo1->SetText(text);
    }
    ASSERT_TRUE(ready) << "Mozc never composed in the memo";
    ASSERT_TRUE(Keys({"Escape"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit.isEmpty(); }, Patience));
    QTest::qWait(200);
    Form1->Memo1->SetText(text);
    Form1->Memo1->SetModified(false);
  }

  // The main window, shown with these command-line arguments, its file in and the memo focused.
  void Start(std::vector<String> Params) {
    delete Form1;
    Application->SetParams(Params);
    Application->CreateForm(Form1);
    Form1->Show();
    QWidget* window = Form1->TopWindow();
    window->move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, Patience));
    Form1->Memo1->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->Memo1->Window()->hasFocus(); }, Patience));
    ASSERT_TRUE(QTest::qWaitFor([] { return !Form1->Reading(); }, Patience));
    Form1->Memo1->Window()->installEventFilter(&log);
    const auto handler = Form1->OnKeyDown;
    Form1->OnKeyDown = [this, handler](TObject* S, Word& K, TShiftState Sh) {
      codes.push_back(K);
      handler(S, K, Sh);
    };
  }

  // A file with this text in the test's folder.
  QString File(const char* Name, const char* Text) {
    const QString path = dir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
    return path;
  }

  void TearDown() override {
    TSoundPlayer::Instance().Shutdown();
    ModalAnswer::ExpectAllAnswered();
    delete Form2;
    delete Form1;
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }

  // The sounds the device played since the last call; the key codes are cleared with them.
  std::vector<std::string> Heard() {
    const auto& trace = [] { return TSoundPlayer::Instance().Trace(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return trace().Finished == trace().Requested && !trace().Opening; }, Patience));
    TSoundPlayer::Instance().Shutdown();
    QFile f(dir.filePath("played.raw"));
    std::vector<std::string> names;
    if (f.open(QIODevice::ReadOnly)) names = NamesOf(SplitPlayed(f.readAll().toStdString()));
    f.close();
    f.remove();
    codes.clear();
    return names;
  }

  QTemporaryDir dir;
  TImeLog log;
  std::vector<Word> codes;
};

TEST_F(MozcSounds, EveryKeyTheInputMethodTakesTapsOnceAndTypesOnce) {
  struct Step {
    QStringList Keys;   // pressed and let go one after another
    QString Preedit;    // what the composition shows afterwards
  };
  struct Row {
    const char* What;
    std::vector<Step> Steps;
    std::string Text;  // the memo's text at the end
  };
  const Row rows[] = {
      {"composing, converting and committing",
       {{{"n", "i", "h", "o", "n", "g", "o"}, U("にほんご")}, {{"space"}, U("日本語")}, {{"Return"}, ""}},
       "日本語"},
      {"moving in the composition and taking back",
       {{{"k", "a", "n", "a"}, U("かな")}, {{"Left", "Right"}, U("かな")}, {{"BackSpace"}, U("か")},
        {{"BackSpace"}, ""}},
       ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.What);
    std::size_t keys = 0;
    for (const Step& s : r.Steps) {
      ASSERT_TRUE(KeysLive(s.Keys));
      keys += static_cast<std::size_t>(s.Keys.size());
      ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == s.Preedit && codes.size() >= keys; }, Patience))
          << log.Preedit.toStdString() << " after " << s.Keys.join(' ').toStdString() << ", " << codes.size()
          << " keys heard";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->Memo1->Text() == r.Text; }, Patience)) << Form1->Memo1->Text();
    QTest::qWait(300);
    EXPECT_EQ(codes, std::vector<Word>(keys, VK_PROCESSKEY));
    EXPECT_EQ(Heard(), std::vector<std::string>(keys, "TAP"));
    EXPECT_EQ(Form1->Memo1->Text(), r.Text);
    Form1->Memo1->Clear();
  }
}

TEST_F(MozcSounds, JapaneseComposesInEveryDocumentHoweverItCameIn) {
  struct Row {
    const char* What;
    std::function<void(const QString& Path)> BringIn;  // the file's text is in when it returns
    bool FromFile;
  };
  const auto read = [](const QString& Path) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form1->Reading() && Form1->Caption() == Path.toStdString(); }, Patience))
        << Form1->Caption();
  };
  const Row rows[] = {
      {"untitled", [](const QString&) {}, false},
      {"named on the command line", [&](const QString& Path) { 
         ASSERT_NO_FATAL_FAILURE(Start({Path.toStdString()}));
         ASSERT_NO_FATAL_FAILURE(WaitForMozc());
       },
       true},
      {"opened with Ctrl+O",
       [&](const QString& Path) {
         ModalAnswer::ChooseFile(Path);
         ASSERT_TRUE(KeysLive({"ctrl+o"}));
         read(Path);
       },
       true},
      {"dropped",
       [&](const QString& Path) {
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(Path)});
         QWidget* target = Form1->Memo1->Window();
         QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(target, &enter);
         QDropEvent drop(QPointF(12, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(target, &drop);
         read(Path);
       },
       true},
      {"a new document after one read", [&](const QString&) { ASSERT_TRUE(KeysLive({"ctrl+n"})); }, false},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.What);
    const QString path = File(("note" + std::to_string(++n) + ".txt").c_str(), "abc");
    ASSERT_NO_FATAL_FAILURE(r.BringIn(path));
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->Memo1->Text() == "" || Form1->Memo1->Text() == "abc"; }, Patience));
    const std::string before = Form1->Memo1->Text();
    EXPECT_EQ(before, r.FromFile ? "abc" : "");
    Form1->Memo1->SetSelStart(static_cast<Integer>(before.size()));
    Heard();
    ASSERT_TRUE(KeysLive({"n", "i", "h", "o", "n", "g", "o"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == U("にほんご"); }, Patience))
        << "the input method did not compose: " << Form1->Memo1->Text() << " / " << log.Preedit.toStdString();
    ASSERT_TRUE(KeysLive({"space"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit == U("日本語"); }, Patience)) << log.Preedit.toStdString();
    ASSERT_TRUE(KeysLive({"Return"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->Memo1->Text() == before + "日本語"; }, Patience))
        << Form1->Memo1->Text();
    EXPECT_EQ(codes, std::vector<Word>(9, VK_PROCESSKEY));
    EXPECT_EQ(Heard(), std::vector<std::string>(9, "TAP"));
    Form1->Memo1->SetModified(false);
  }
}

// The input method answers late: it is stopped while the key goes to it, and goes on once the
// key has been heard as taken (or, for a key that is not guessed, a while later). Its answer
// then comes long after the key watch's patience, as on a loaded machine.
TEST_F(MozcSounds, ALateAnswerCorrectsTheGuessAndNeverDoublesIt) {
  const pid_t im = static_cast<pid_t>(qEnvironmentVariableIntValue("TYPEWRITER_IM_PID"));
  ASSERT_GT(im, 0) << "the runner names the input method's process";
  const QString saved = dir.filePath("saved.txt");
  struct Row {
    const char* What;
    bool On;  // the input method composes
    QString Key;
    bool Guessed;  // heard before the answer comes
    std::vector<Word> Codes;
    std::vector<std::string> Sounds;
  };
  const Row rows[] = {
      {"a letter it composes", true, "k", true, {VK_PROCESSKEY}, {"TAP"}},
      {"a letter it hands back", false, "x", true, {VK_PROCESSKEY, 'X'}, {"TAP"}},
      {"Ctrl+S it hands back", false, "ctrl+s", false, {VK_CONTROL}, {}},
      {"Shift it hands back", false, "shift", true, {VK_SHIFT}, {"TAP"}},
  };
  // Shift comes back to the memo's window late, but was heard by its own code already.
  struct TShiftSeen : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Shift) ++Count;
      return false;
    }
  } shiftSeen;
  Form1->Memo1->Window()->installEventFilter(&shiftSeen);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.What);
    ASSERT_TRUE(InputMethodOn(r.On));
    if (!r.Guessed) ModalAnswer::ChooseFile(saved);
    const std::string before = Form1->Memo1->Text();
    ASSERT_EQ(kill(im, SIGSTOP), 0);
    const bool sent = KeysLive({r.Key});
    if (r.Guessed)
      EXPECT_TRUE(QTest::qWaitFor([&] { return !codes.empty(); }, Patience)) << "never heard";
    else
      QTest::qWait(200);
    kill(im, SIGCONT);
    ASSERT_TRUE(sent);
    if (r.On) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Preedit.isEmpty(); }, Patience));
    } else if (r.Key == "shift") {
      ASSERT_TRUE(QTest::qWaitFor([&] { return shiftSeen.Count > 0; }, Patience)) << "Shift never came back";
    } else if (r.Guessed) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->Memo1->Text() == before + "x"; }, Patience))
          << Form1->Memo1->Text();
    } else {
      // A late Ctrl+S still saves.
      ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(saved); }, Patience)) << "Ctrl+S never saved";
    }
    QTest::qWait(300);
    EXPECT_EQ(codes, r.Codes);
    EXPECT_EQ(Heard(), r.Sounds);
    if (r.On) {
      ASSERT_TRUE(KeysLive({"Escape"}));
      ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit.isEmpty(); }, Patience));
      Heard();
    }
  }
  EXPECT_EQ(Form1->Memo1->Text(), "x");
  // IBus keeps its engine for the windows that come next.
  EXPECT_TRUE(InputMethodOn(true));
}

// A key handed back soon after a press of the same key that the composition took: the window
// hears it once, by its own code, with its own sound at once (not the earlier press's, and then
// a guess for this one).
TEST_F(MozcSounds, AKeyHandedBackIsItsOwnAfterTheSameKeyWasComposed) {
  ASSERT_TRUE(KeysLive({"a"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Preedit.isEmpty(); }, Patience));
  ASSERT_TRUE(KeysLive({"Escape"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.Preedit.isEmpty(); }, Patience));
  Heard();
  ASSERT_TRUE(InputMethodOn(false));
  ASSERT_TRUE(KeysLive({"a"}));
  ASSERT_TRUE(QTest::qWaitFor([] { return Form1->Memo1->Text() == "a"; }, Patience)) << Form1->Memo1->Text();
  QTest::qWait(300);
  EXPECT_EQ(codes, std::vector<Word>{'A'});
  EXPECT_EQ(Heard(), std::vector<std::string>{"TAP"});
  EXPECT_TRUE(InputMethodOn(true));
}

TEST_F(MozcSounds, TheInputMethodsOnOffKeyChimesAndHiraganaIsSilent) {
  // Zenkaku/Hankaku turns the input method off: a letter then types itself and taps as itself.
  ASSERT_TRUE(KeysLive({"Zenkaku_Hankaku"}));
  QTest::qWait(500);
  ASSERT_TRUE(KeysLive({"x"}));
  ASSERT_TRUE(QTest::qWaitFor([] { return Form1->Memo1->Text() == "x"; }, Patience))
      << Form1->Memo1->Text() << " / " << log.Preedit.toStdString() << ", heard " << ::testing::PrintToString(codes);
  ASSERT_TRUE(KeysLive({"Zenkaku_Hankaku"}));
  QTest::qWait(500);
  ASSERT_TRUE(KeysLive({"Hiragana"}));
  QTest::qWait(500);
  EXPECT_EQ(codes, (std::vector<Word>{VK_KANJI, 'X', VK_KANJI, VK_DBE_HIRAGANA}));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"CHIME", "TAP", "CHIME"}));
  EXPECT_EQ(Form1->Memo1->Text(), "x");
}
}  // namespace
