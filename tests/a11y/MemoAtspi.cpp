// The program's windows as a screen reader hears them over the real accessibility bus: a client
// of the AT-SPI library (atspi_client.py) reads the memo's text, caret and selection and hears
// its events while the test types into the real windows. run_atspi.sh starts the buses.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DocumentFile.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "Unit2.h"
#include "system/CodePage.h"

namespace {

// The client, one JSON line each way. While it waits for an answer the event loop runs, so that
// the program answers the client's calls.
class TScreenReader {
 public:
  // Starts the Python client and takes its first line as its greeting; anything other than
  // `"ready": true` (including the error object Read makes when no line comes) goes back in Why as
  // compact JSON.
  bool Start(QString& Why) {
    FProcess.start("/usr/bin/python3", {QStringLiteral(ATSPI_CLIENT)});
    const QJsonObject ready = Read();
    if (ready["ready"].toBool()) return true;
    Why = QJsonDocument(ready).toJson(QJsonDocument::Compact);
    return false;
  }
  // One request, one answer: the command goes out as a single compact JSON line, and the answer is
  // the next whole line the client writes.
  QJsonObject Ask(const QJsonObject& Command) {
    FProcess.write(QJsonDocument(Command).toJson(QJsonDocument::Compact) + "\n");
    return Read();
  }

 private:
  // Runs a nested event loop while it waits, so that the program can answer the client's calls on
  // the bus; the loop stops for new output, for the client's exit or for the guard.
  QJsonObject Read() {
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&FProcess, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&FProcess, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(120000);  // a guard against a hang, not a measure
    while (!FProcess.canReadLine() && guard.isActive() && FProcess.state() != QProcess::NotRunning) loop.exec();
    // A timeout or an exit without an answer becomes an object with an "error" key, carrying the
    // client's stderr.
    if (!FProcess.canReadLine())
      return {{"error", "no answer; the client said: " + QString::fromUtf8(FProcess.readAllStandardError())}};
    return QJsonDocument::fromJson(FProcess.readLine()).object();
  }
  QProcess FProcess;
};

// One event as the client reports it; in the tests below, Detail1 is a character offset and
// Detail2 the length of a change.
struct THeard {
  QString Type;
  int Detail1, Detail2;
  QString Text;
  QString Role;  // of the object it came from
};

// The forms, the client and the bridge are shared by every test; a skip or a failure found once in
// SetUpTestSuite is raised again in each test's SetUp.
class ScreenReader : public ::testing::Test {
 protected:
  // The memo's window is shown before the client starts, so that the client can find it on the
  // bus.
  static void SetUpTestSuite() {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetTitle("Morva TypeWriter");
    dir = new QTemporaryDir;
    Application->SetExeName(dir->filePath("typewriter").toStdString());
    Application->SetParams({});
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    QApplication::processEvents();
    reader = new TScreenReader;
    QString why;
    if (!reader->Start(why)) {
      skipped = "the accessibility bus did not start: " + why.toStdString();
      return;
    }
    // Qt's bridge comes on once the bus has told it its address.
    QEventLoop loop;
    // Checked every 50 ms; the 60 s single-shot guard also ends the loop, and the state after the
    // loop tells which of the two ended it.
    QTimer poll, guard;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (QAccessible::isActive() || !guard.isActive()) loop.quit();
    });
    guard.setSingleShot(true);
    guard.start(60000);
    poll.start(50);
    loop.exec();
    if (!QAccessible::isActive()) failed = "Qt's accessibility bridge never came on";
  }
  static void TearDownTestSuite() {
    // Deleting the reader destroys its QProcess, which ends the client.
    delete reader;
    delete Form1;
    delete dir;
  }
  // Each test starts on an empty, focused main memo, targeted by the client, with the events heard
  // so far dropped.
  void SetUp() override {
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    ASSERT_TRUE(failed.empty()) << failed;
    Memo()->Clear();
    Memo()->Window()->activateWindow();
    Memo()->Window()->setFocus();
    FindTarget("Untitled.txt");
    Heard();
  }
  static TMemo* Memo() { return Form1->Memo1; }
  // Sets which text object later "state" commands read: after FindTarget("keywords"), State()
  // reports the keyword window's memo.
  QJsonObject FindTarget(const char* Frame) {
    const QJsonObject found =
        reader->Ask({{"cmd", "find"}, {"pid", QCoreApplication::applicationPid()}, {"frame", Frame}});
    EXPECT_TRUE(found["found"].toBool()) << QJsonDocument(found).toJson().toStdString();
    return found;
  }
  QJsonObject State() { return reader->Ask({{"cmd", "state"}}); }
  // The events heard since the last call; Kind keeps those whose type starts with it.
  std::vector<THeard> Heard(const QString& Kind = QString()) {
    std::vector<THeard> out;
    for (const QJsonValue& v : reader->Ask({{"cmd", "events"}})["events"].toArray()) {
      const QJsonObject e = v.toObject();
      if (e["type"].toString().startsWith(Kind))
        out.push_back({e["type"].toString(), e["detail1"].toInt(), e["detail2"].toInt(), e["text"].toString(),
                       e["role"].toString()});
    }
    return out;
  }
  // Key presses sent to the memo's window as the window system delivers them to the focused
  // widget (QTest's own would first try them as shortcuts of whichever window has the focus).
  static void Press(TMemo* Target, Qt::Key K, Qt::KeyboardModifiers M, const QString& Text = QString()) {
    QKeyEvent press(QEvent::KeyPress, K, M, Text);
    QApplication::sendEvent(Target->Window(), &press);
    QKeyEvent release(QEvent::KeyRelease, K, M, Text);
    QApplication::sendEvent(Target->Window(), &release);
  }
  static void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { Press(Memo(), K, M); }
  static void Type(TMemo* Target, const char* Text) {
    // For letters, Qt's key codes equal the upper-case character's code, so 'x' is sent as
    // Qt::Key_X with text "x".
    for (QChar c : QString::fromUtf8(Text)) Press(Target, static_cast<Qt::Key>(c.toUpper().unicode()), Qt::NoModifier, c);
  }

  static inline TScreenReader* reader = nullptr;
  static inline QTemporaryDir* dir = nullptr;
  static inline std::string skipped, failed;
};

