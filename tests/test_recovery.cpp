// Recovery copies through the real main window: typing leaves a private copy a moment later,
// saving or giving the edits up removes it, the next window on the same document offers it
// back, and folders and files that are not the user's own are refused. Questions are answered
// as a user would.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "FileBytes.h"
#include "MainWindowText.h"
#include "ModalAnswer.h"
#include "Recovery.h"
#include "RecoveryFile.h"
#include "TestApplication.h"
#include "Typing.h"
#include "Unit1.h"
#include "Waiting.h"
#include "system/CodePage.h"
#include "system/TerminationSignals.h"

namespace {

const QString kConfirm = QString::fromUtf8("かくにん");
const QString kTyped = QString::fromUtf8("abc 日本語\tｶﾅ");

mode_t ModeOf(const QString& Path) {
  struct stat st;
  return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

class Recovery : public ::testing::Test {
 public:  // the cases of a table act on the fixture
  QTemporaryDir dir;

  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    ModalAnswer::Reset();
  }

  void TearDown() override {
    delete Form1;
    ModalAnswer::ExpectAllAnswered();
  }

  static QString Folder() { return QString::fromStdString(TRecovery::FolderPath()); }
  static QStringList Copies() { return QDir(Folder()).entryList({"*.recovery"}, QDir::Files | QDir::System); }

  void Start(std::vector<String> Args = {}) {
    Application->SetParams(Args);
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    Settle();
  }
  // A file named or opened is in, and its copy offered.
  static void Settle() { ASSERT_TRUE(WaitFor([] { return !Form1->Reading(); })); }
  // Ends the window the way a kill does: no close, no question, the copy left behind.
  void Vanish() {
    delete Form1;
    Form1 = nullptr;
  }
  void Type(const QString& Text) { TypeText(Form1->Memo1->Window(), Text); }
  void Key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) { QTest::keyClick(Form1->Memo1->Window(), K, Mods); }

  // The one copy in the folder, once it has the memo's text; Text holds the text it gives back
  // (of a copy that keeps edits alone, too).
  TRecoveryCopy CopyOfMemo() {
    std::optional<TRecoveryCopy> copy;
    EXPECT_TRUE(WaitFor(
        [&] {
          const QStringList c = Copies();
          if (c.size() != 1) return false;
          copy = ParseRecoveryCopy(Slurp(Folder() + "/" + c[0]));
          if (!copy) return false;
          copy->Text = RecoveredText(*copy).value_or("<not recovered>");
          return Form1 && copy->Text == Form1->Memo1->Text();
        },
        30))
        << "copies: " << Copies().join(' ').toStdString();
    return copy.value_or(TRecoveryCopy{});
  }
  std::string NamedFile(const std::string& Bytes) {
    const QString path = dir.filePath("doc.txt");
    Spit(path, Bytes);
    return path.toStdString();
  }
};

TEST_F(Recovery, TypedTextIsCopiedByteForBytePrivatelyInEitherCodePage) {
  struct Case {
    int codePage;
    bool named;
  };
  // The named file is in Shift-JIS ("old 表"), so its document is.
  const std::string old = "old \x95\x5C\r\n";
  for (const Case c : {Case{CP_UTF8, false}, Case{CP_SHIFTJIS, true}}) {
    SCOPED_TRACE(c.codePage);
    SetSystemCodePage(c.codePage);
    const std::string path = c.named ? NamedFile(old) : "";
    Start(c.named ? std::vector<String>{path} : std::vector<String>{});
    Key(Qt::Key_End, Qt::ControlModifier);
    Type(kTyped);
    Key(Qt::Key_Return);
    const AnsiString expected = (c.named ? old : "") + QStringToCodePage(kTyped, c.codePage) + "\r\n";
    ASSERT_EQ(Form1->Memo1->Text(), expected);
    const TRecoveryCopy copy = CopyOfMemo();
    EXPECT_EQ(copy.Text, expected);
    EXPECT_EQ(copy.CodePage, c.codePage);
    EXPECT_EQ(copy.Path, c.named ? QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString() : "");
    EXPECT_LE(std::abs(copy.Written - static_cast<std::int64_t>(std::time(nullptr))), 60);
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(Folder() + "/" + Copies()[0]), 0600u);
    // The document's own file is left as it was, and nothing is written beside it.
    if (c.named) EXPECT_EQ(Slurp(QString::fromStdString(path)), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.named ? 1 : 0);
    Vanish();
    for (const QString& f : Copies()) QFile::remove(Folder() + "/" + f);
  }
}