TEST_F(ScreenReader, AFileReadsBackAsItsCharacters) {
  struct Row {
    int CodePage;
    QByteArray Bytes;
    QString Text;
  } rows[] = {
      {CP_UTF8, "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\nline 2 \xC3\xBC\r\n\xF0\x9F\x98\x80!",
       QString::fromUtf8("\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\nline 2 \xC3\xBC\r\n\xF0\x9F\x98\x80!")},
      // テキスト, then 表 (its second byte a backslash), half-width ｶﾅ and "a\".
      {CP_SHIFTJIS, "\x83\x65\x83\x4C\x83\x58\x83\x67\r\n\x95\x5C\xB6\xC5 a\\\r\n",
       QString::fromUtf8("\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\n\xE8\xA1\xA8\xEF\xBD\xB6\xEF\xBE\x85 a\\\r\n")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.CodePage);
    const QString path = dir->filePath("file.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(r.Bytes);
    f.close();
    // The memo decodes the file with the code page in force when ReadDocumentFile runs.
    SetSystemCodePage(r.CodePage);
    Memo()->SetText(ReadDocumentFile(path.toStdString()));
    const QJsonObject s = State();
    EXPECT_EQ(s["text"].toString(), r.Text);
    EXPECT_EQ(s["count"].toInt(), r.Text.toUcs4().size());
  }
  // Later tests expect UTF-8, as SetUpTestSuite set it.
  SetSystemCodePage(CP_UTF8);
}

TEST_F(ScreenReader, TheCaretFollowsCtrlHomeEndAndTyping) {
  Memo()->SetText("first \xE8\xA1\x8C\r\nsecond");  // "first 行", CR LF, "second"
  Key(Qt::Key_End, Qt::ControlModifier);
  // Offsets count CR LF as two characters: "first 行" is 7, the line break takes it to 9, and
  // "second" to 15.
  EXPECT_EQ(State()["caret"].toInt(), 15);
  Heard();
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(State()["caret"].toInt(), 0);
  // Exactly one caret event per move; the one from Ctrl+End was dropped above.
  std::vector<THeard> moves = Heard("object:text-caret-moved");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Detail1, 0);
  Key(Qt::Key_End);
  EXPECT_EQ(State()["caret"].toInt(), 7);
  moves = Heard("object:text-caret-moved");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Detail1, 7);
  Type(Memo(), "x");
  EXPECT_EQ(State()["caret"].toInt(), 8);
  EXPECT_EQ(Memo()->Text(), "first \xE8\xA1\x8Cx\r\nsecond");
}

TEST_F(ScreenReader, AnInsertionAndADeletionAreHeardOnceWithCharacterOffsets) {
  Memo()->SetText("\xE6\xBC\xA2\xE5\xAD\x97 ab");  // 漢字 ab
  // SetSelStart counts bytes, while the bus counts characters: 漢字 take 6 bytes and 2 characters,
  // so byte 8 is character 4.
  Memo()->SetSelStart(8);                            // after the a
  Heard();
  Type(Memo(), "c");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  // Each change once, with the caret after it (Qt's bridge tells no caret with a change).
  const std::vector<THeard> expected = {
      {"object:text-changed:insert", 4, 1, "c", "text"}, {"object:text-caret-moved", 5, 0, "", "text"},
      {"object:text-changed:delete", 4, 1, "c", "text"}, {"object:text-caret-moved", 4, 0, "", "text"},
      {"object:text-changed:delete", 3, 1, "a", "text"}, {"object:text-caret-moved", 3, 0, "", "text"},
  };
  const std::vector<THeard> heard = Heard("object:text-");
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i].Type, expected[i].Type);
    EXPECT_EQ(heard[i].Detail1, expected[i].Detail1);
    EXPECT_EQ(heard[i].Detail2, expected[i].Detail2);
    EXPECT_EQ(heard[i].Text, expected[i].Text);
    EXPECT_EQ(heard[i].Role, "text");
  }
  EXPECT_EQ(State()["text"].toString(), QString::fromUtf8("\xE6\xBC\xA2\xE5\xAD\x97 b"));
}

TEST_F(ScreenReader, SelectAllIsReportedAsASelection) {
  // Nine characters ("select " is 7, 全部 is 2), though the text is 13 bytes.
  Memo()->SetText("select \xE5\x85\xA8\xE9\x83\xA8");  // "select 全部"
  Heard();
  Key(Qt::Key_A, Qt::ControlModifier);
  const QJsonArray selections = State()["selections"].toArray();
  ASSERT_EQ(selections.size(), 1);
  EXPECT_EQ(selections[0].toArray()[0].toInt(), 0);
  EXPECT_EQ(selections[0].toArray()[1].toInt(), 9);
  EXPECT_EQ(Heard("object:text-selection-changed").size(), 1u);
}

TEST_F(ScreenReader, TextSetThroughTheBusIsUndoable) {
  Memo()->SetText("old");
  const QString replacement = QString::fromUtf8("\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84\ntext");  // 新しい, LF, text
  // The client sends an LF; the memo stores it as CR LF, and the change is recorded so that it can
  // be undone.
  EXPECT_TRUE(reader->Ask({{"cmd", "settext"}, {"text", replacement}})["done"].toBool());
  EXPECT_EQ(Memo()->Text(), "\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84\r\ntext");
  EXPECT_TRUE(Memo()->Modified());
  EXPECT_TRUE(Memo()->CanUndo());
  Key(Qt::Key_Z, Qt::ControlModifier);  // the menu's "やりなおし"
  EXPECT_EQ(Memo()->Text(), "old");
  EXPECT_EQ(State()["text"].toString(), "old");
}

TEST_F(ScreenReader, ACompositionIsHeardOnlyWhenCommitted) {
  Memo()->SetText("ab");
  Memo()->SetSelStart(2);
  Heard();
  // Preedit text alone: it must leave the text as the bus sees it unchanged.
  QInputMethodEvent composing(QString::fromUtf8("\xE3\x81\x8B"), {});
  QApplication::sendEvent(Memo()->Window(), &composing);
  EXPECT_TRUE(Heard("object:text-changed").empty());
  EXPECT_EQ(State()["text"].toString(), "ab");
  QInputMethodEvent committing;
  // Only the committed string is inserted, at the caret (offset 2), as a single event.
  committing.setCommitString(QString::fromUtf8("\xE8\x9A\x8A"));
  QApplication::sendEvent(Memo()->Window(), &committing);
  const std::vector<THeard> heard = Heard("object:text-changed");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Type, "object:text-changed:insert");
  EXPECT_EQ(heard[0].Detail1, 2);
  EXPECT_EQ(heard[0].Text, QString::fromUtf8("\xE8\x9A\x8A"));
}

TEST_F(ScreenReader, TheKeywordWindowTheStatusBarAndTheFocusAreReadAndHiddenButtonsAreNot) {
  const QJsonObject main = FindTarget("Untitled.txt");
  bool status = false;
  for (const QJsonValue& v : main["objects"].toArray()) {
    const QJsonObject o = v.toObject();
    // The status bar has to be found under the name "ready"; the two hidden buttons must not
    // appear under their own names.
    if (o["role"] == "status bar" && o["name"] == "ready") status = true;
    EXPECT_NE(o["name"], "Button1");
    EXPECT_NE(o["name"], "Button2");
  }
  EXPECT_TRUE(status) << QJsonDocument(main).toJson().toStdString();
  EXPECT_TRUE(main["target"].toObject()["states"].toArray().contains("multi-line"));
  EXPECT_TRUE(main["target"].toObject()["states"].toArray().contains("editable"));

  Form1->N16->Click();  // shows the keyword window
  QApplication::processEvents();
  FindTarget("keywords");
  // Typed into the keyword memo, the target that FindTarget chose just above.
  Type(Form2->Memo1, "key");
  EXPECT_EQ(State()["text"].toString(), "key");
  Form2->Memo1->Clear();

  // The focus going from the keyword window back to the main window's memo.
  Form2->Memo1->Window()->activateWindow();
  // The keyword window is active before the events are drained, so only the switch back to the
  // main window is checked.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form2->Memo1->Window()->window()));
  Heard();
  Memo()->Window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Memo()->Window()->window()));
  bool focused = false;
  for (const THeard& h : Heard("object:state-changed:focused"))
    if (h.Detail1 == 1) focused = h.Role == "text";
  EXPECT_TRUE(focused);
  Form2->Close();
}

}  // namespace