TEST_F(Recovery, SavingOrGivingTheEditsUpRemovesTheCopy) {
  struct Case {
    const char* what;
    std::function<void(Recovery&)> act;
  };
  const Case cases[] = {
      {"save", [](Recovery& t) { t.Key(Qt::Key_S, Qt::ControlModifier); }},
      {"new, OK to the question",
       [](Recovery& t) {
         ModalAnswer::Press(QMessageBox::Ok);
         t.Key(Qt::Key_N, Qt::ControlModifier);
       }},
      {"close, OK to the question",
       [](Recovery&) {
         ModalAnswer::Press(QMessageBox::Ok);
         Form1->Close();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = NamedFile("");
    Start({path});
    Type("unsaved");
    CopyOfMemo();
    c.act(*this);
    EXPECT_TRUE(WaitFor([] { return Copies().isEmpty(); }, 30)) << Copies().join(' ').toStdString();
    Vanish();
  }
}

TEST_F(Recovery, CancelToTheQuestionKeepsTheCopy) {
  Start();
  Type("unsaved");
  CopyOfMemo();
  ModalAnswer::Press(QMessageBox::Cancel);
  Form1->Close();
  ASSERT_TRUE(Form1->TopWindow()->isVisible());
  QTest::qWait(2500);
  EXPECT_EQ(Copies().size(), 1);
}

TEST_F(Recovery, TheNextWindowOnTheDocumentOffersTheCopy) {
  struct Case {
    const char* how;
    bool opened;  // with the open command, not from the command line
    bool yes;
  };
  for (const Case c : {Case{"started on it, yes", false, true}, Case{"started on it, no", false, false},
                       Case{"opened, yes", true, true}}) {
    SCOPED_TRACE(c.how);
    const bool yes = c.yes;
    const std::string path = NamedFile("on disk\r\n");
    Start({path});
    Type("lost ");
    const TRecoveryCopy copy = CopyOfMemo();
    // A program still running keeps its copy to itself.
    {
      TRecovery other(Form1->Memo1, [&] { return path; });
      EXPECT_FALSE(other.Offer());
    }
    Vanish();

    if (c.opened) {
      Start();
      ModalAnswer::ChooseFile(QString::fromStdString(path));
      ModalAnswer::Press(yes ? QMessageBox::Yes : QMessageBox::No);
      Key(Qt::Key_O, Qt::ControlModifier);
      Settle();
    } else {
      ModalAnswer::Press(yes ? QMessageBox::Yes : QMessageBox::No);
      Start({path});
    }
    ASSERT_EQ(ModalAnswer::Seen().size(), c.opened ? 2u : 1u);
    const SeenModal& asked = ModalAnswer::Seen().back();
    EXPECT_EQ(asked.Title, kConfirm);
    EXPECT_EQ(asked.Icon, QMessageBox::Question);
    EXPECT_TRUE(asked.Text.contains(QString::fromStdString(path)));
    EXPECT_TRUE(asked.Text.contains(QDateTime::fromSecsSinceEpoch(copy.Written).toString("yyyy/MM/dd HH:mm:ss")))
        << asked.Text.toStdString();
    EXPECT_TRUE(asked.Text.endsWith(QString::fromUtf8("復元しますか?")));
    EXPECT_EQ(Form1->Memo1->Text(), yes ? "lost on disk\r\n" : "on disk\r\n");
    EXPECT_EQ(Form1->Memo1->Modified(), yes);
    EXPECT_EQ(Slurp(QString::fromStdString(path)), "on disk\r\n");
    if (yes) {
      // Taken over: this window's copy replaces the old one.
      EXPECT_EQ(CopyOfMemo().Text, "lost on disk\r\n");
    } else {
      QTest::qWait(2500);
      EXPECT_EQ(Copies().size(), 1);
      // Declined, it stays until the document is saved.
      Key(Qt::Key_S, Qt::ControlModifier);
      EXPECT_TRUE(WaitFor([] { return Copies().isEmpty(); }, 30));
    }
    Vanish();
    for (const QString& f : Copies()) QFile::remove(Folder() + "/" + f);
    ModalAnswer::Reset();
  }
}

// A copy comes back in the code page it was written in, whatever the document's file now is:
// read out as its characters and saved as its bytes.
TEST_F(Recovery, ACopyIsRestoredInTheCodePageItWasWrittenIn) {
  struct File {
    const char* what;
    std::string bytes;
    int codePage;  // 0: the default
  };
  const std::string utf8 = "<b>\xE5\xA4\xAA\xE5\xAD\x97</b> \xE8\xA1\xA8\xE3\x82\xBD \xEF\xBD\xB6\xEF\xBE\x85\r\n";
  const File files[] = {
      {"UTF-8 Japanese", utf8, CP_UTF8},
      {"Shift-JIS Japanese", "<b>\x91\xBE\x8E\x9A</b> \x95\x5C\x83\x5C \xB6\xC5\r\n", CP_SHIFTJIS},
      {"pure ASCII", "plain <i>text</i>\r\n", 0},
      {"UTF-8 with one stray byte", utf8 + "\x82", 0},
      {"invalid in both", "\xFF\xFE x \x80\r\n", 0},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.what);
    const int codePage = f.codePage ? f.codePage : DefaultCodePage();
    const std::string path = NamedFile(f.bytes);
    Start({path});
    ASSERT_EQ(SystemCodePage(), codePage);
    Key(Qt::Key_End, Qt::ControlModifier);
    Type(QString::fromUtf8("字ｱ€"));
    const std::string added = codePage == CP_SHIFTJIS ? "\x8E\x9A\xB1?" : "\xE5\xAD\x97\xEF\xBD\xB1\xE2\x82\xAC";
    const AnsiString expected = f.bytes + added;
    ASSERT_EQ(Form1->Memo1->Text(), expected);
    EXPECT_EQ(CopyOfMemo().CodePage, codePage);
    Vanish();
    // The file is now of another code page's: the document starts in that one, then takes the
    // copy's.
    const std::string other = codePage == CP_SHIFTJIS ? "\xE8\xA1\xA8\r\n" : "\x95\x5C\r\n";
    Spit(QString::fromStdString(path), other);
    ModalAnswer::Press(QMessageBox::Yes);
    Start({path});
    ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
    EXPECT_EQ(SystemCodePage(), codePage);
    EXPECT_EQ(Form1->StatusBar1->SideText(), CodePageName(codePage));
    EXPECT_EQ(Form1->Memo1->Text(), expected);
    const QString shown = CodePageToQString(expected).replace("\r\n", "\n");
    EXPECT_EQ(ScreenReaderText(), shown);
    EXPECT_EQ(CopiedText(), shown);
    Key(Qt::Key_S, Qt::ControlModifier);
    ModalAnswer::ExpectAllAnswered();
    EXPECT_EQ(Slurp(QString::fromStdString(path)), expected);
    Vanish();
    for (const QString& c : Copies()) QFile::remove(Folder() + "/" + c);
    ModalAnswer::Reset();
    SetSystemCodePage(CP_UTF8);
  }
}

TEST_F(Recovery, ASignalKeepsTheTextAtOnceAndClosesWithoutTheQuestionFurtherOnesWait) {
  Start();
  WatchTerminationSignals([](int) { Form1->EndOnSignal(); });
  Type("unsaved");
  std::raise(SIGTERM);
  // No wait for the typing to rest: the copy is there by the time the window has closed.
  ASSERT_TRUE(WaitFor([] { return !Form1->TopWindow()->isVisible(); }, 30));
  ASSERT_EQ(Copies().size(), 1);
  EXPECT_EQ(ParseRecoveryCopy(Slurp(Folder() + "/" + Copies()[0]))->Text, "unsaved");
  EXPECT_NE(Slurp(dir.filePath("memo.ini")), "<missing>");
  EXPECT_TRUE(ModalAnswer::Seen().empty());
  // A logout's second signal, an impatient second Ctrl+C: the program ends as the first asked.
  std::raise(SIGHUP);
  std::raise(SIGINT);
  std::raise(SIGINT);
  QApplication::processEvents();
  // A third Ctrl+C ends it at once, and so does a signal once the first had its time.
  EXPECT_EXIT(std::raise(SIGINT), ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EXIT(
      {
        ::sleep(kTerminationGrace);
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// A SIGTERM with a question on the screen ends the program: the question goes, the copy is
// written and the settings too, as on a close.
TEST_F(Recovery, ASignalWithAQuestionUpEndsTheProgram) {
  const auto terminate = [](QWidget*) { std::raise(SIGTERM); };
  // Ctrl+Q's question about the unsaved text.
  Start();
  WatchTerminationSignals([](int) { Form1->EndOnSignal(); });
  Type("unsaved");
  ModalAnswer::Push(terminate);
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([] { return !Form1->TopWindow()->isVisible(); }, 30));
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  EXPECT_EQ(ModalAnswer::Seen()[0].Text, QString::fromUtf8("保存がまだですよ?"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(CopyOfMemo().Text, "unsaved");
  EXPECT_NE(Slurp(dir.filePath("memo.ini")), "<missing>");
  EXPECT_TRUE(Application->Terminated());
  Vanish();

  // The start's question about that copy: it stays for the next start.
  QFile::remove(dir.filePath("memo.ini"));
  WatchTerminationSignals([](int) { Form1->EndOnSignal(); });
  ModalAnswer::Push(terminate);
  Application->SetParams({});
  Application->CreateForm(Form1);
  ASSERT_EQ(ModalAnswer::Seen().size(), 2u);
  EXPECT_TRUE(ModalAnswer::Seen()[1].Text.endsWith(QString::fromUtf8("復元しますか?")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Form1->Memo1->Text(), "");
  EXPECT_NE(Slurp(dir.filePath("memo.ini")), "<missing>");
  ASSERT_EQ(Copies().size(), 1);
  EXPECT_EQ(ParseRecoveryCopy(Slurp(Folder() + "/" + Copies()[0]))->Text, "unsaved");
}

// Every copy that ended programs left is offered, newest first, until one is taken back; the
// one taken goes once this program's copy is written, the one declined stays.
TEST_F(Recovery, EveryCopyLeftIsOfferedNewestFirst) {
  Start();
  Type("newer");
  const TRecoveryCopy newer = CopyOfMemo();
  const QString newerName = Copies()[0];
  Vanish();
  TRecoveryCopy older = newer;
  older.Text = "older";
  older.Written -= 3600;
  // Another ended program's copy of the same document: the same key, another token.
  const QString olderName = newerName.section('.', 0, 0) + ".zzzzzz.recovery";
  Spit(Folder() + "/" + olderName, FormatRecoveryCopy(older));
  ::chmod(QFile::encodeName(Folder() + "/" + olderName).constData(), 0600);

  ModalAnswer::Press(QMessageBox::No);
  ModalAnswer::Press(QMessageBox::Yes);
  Start();
  ASSERT_EQ(ModalAnswer::Seen().size(), 2u);
  const auto when = [](const TRecoveryCopy& c) {
    return QDateTime::fromSecsSinceEpoch(c.Written).toString("yyyy/MM/dd HH:mm:ss");
  };
  EXPECT_TRUE(ModalAnswer::Seen()[0].Text.contains(when(newer)));
  EXPECT_TRUE(ModalAnswer::Seen()[1].Text.contains(when(older)));
  EXPECT_EQ(Form1->Memo1->Text(), "older");
  EXPECT_TRUE(WaitFor([&] { return !Copies().contains(olderName); }, 30));
  EXPECT_TRUE(Copies().contains(newerName));
  EXPECT_EQ(Copies().size(), 2);
}

// A full disk: the copy taken back cannot be written as this program's, so the old one stays
// (and the user is told); once there is room again it is replaced.
TEST_F(Recovery, TakingACopyBackKeepsTheOldOneUntilTheNewOneIsWritten) {
  const QString small = dir.filePath("small");
  ASSERT_TRUE(QDir().mkdir(small));
  if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here (needs root): " << std::strerror(errno);
  struct Unmount {
    QString at;
    ~Unmount() { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); }
  } unmount{small};
  setenv("XDG_STATE_HOME", QFile::encodeName(small).constData(), 1);
  const AnsiString text(100 * 1024, 'x');
  Start();
  Form1->Memo1->SetText(text);
  Form1->Memo1->SetModified(true);
  const TRecoveryCopy copy = CopyOfMemo();
  const QString name = Copies()[0];
  const std::string bytes = Slurp(Folder() + "/" + name);
  Vanish();
  {
    QFile filler(small + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<qint64>(block.size())) == static_cast<qint64>(block.size())) {
    }
  }
  ModalAnswer::Press(QMessageBox::Yes);
  ModalAnswer::Press(QMessageBox::Ok);
  Start();
  EXPECT_TRUE(Form1->Memo1->Text() == text);
  // Told that no copy can be made; the old one is there as it was.
  ASSERT_TRUE(WaitFor([] { return ModalAnswer::Pending() == 0; }, 30));
  EXPECT_TRUE(ModalAnswer::Seen().back().Text.contains(QString::fromUtf8("控えを作れません")));
  EXPECT_EQ(Copies(), QStringList{name});
  EXPECT_TRUE(Slurp(Folder() + "/" + name) == bytes);

  QFile::remove(small + "/filler");
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("y");
  EXPECT_TRUE(CopyOfMemo().Text == text + "y");
  EXPECT_FALSE(Copies().contains(name)) << Copies().join(' ').toStdString();
}

// A large document's lines (5 MB, over what is copied whole), with Break between them.
std::string LargeDocument(const std::string& Break) {
  std::string doc;
  for (int i = 0; doc.size() < (5u << 20); ++i) doc += "line " + std::to_string(i) + " of <b>the</b> document" + Break;
  return doc;
}

// A large document's copy keeps the edits alone, told against its file as it was read (LF
// breaks made CR LF) or saved, and gives the text back byte for byte: edits at the start, in
// the middle (a key typed, one deleted) and at the end.
TEST_F(Recovery, ALargeDocumentsCopyKeepsItsEditsAndRestoresByteForByte) {
  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "edited after a save" : "edited as read");
    const std::string path = NamedFile(LargeDocument("\n"));
    Start({path});
    if (saved) {
      Type("saved ");
      Key(Qt::Key_S, Qt::ControlModifier);
    }
    const std::string onDisk = Slurp(QString::fromStdString(path));
    Key(Qt::Key_Home, Qt::ControlModifier);
    Type("S");
    Form1->Memo1->SetSelStart(Form1->Memo1->GetTextLen() / 2);
    Type(QString::fromUtf8("真ん中"));
    Key(Qt::Key_Delete);
    Key(Qt::Key_End, Qt::ControlModifier);
    Type("E");
    const AnsiString expected = Form1->Memo1->Text();
    const TRecoveryCopy copy = CopyOfMemo();
    EXPECT_TRUE(copy.Base);
    EXPECT_LT(QFileInfo(Folder() + "/" + Copies()[0]).size(), 4096);
    Vanish();

    ModalAnswer::Press(QMessageBox::Yes);
    Start({path});
    EXPECT_TRUE(Form1->Memo1->Text() == expected);
    EXPECT_TRUE(Form1->Memo1->Modified());
    EXPECT_TRUE(Slurp(QString::fromStdString(path)) == onDisk);
    ModalAnswer::ExpectAllAnswered();
    Vanish();
    for (const QString& f : Copies()) QFile::remove(Folder() + "/" + f);
    ModalAnswer::Reset();
  }
}

// A large document's file changed on disk: while the program runs, its copy holds the whole
// text from then on, which comes back whatever the file becomes; after the program ended, the
// edits cannot be put back, and the restore says so instead of giving another text, and keeps
// the copy.
TEST_F(Recovery, ALargeDocumentsFileChangedOnDiskNeverGivesAnotherText) {
  for (const bool whileOpen : {true, false}) {
    SCOPED_TRACE(whileOpen ? "while the document is open" : "between the copy and the restore");
    const std::string path = NamedFile(LargeDocument("\r\n"));
    const QString file = QString::fromStdString(path);
    Start({path});
    Key(Qt::Key_End, Qt::ControlModifier);
    Type("edit");
    EXPECT_TRUE(CopyOfMemo().Base);
    // Another program writes the file: the same length, one byte other.
    std::string other = Slurp(file);
    other[0] = 'L';
    Spit(file, other);
    if (whileOpen) {
      Type(" more");
      const TRecoveryCopy copy = CopyOfMemo();
      EXPECT_FALSE(copy.Base);
      Spit(file, "gone\r\n");
    }
    const AnsiString typed = Form1->Memo1->Text();
    const QString copyName = Copies()[0];
    Vanish();

    ModalAnswer::Press(QMessageBox::Yes);
    if (!whileOpen) ModalAnswer::Press(QMessageBox::Ok);
    Start({path});
    ModalAnswer::ExpectAllAnswered();
    if (whileOpen) {
      EXPECT_TRUE(Form1->Memo1->Text() == typed);
    } else {
      const SeenModal& said = ModalAnswer::Seen().back();
      EXPECT_EQ(said.Icon, QMessageBox::Warning);
      EXPECT_TRUE(said.Text.contains(QString::fromUtf8("復元できません"))) << said.Text.toStdString();
      EXPECT_TRUE(said.Text.contains(Folder() + "/" + copyName)) << said.Text.toStdString();
      EXPECT_TRUE(Form1->Memo1->Text() == other);
      EXPECT_FALSE(Form1->Memo1->Modified());
      EXPECT_EQ(Copies(), QStringList{copyName});
    }
    Vanish();
    for (const QString& f : Copies()) QFile::remove(Folder() + "/" + f);
    ModalAnswer::Reset();
  }
}

// An untitled large document has no file to tell edits against: its copy is the whole text.
TEST_F(Recovery, AnUntitledLargeDocumentIsCopiedWhole) {
  Start();
  Form1->Memo1->SetText(LargeDocument("\r\n"));
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("typed");
  const AnsiString expected = Form1->Memo1->Text();
  const TRecoveryCopy copy = CopyOfMemo();
  EXPECT_FALSE(copy.Base);
  Vanish();
  ModalAnswer::Press(QMessageBox::Yes);
  Start();
  EXPECT_TRUE(Form1->Memo1->Text() == expected);
  EXPECT_TRUE(Form1->Memo1->Modified());
}

// A copy open to others is named in a warning; a link or another user's file is passed over.
TEST_F(Recovery, CopiesThatAreNotTheUsersOwnAreNeverOffered) {
  struct Case {
    const char* what;
    std::function<void(const QString& copy)> spoil;
    bool told = false;  // the user is told of it
  };
  const Case cases[] = {
      {"open to others", [](const QString& c) { ::chmod(QFile::encodeName(c).constData(), 0644); }, true},
      {"a link to a copy elsewhere",
       [this](const QString& c) {
         const QString elsewhere = dir.filePath("elsewhere");
         ASSERT_TRUE(QFile::rename(c, elsewhere));
         ASSERT_TRUE(QFile::link(elsewhere, c));
       }},
      {"another user's",
       [](const QString& c) {
         if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
         ASSERT_EQ(::chown(QFile::encodeName(c).constData(), 4242, 4242), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Type("secret");
    CopyOfMemo();
    Vanish();
    const QString copy = Folder() + "/" + Copies()[0];
    c.spoil(copy);
    if (c.told) ModalAnswer::Press(QMessageBox::Ok);
    Start();
    EXPECT_EQ(Form1->Memo1->Text(), "");
    if (c.told) {
      ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
      EXPECT_EQ(ModalAnswer::Seen()[0].Icon, QMessageBox::Warning);
      EXPECT_TRUE(ModalAnswer::Seen()[0].Text.contains(copy));
    } else {
      EXPECT_TRUE(ModalAnswer::Seen().empty());
    }
    Vanish();
    ModalAnswer::Reset();
    QFile::remove(copy);
    QFile::remove(dir.filePath("elsewhere"));
  }
}

TEST_F(Recovery, AStateFolderThatIsNotTheUsersOwnIsRefused) {
  struct Case {
    const char* what;
    std::function<void(Recovery&)> plant;
    bool used;  // the folder is made private and used
  };
  const Case cases[] = {
      {"a planted link to another folder",
       [](Recovery& t) {
         QDir().mkpath(t.dir.filePath("theirs"));
         QDir().mkpath(QFileInfo(Folder()).path());
         ASSERT_TRUE(QFile::link(t.dir.filePath("theirs"), Folder()));
       },
       false},
      {"a file in its place", [](Recovery&) { Spit(Folder(), "x"); }, false},
      {"our folder open to others",
       [](Recovery&) {
         QDir().mkpath(Folder());
         ::chmod(QFile::encodeName(Folder()).constData(), 0755);
       },
       true},
      {"another user's folder",
       [](Recovery&) {
         if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
         QDir().mkpath(Folder());
         ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), 4242, 4242), 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant(*this);
    if (HasFatalFailure() || IsSkipped()) return;
    Start();
    if (!c.used) ModalAnswer::Press(QMessageBox::Ok);
    Type("private");
    if (c.used) {
      CopyOfMemo();
      EXPECT_EQ(ModeOf(Folder()), 0700u);
    } else {
      // Told once, and nothing written anywhere.
      ASSERT_TRUE(WaitFor([] { return ModalAnswer::Pending() == 0; }, 30));
      EXPECT_TRUE(ModalAnswer::Seen().back().Text.contains(QString::fromUtf8("控えを作れません")));
      EXPECT_TRUE(QDir(dir.filePath("theirs")).isEmpty());
    }
    Vanish();
    ModalAnswer::Reset();
    QFile::remove(Folder());
    QDir(Folder()).removeRecursively();
  }
}

}  // namespace
