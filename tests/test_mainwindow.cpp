// The main window through its real widgets: start-up, memo.ini, the file commands, the
// questions, drops, reading a large file and closing. Dialogs are answered by a timer as a user
// would.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <sys/resource.h>

#include <QAction>
#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <random>

#include "FileBytes.h"
#include "MainWindowText.h"
#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Typing.h"
#include "Waiting.h"
#include "Unit1.h"
#include "system/FileIO.h"
#include "graphics/QtBridge.h"
#include "rtl/Rounding.h"
#include "system/CodePage.h"

namespace {

// These are the exact texts the tests compare against: the question asked before unsaved edits are
// lost, the question asked before an existing file is overwritten, and the title of the first.
const QString kNotSaved = QString::fromUtf8("保存がまだですよ?");
const QString kOverwrite = QString::fromUtf8("上書きしてもいいですか?");
const QString kConfirm = QString::fromUtf8("かくにん");

// Notes what the memo holds when its window is first painted.
class FirstPaint : public QObject {
 public:
  // The filter watches the viewport because a scroll area's content is painted there; the object
  // must outlive the window's first paint.
  explicit FirstPaint(QWidget* Viewport) { Viewport->installEventFilter(this); }
  bool Seen = false;
  Integer TextLength = -1;

 protected:
  // Only the first paint is recorded, and the event is passed on to QObject::eventFilter, which
  // returns false, so the paint still happens.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && !Seen) {
      Seen = true;
      TextLength = Form1->Memo1->GetTextLen();
    }
    return QObject::eventFilter(Watched, Event);
  }
};

// Each test starts Form1 afresh in UTF-8, with memo.ini kept in the test's own temporary folder.
// TearDown deletes the form and then fails the test if any dialog answer it queued was never used.
class MainWindow : public ::testing::Test {
 protected:
  QTemporaryDir dir;

  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetTitle("Morva TypeWriter");
    // memo.ini goes beside the executable; the test decides where that is.
    Application->SetExeName(Path("typewriter"));
    Application->SetParams({});
    // Answers queued by an earlier test are dropped here, so each test answers only the dialogs it
    // queued answers for.
    ModalAnswer::Reset();
  }

  void TearDown() override {
    delete Form1;
    ModalAnswer::ExpectAllAnswered();
  }

  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  QString QPath(const char* name) const { return dir.filePath(name); }

  // The parameters must be set before CreateForm, because a file named on the command line is
  // opened as the form starts. Settle then waits until that read is in, so the caller sees the
  // finished document.
  TForm1* Start(std::vector<String> args = {}) {
    Application->SetParams(args);
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    Settle();
    return Form1;
  }

  // The file being read is in (or refused).
  static void Settle() { ASSERT_TRUE(WaitFor([] { return !Form1->Reading(); })); }

  // A key press as the user makes it, into the memo that has the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Form1->Memo1->Window(), key, mods); }
  void Type(const char* text) { QTest::keyClicks(Form1->Memo1->Window(), text); }

  void Drop(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    DropUrls(urls);
  }
  void DropUrls(const QList<QUrl>& urls) {
    // The events below only borrow this data, so it is deleted by hand once the drop has been
    // delivered.
    auto* data = new QMimeData();
    data->setUrls(urls);
    // Enter, move and drop on the memo, as a file manager's drag does.
    QWidget* target = Form1->Memo1->Window();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(12, 12), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    delete data;
  }

  // A file of 64 MB: Japanese and ASCII lines with CR LF breaks, so its text is its bytes.
  QString BigFile() {
    // Seed 7 gives the same file on every run. Each line holds 0 to 29 words, each followed by a
    // space, then CR LF, and lines are added until the size reaches 64u << 20 = 67,108,864 bytes.
    const QString path = QPath("big.txt");
    std::mt19937 rng(7);
    const char* words[] = {"memo", "<b>", "typewriter", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x81\x82", "1234"};
    std::string bytes;
    bytes.reserve((64u << 20) + 256);
    while (bytes.size() < (64u << 20)) {
      for (int i = static_cast<int>(rng() % 30); i > 0; --i) (bytes += words[rng() % std::size(words)]) += ' ';
      bytes += "\r\n";
    }
    Spit(path, bytes);
    return path;
  }
  // findChild gives null until the status bar has a progress bar, so callers check for null before
  // using it.
  QProgressBar* Progress() const { return Form1->StatusBar1->Window()->findChild<QProgressBar*>(); }
  QString StatusText() const { return static_cast<QLabel*>(Form1->StatusBar1->Window())->text(); }

  // At least one dialog must have been recorded; tests that may see none check Seen().size()
  // first.
  const SeenModal& LastSeen() { return ModalAnswer::Seen().back(); }
};

TEST_F(MainWindow, LayoutMenusAsStored) {
  Start();
  struct Row {
    TMenuItem* item;
    const char* caption;
    TShortCut key;
    bool visible, checked, isDefault;
  };
  TForm1& f = *Form1;
  const Row rows[] = {
      {f.File2, "ﾌｧｲﾙ", scNone, true, false, false},
      {f.N6, "しんき", scCtrl | 'N', true, false, false},
      {f.N1, "ひらく", scCtrl | 'O', true, false, false},
      {f.N2, "ほぞん", scCtrl | 'S', true, false, false},
      {f.N7, "なまえをつけてほぞん", scNone, true, false, false},
      {f.N10, "おわる", scCtrl | 'Q', true, false, false},
      {f.Edit1, "編集", scNone, true, false, false},
      {f.N9, "やりなおし", scCtrl | 'Z', true, false, false},
      {f.N3, "カット", scCtrl | 'X', true, false, false},
      {f.N4, "コピー", scCtrl | 'C', true, false, false},
      {f.N5, "ペースト", scCtrl | 'V', true, false, false},
      {f.N13, "-", scNone, true, false, false},
      {f.SelectAll1, "すべて選択", scCtrl | 'A', true, false, false},
      {f.N11, "マーク", scNone, true, true, false},
      {f.N14, "フォント", scNone, true, false, false},
      {f.N8, "けんさく", scCtrl | 'F', true, false, false},
      {f.N15, "けんさく", scCtrl | 'F', false, false, false},
      {f.N16, "マーク", scNone, true, false, false},
      {f.size2, "文字サイズ", scNone, false, false, false},
      {f.small1, "small", scNone, false, false, false},
      {f.normal1, "normal", scNone, false, false, false},
      {f.big1, "big", scNone, false, true, true},
      {f.N12, "ウインドウシェード", scNone, true, false, false},
  };
  // Menu order: the tree walked entry before sub-entries gives exactly the table's order.
  std::vector<TMenuItem*> order;
  // std::function lets the lambda call itself. It visits an entry and then every entry under it
  // before moving on to the next sibling.
  std::function<void(TMenuItem*)> walk = [&](TMenuItem* i) {
    for (int k = 0; k < i->Count(); ++k) {
      order.push_back(i->Items(k));
      walk(i->Items(k));
    }
  };
  walk(f.MainMenu1->Items());
  // Equal sizes mean no item is missing from the table and none is extra in the menu.
  ASSERT_EQ(order.size(), std::size(rows));
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(order[i], r.item) << r.caption;
    EXPECT_EQ(r.item->Caption(), r.caption);
    EXPECT_EQ(r.item->ShortCut(), r.key) << r.caption;
    EXPECT_EQ(r.item->Visible(), r.visible) << r.caption;
    EXPECT_EQ(r.item->Checked(), r.checked) << r.caption;
    EXPECT_EQ(r.item->Default(), r.isDefault) << r.caption;
  }
  // Only five entries stand on the bar itself; the rest sit beneath them.
  EXPECT_EQ(f.MainMenu1->MenuBar()->actions().size(), 5);
  EXPECT_EQ(f.StatusBar1->Height(), 17);
  EXPECT_EQ(static_cast<QLabel*>(f.StatusBar1->Window())->text(), QString("ready"));
  EXPECT_FALSE(f.Button1->Visible());
  EXPECT_FALSE(f.Button2->Visible());
  EXPECT_EQ(f.Memo1->ScrollBars(), ssVertical);
  EXPECT_TRUE(f.Memo1->WantTabs());
  EXPECT_TRUE(f.Memo1->WordWrap());
  // The memo ends exactly where the status bar begins, with no gap.
  EXPECT_EQ(f.Memo1->Top() + f.Memo1->Height(), f.StatusBar1->Top());
  EXPECT_EQ(f.OpenDialog1->Filter, "text file|*.txt;*.html|html file|*.html|all formats|*.*");
  EXPECT_EQ(f.SaveDialog1->Filter, "text file|*.txt|html file|*.html|all formats|*.*");
  // Maximising is off both in the form's own border icons and in the Qt window flags.
  EXPECT_FALSE(f.BorderIcons() & biMaximize);
  EXPECT_FALSE(f.TopWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(f.TopWindow()->windowTitle(), QString("Untitled.txt"));
}

TEST_F(MainWindow, WithoutMemoIniItOpensAtTheDefaultsAndStoresThemOnClose) {
  Start();
  // On a 1920 by 1080 screen the defaults are Round(1344.0) = 1344 wide and Round(540.0) = 540
  // high.
  const Integer w = Round(Screen->Width() * 0.7), h = Round(Screen->Height() * 0.5);
  EXPECT_EQ(Form1->Width(), w);
  EXPECT_EQ(Form1->Height(), h);
  EXPECT_EQ(Form1->Memo1->Font()->Name(), "FixedSys");
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 12);
  EXPECT_EQ(Form1->Caption(), "Untitled.txt");
  // Ctrl+Q closes the window, and closing writes memo.ini.
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(Form1->TopWindow()->isVisible());
  // With no memo.ini to start from, the new file gets one [data] section with CR LF breaks and the
  // four keys in this order.
  EXPECT_EQ(Slurp(QPath("memo.ini")), "[data]\r\nwidth=" + std::to_string(w) + "\r\nheight=" + std::to_string(h) +
                                          "\r\nfontname=FixedSys\r\nfontsize=12\r\n");
}

TEST_F(MainWindow, MemoIniSetsSizeAndFontAndKeepsItsOtherContent) {
  // The width here is hexadecimal: 0x300 is 768.
  Spit(QPath("memo.ini"), "; mine\n[data]\nwidth=0x300\nheight=500\nfontname=IPAGothic\nfontsize=10\nnote=keep\n");
  Start();
  EXPECT_EQ(Form1->Width(), 768);
  EXPECT_EQ(Form1->Height(), 500);
  EXPECT_EQ(Form1->Memo1->Font()->Name(), "IPAGothic");
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 10);
  Form1->SetWidth(700);
  Form1->Close();
  // Only the changed width is rewritten; the comment line, the extra key and the LF breaks are
  // kept.
  EXPECT_EQ(Slurp(QPath("memo.ini")),
            "; mine\n[data]\nwidth=700\nheight=500\nfontname=IPAGothic\nfontsize=10\nnote=keep\n");
}

TEST_F(MainWindow, AMemoIniFromWindowsGivesItsShiftJisFontNameAndTheJapaneseGothicDrawsIt) {
  // "ＭＳ Ｐゴシック" as a Japanese Windows writes it.
  Spit(QPath("memo.ini"), "[data]\r\nfontname=\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E\r\n"
                          "fontsize=10\r\n");
  Start();
  EXPECT_EQ(Form1->Memo1->Font()->Name(), "ＭＳ Ｐゴシック");
  const QString family = QFontInfo(ToQFont(*Form1->Memo1->Font())).family();
  // The stored name is not checked against installed fonts; what counts is that the family
  // actually used is an IPA or CJK one.
  EXPECT_TRUE(family.startsWith("IPA") || family.contains("CJK")) << family.toStdString();
}

TEST_F(MainWindow, AWidthOfLettersGivesTheDefaultWidth) {
  // "wide" is no number, so the width falls back to 70% of the screen.
  Spit(QPath("memo.ini"), "[data]\r\nwidth=wide\r\n");
  Start();
  EXPECT_EQ(Form1->Width(), Round(Screen->Width() * 0.7));
}

TEST_F(MainWindow, TheCommandLineFileOpensWithCrLfAndSetsTheDialogsFolder) {
  QDir(dir.path()).mkdir("sub");
  const std::string file = Path("sub/a.txt");
  // The length 25 is needed because of the NUL bytes, where a plain C string would stop. Before
  // the first NUL come 4 + 4 + 7 + 3 = 18 bytes, the number the box must name; the count of 25
  // includes the literal's closing NUL.
  Spit(QString::fromStdString(file), std::string("one\ntwo\rthree\r\n\xE6\x97\xA5\x00rest\x00", 25));
  ModalAnswer::Press(QMessageBox::Ok);
  // Only the first argument is opened; the second is ignored.
  Start({file, Path("ignored.txt")});
  // One box says where the text ends, in the file's own bytes, and what a save would write.
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  EXPECT_EQ(LastSeen().Icon, QMessageBox::Warning);
  EXPECT_EQ(LastSeen().Title, QString::fromUtf8("警告"));
  EXPECT_TRUE(LastSeen().Text.contains(QString::fromStdString(file)));
  EXPECT_TRUE(LastSeen().Text.contains(QString::fromUtf8(" 18 バイト")));
  EXPECT_TRUE(LastSeen().Text.contains(QString::fromUtf8("テキストはその手前で終わります")));
  EXPECT_TRUE(LastSeen().Text.contains(QString::fromUtf8("その手前までの部分だけが書き込まれます")));
  EXPECT_EQ(Form1->Caption(), file);
  // The lone LF and the lone CR both become CR LF, and nothing from the first NUL onward is in the
  // text.
  EXPECT_EQ(Form1->Memo1->Text(), "one\r\ntwo\r\nthree\r\n\xE6\x97\xA5");
  EXPECT_FALSE(Form1->Memo1->Modified());
  // Both dialogs start in the folder of the command-line file.
  EXPECT_EQ(Form1->OpenDialog1->InitialDir, Path("sub"));
  EXPECT_EQ(Form1->SaveDialog1->InitialDir, Path("sub"));
}

TEST_F(MainWindow, ABareFileNameKeepsItsCaptionAndNoInitialFolder) {
  Spit(QPath("Untitled.txt"), "x");
  const QString old = QDir::currentPath();
  // The current folder is shared by the whole process, so it is put back straight after the
  // relative name has been opened.
  QDir::setCurrent(dir.path());
  Start({"Untitled.txt"});
  QDir::setCurrent(old);
  EXPECT_EQ(Form1->Caption(), "Untitled.txt");
  EXPECT_EQ(Form1->Memo1->Text(), "x");
  // A bare name has no folder, so the dialogs get no initial folder.
  EXPECT_EQ(Form1->OpenDialog1->InitialDir, "");
  // The caption says "no file", so Save asks for a name.
  ModalAnswer::Cancel();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(LastSeen().Kind, "file");
}

TEST_F(MainWindow, AnUnreadableCommandLineFileIsReportedAndTheWindowStillWorks) {
  const std::string missing = Path("nope.txt");
  ModalAnswer::Press(QMessageBox::Ok);
  Start({missing});
  // Exactly one box is shown, a Critical one naming the path, and the form still comes up empty,
  // untitled and ready.
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  EXPECT_TRUE(LastSeen().Text.contains(QString::fromStdString(missing)));
  EXPECT_EQ(LastSeen().Icon, QMessageBox::Critical);
  EXPECT_EQ(Form1->Caption(), "Untitled.txt");
  EXPECT_EQ(Form1->Memo1->Text(), "");
  EXPECT_EQ(static_cast<QLabel*>(Form1->StatusBar1->Window())->text(), QString("ready"));
  Form1->Close();
  // Closing still writes memo.ini; the test reads "<missing>" as meaning no file is there.
  EXPECT_NE(Slurp(QPath("memo.ini")), "<missing>");
}

TEST_F(MainWindow, NewAsksOnlyForAModifiedDocument) {
  Start();
  Type("abc");
  EXPECT_TRUE(Form1->Memo1->Modified());
  // Cancel is queued for the question the next Ctrl+N raises; answers are used in the order they
  // were queued.
  ModalAnswer::Press(QMessageBox::Cancel);
  Key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(LastSeen().Text, kNotSaved);
  EXPECT_EQ(LastSeen().Title, kConfirm);
  EXPECT_EQ(LastSeen().Icon, QMessageBox::Question);
  EXPECT_EQ(LastSeen().Buttons.size(), 2);
  EXPECT_EQ(LastSeen().Default, QMessageBox::Ok);
  EXPECT_EQ(Form1->Memo1->Text(), "abc");
  EXPECT_TRUE(Form1->Memo1->Modified());

  // OK empties the memo, resets the caption and clears the modified flag.
  ModalAnswer::Press(QMessageBox::Ok);
  Key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Form1->Memo1->Text(), "");
  EXPECT_EQ(Form1->Caption(), "Untitled.txt");
  EXPECT_FALSE(Form1->Memo1->Modified());

  const std::size_t seen = ModalAnswer::Seen().size();
  Key(Qt::Key_N, Qt::ControlModifier);  // not modified: no question
  EXPECT_EQ(ModalAnswer::Seen().size(), seen);
}

TEST_F(MainWindow, SaveOfAnUntitledDocumentAsksForANameAndWritesCrLf) {
  Start();
  Type("a");
  // Return in the memo makes the line break that is saved as CR LF.
  Key(Qt::Key_Return);
  Type("b");
  const QString target = QPath("saved.txt");
  ModalAnswer::ChooseFile(target);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(LastSeen().Kind, "file");
  EXPECT_EQ(LastSeen().Text, QString("Untitled.txt"));
  // Each "name|pattern" pair of SaveDialog1's Filter is shown as "name (pattern)".
  EXPECT_EQ(LastSeen().Filters,
            (QStringList{"text file (*.txt)", "html file (*.html)", "all formats (*.*)"}));
  EXPECT_EQ(Slurp(target), "a\r\nb");
  EXPECT_EQ(Form1->Caption(), target.toStdString());
  EXPECT_FALSE(Form1->Memo1->Modified());

  // Named now: Save writes straight to the caption's file.
  Type("c");
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Slurp(target), "a\r\nbc");
  EXPECT_FALSE(Form1->Memo1->Modified());
}

TEST_F(MainWindow, SaveAsOntoAnExistingFileAsksAndNoWritesNothing) {
  Spit(QPath("exists.txt"), "keep");
  Start();
  Type("new");
  // Two answers are queued in order: the file dialog takes the name, then the overwrite question
  // takes No.
  ModalAnswer::ChooseFile(QPath("exists.txt"));
  ModalAnswer::Press(QMessageBox::No);
  Form1->N7->Click();
  EXPECT_EQ(LastSeen().Text, kOverwrite);
  EXPECT_EQ(LastSeen().Icon, QMessageBox::Question);
  EXPECT_EQ(Slurp(QPath("exists.txt")), "keep");
  EXPECT_EQ(Form1->Caption(), "Untitled.txt");
  // After No, the file, the caption and the modified flag are all as they were.
  EXPECT_TRUE(Form1->Memo1->Modified());

  ModalAnswer::ChooseFile(QPath("exists.txt"));
  ModalAnswer::Press(QMessageBox::Yes);
  Form1->N7->Click();
  EXPECT_EQ(Slurp(QPath("exists.txt")), "new");
  EXPECT_EQ(Form1->Caption(), QPath("exists.txt").toStdString());
}

TEST_F(MainWindow, AFailedWriteKeepsTheOldFileTheCaptionAndTheFlag) {
  const QString target = QPath("doc.txt");
  Spit(target, "old content");
  Start({target.toStdString()});
  Form1->Memo1->SetText(std::string(256 * 1024, 'x'));
  // 256 KiB of text is four times the 64 KiB limit set next.
  Form1->Memo1->SetModified(true);
  // Files may grow to 64 KiB only, so the write fails half way (even for root). The program
  // itself keeps the signal of that limit from ending it.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  ModalAnswer::Press(QMessageBox::Ok);
  Key(Qt::Key_S, Qt::ControlModifier);
  // The limit is put back before any check, so the checks and later tests can write files again.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(LastSeen().Icon, QMessageBox::Critical);
  EXPECT_TRUE(LastSeen().Text.contains(target)) << LastSeen().Text.toStdString();
  EXPECT_EQ(Slurp(target), "old content");
  EXPECT_EQ(Form1->Caption(), target.toStdString());
  EXPECT_TRUE(Form1->Memo1->Modified());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "a temporary file was left";
}

TEST_F(MainWindow, OpenAsksBeforeUnsavedEditsAreLost) {
  Spit(QPath("other.txt"), "other");
  Start();
  Type("mine");
  ModalAnswer::Press(QMessageBox::Cancel);
  Key(Qt::Key_O, Qt::ControlModifier);
  // Settle is needed because an open that goes ahead reads its file while events keep running;
  // after Cancel nothing is read and Settle returns at once.
  Settle();
  EXPECT_EQ(LastSeen().Text, kNotSaved);
  EXPECT_EQ(Form1->Memo1->Text(), "mine");
  EXPECT_TRUE(Form1->Memo1->Modified());

  ModalAnswer::Press(QMessageBox::Ok);
  ModalAnswer::ChooseFile(QPath("other.txt"));
  Key(Qt::Key_O, Qt::ControlModifier);
  Settle();
  // The open dialog's first filter has two patterns, and the ";" between them becomes a space.
  EXPECT_EQ(ModalAnswer::Seen().back().Filters.value(0), QString("text file (*.txt *.html)"));
  EXPECT_EQ(Form1->Memo1->Text(), "other");
  EXPECT_EQ(Form1->Caption(), QPath("other.txt").toStdString());
  EXPECT_FALSE(Form1->Memo1->Modified());
}

TEST_F(MainWindow, OpeningTheSameTextLeavesTheFlagAsItWas) {
  Spit(QPath("same.txt"), "same\n");
  Start({QPath("same.txt").toStdString()});
  // The flag is set by hand even though the text matches the file.
  Form1->Memo1->SetModified(true);
  ModalAnswer::Press(QMessageBox::Ok);
  ModalAnswer::ChooseFile(QPath("same.txt"));
  Form1->N1->Click();
  Settle();
  EXPECT_EQ(Form1->Memo1->Text(), "same\r\n");
  // Reopening text equal to the memo's leaves the flag set, so answering OK does not by itself
  // clear it.
  EXPECT_TRUE(Form1->Memo1->Modified());
}

TEST_F(MainWindow, ADropOpensTheFirstFileByItsWholePath) {
  Start();
  const QString longDir = dir.path() + "/" + QString(120, 'd') + "/" + QString(120, 'e');
  ASSERT_TRUE(QDir().mkpath(longDir));
  const QString first = longDir + "/first-of-three.txt";
  // The whole path is longer than 254 bytes, so a name cut at a fixed length would miss the file.
  ASSERT_GT(first.toUtf8().size(), 254);
  Spit(first, "dropped\n");
  Spit(QPath("second.txt"), "second");
  // Three paths are dropped, the third of which does not exist; only the first is opened.
  Drop({first, QPath("second.txt"), QPath("third.txt")});
  Settle();
  EXPECT_EQ(Form1->Memo1->Text(), "dropped\r\n");
  EXPECT_EQ(Form1->Caption(), first.toStdString());
  // A drop sets only the save dialog's folder; the open dialog keeps none, unlike with a
  // command-line file.
  EXPECT_EQ(Form1->SaveDialog1->InitialDir, longDir.toStdString());
  EXPECT_EQ(Form1->OpenDialog1->InitialDir, "");

  // Unsaved edits: the drop asks first; Cancel keeps everything.
  Type("!");
  ModalAnswer::Press(QMessageBox::Cancel);
  Drop({QPath("second.txt")});
  Settle();
  EXPECT_EQ(LastSeen().Text, kNotSaved);
  EXPECT_EQ(Form1->Caption(), first.toStdString());
  EXPECT_TRUE(Form1->Memo1->Modified());
}

// A dropped URL is the bytes of its file's name: one that is not UTF-8 opens its file; one
// holding a NUL, or far longer than any name, is refused at once with a short message.
TEST_F(MainWindow, ADroppedNameIsTakenAsItsBytes) {
  Start();
  // folder is the temporary folder as an already percent-encoded URL, so escaped bytes can be
  // appended to it unchanged.
  const QByteArray folder = QUrl::fromLocalFile(dir.path()).toEncoded();
  const std::string raw = dir.path().toStdString() + "/\x83\x65\xFF.txt";
  // fopen takes the name's bytes exactly as they are, so the file gets precisely the name the URL
  // below encodes.
  FILE* f = std::fopen(raw.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("bytes\n", f);
  std::fclose(f);
  // These are the same bytes percent-encoded, so the URL decodes back to the exact name written.
  DropUrls({QUrl::fromEncoded(folder + "/%83%65%FF.txt")});
  Settle();
  EXPECT_EQ(Form1->Memo1->Text(), "bytes\r\n");
  EXPECT_EQ(Form1->Caption(), raw);

  Spit(QPath("a"), "the part before the NUL\n");
  struct Case {
    const char* name;
    QByteArray url;
    const char* says;
  } cases[] = {
      {"a NUL", folder + "/a%00b.txt", "NUL"},
      {"a megabyte", folder + "/" + QByteArray(1 << 20, 'x'), "長すぎる"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalAnswer::Press(QMessageBox::Ok);
    DropUrls({QUrl::fromEncoded(c.url)});
    Settle();
    EXPECT_EQ(LastSeen().Icon, QMessageBox::Critical);
    EXPECT_TRUE(LastSeen().Text.contains(QString::fromUtf8(c.says))) << LastSeen().Text.left(200).toStdString();
    // The box stays under 200 characters, so a megabyte name is not echoed into it.
    EXPECT_LT(LastSeen().Text.size(), 200);
    // A refused drop leaves the open document and its caption alone.
    EXPECT_EQ(Form1->Memo1->Text(), "bytes\r\n");
    EXPECT_EQ(Form1->Caption(), raw);
  }
  // Qt cannot name this file to remove it with the test's folder.
  std::remove(raw.c_str());
}

TEST_F(MainWindow, TheWindowIsPaintedFirstTheProgressMovesAndTheTextIsTheFiles) {
  const QString path = BigFile();
  Application->SetParams({path.toStdString()});
  Application->CreateForm(Form1);
  // The filter goes on before Show, so the very first paint is the one recorded.
  FirstPaint paint(static_cast<QAbstractScrollArea*>(Form1->Memo1->Window())->viewport());
  Form1->Show();
  std::vector<int> shown;
  // While waiting, every change in the bar's value is recorded, so the progress can be checked
  // afterwards.
  ASSERT_TRUE(WaitFor([&] {
    if (QProgressBar* bar = Progress(); bar && bar->isVisible() && (shown.empty() || shown.back() != bar->value()))
      shown.push_back(bar->value());
    return !Form1->Reading();
  }));
  ASSERT_TRUE(paint.Seen);
  // A text length of zero at the first paint shows the window was drawn before the file was read
  // in.
  EXPECT_EQ(paint.TextLength, 0) << "the text was in before the window was painted";
  ASSERT_GE(shown.size(), 2u) << "the progress never moved";
  // The values must never go back, and the first must be below 100, so at least one step was seen
  // before the end.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_LT(shown.front(), 100);

  // EXPECT_TRUE with == is used so that a mismatch does not print 64 MiB of text.
  EXPECT_TRUE(Form1->Memo1->Text() == Slurp(path)) << "the text is not the file's";
  EXPECT_EQ(Form1->Caption(), path.toStdString());
  EXPECT_FALSE(Form1->Memo1->Modified());
  EXPECT_EQ(StatusText(), "ready");
  EXPECT_FALSE(Progress()->isVisible());
  // Typing works as soon as the text is in.
  QTest::keyClicks(Form1->Memo1->Window(), "x");
  // One typed key adds exactly one byte to the file's length.
  EXPECT_EQ(Form1->Memo1->GetTextLen(), static_cast<Integer>(Slurp(path).size()) + 1);
  EXPECT_TRUE(Form1->Memo1->Modified());
}

// Escape while the file comes in: a start stays empty and untitled, an open leaves the
// document as it was, unsaved edits and all; the read never comes in later, and typing goes on.
TEST_F(MainWindow, EscapeStopsTheReadAndLeavesTheDocumentAsItWas) {
  const QString path = BigFile();
  struct Case {
    const char* name;
    bool atStart;
    std::string before;
  } cases[] = {{"the start", true, ""}, {"an open", false, "mine"}};
  // Both cases use the same 64 MiB file, and each one makes and deletes its own form.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application->SetParams(c.atStart ? std::vector<String>{path.toStdString()} : std::vector<String>{});
    Application->CreateForm(Form1);
    Form1->Show();
    QWidget* memo = Form1->Memo1->Window();
    if (!c.atStart) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->TopWindow()));
      QTest::keyClicks(memo, c.before.c_str());
      // OK answers the unsaved-edits question about "mine", and then the file dialog takes the big
      // file.
      ModalAnswer::Press(QMessageBox::Ok);
      ModalAnswer::ChooseFile(path);
      QTest::keyClick(memo, Qt::Key_O, Qt::ControlModifier);
    }
    // The progress bar shows only while reading, so this waits until the read is under way before
    // pressing Escape.
    ASSERT_TRUE(WaitFor([&] { return Progress() && Progress()->isVisible(); })) << "no progress was shown";
    ASSERT_TRUE(Form1->Reading());
    QTest::keyClick(memo, Qt::Key_Escape);
    // The read stops as the key is handled, not at some later point.
    EXPECT_FALSE(Form1->Reading());
    // Long enough for the whole file to have been read had it gone on.
    QTest::qWait(1500);
    // None of the file came in: the text, the flag and the caption are those from before the open.
    EXPECT_EQ(Form1->Memo1->Text(), c.before);
    EXPECT_EQ(Form1->Memo1->Modified(), !c.before.empty());
    EXPECT_EQ(Form1->Caption(), "Untitled.txt");
    EXPECT_EQ(StatusText(), "ready");
    EXPECT_FALSE(Progress()->isVisible());
    QTest::keyClicks(memo, "!");
    EXPECT_EQ(Form1->Memo1->Text(), c.before + "!");
    delete Form1;
  }
}

// The memo takes no key while a file comes in: the status bar says so, and once the text is
// in, a file that another program changed meanwhile is said to be so at once.
TEST_F(MainWindow, WhileAFileIsReadAKeyIsSaidNotToBeTakenAndAChangeMeanwhileIsTold) {
  const QString path = QPath("three.txt");
  // At 3 MiB the file is still being read when the hook holds the read.
  Spit(path, std::string(3u << 20, 'x'));
  std::atomic<bool> held{false}, release{false};
  // The hook runs for each piece read. exchange lets only the first call act, and that call then
  // spins until release is set, holding the read while the test types.
  SetReadPieceHook([&](const String&) {
    if (held.exchange(true)) return;
    // Another program appends while the first piece is being worked on.
    QFile f(path);
    if (f.open(QIODevice::Append)) f.write("more\n");
    while (!release) std::this_thread::yield();
  });
  Application->SetParams({path.toStdString()});
  Application->CreateForm(Form1);
  Form1->Show();
  ASSERT_TRUE(WaitFor([&] { return held.load(); }));
  ASSERT_TRUE(Form1->Reading());
  // A key sent while the read is held is refused, and the status bar says so.
  Type("a");
  EXPECT_TRUE(StatusText().contains(QString::fromUtf8("よみこみ中のキー入力はうけつけません"))) << StatusText().toStdString();
  // OK is queued before release, so the change message has its answer when it appears.
  ModalAnswer::Press(QMessageBox::Ok);
  release = true;
  Settle();
  // The hook holds this test's locals by reference, so it is cleared here and never runs after
  // they are gone.
  SetReadPieceHook(nullptr);
  ASSERT_FALSE(ModalAnswer::Seen().empty());
  EXPECT_TRUE(ModalAnswer::Seen().back().Text.contains(QString::fromUtf8("よみこんでいるあいだにほかのプログラムによって変更されました")))
      << ModalAnswer::Seen().back().Text.toStdString();
  // Only the first 3 MiB, the bytes that were there before the append, are compared.
  EXPECT_EQ(Form1->Memo1->Text().substr(0, 3u << 20), std::string(3u << 20, 'x'));
  EXPECT_EQ(StatusText(), "ready");
  // The file only grew: saving it now asks nothing.
  Type("!");
  Key(Qt::Key_S, Qt::ControlModifier);
  // Still only the single change message: a file that only grew raises no question on save.
  EXPECT_EQ(ModalAnswer::Seen().size(), 1u);
}

TEST_F(MainWindow, ClosingAModifiedDocumentAsks) {
  Start();
  Type("x");
  ModalAnswer::Press(QMessageBox::Cancel);
  Form1->TopWindow()->close();
  // After Cancel the window stays open and memo.ini is not written.
  EXPECT_TRUE(Form1->TopWindow()->isVisible());
  EXPECT_EQ(Slurp(QPath("memo.ini")), "<missing>");
  ModalAnswer::Press(QMessageBox::Ok);
  Form1->TopWindow()->close();
  EXPECT_FALSE(Form1->TopWindow()->isVisible());
  EXPECT_NE(Slurp(QPath("memo.ini")), "<missing>");
}

TEST_F(MainWindow, AMemoIniThatCannotBeWrittenIsReportedAndTheWindowStillCloses) {
  // A folder named memo.ini makes writing the settings fail.
  ASSERT_TRUE(QDir(dir.path()).mkdir("memo.ini"));
  Start();
  ModalAnswer::Press(QMessageBox::Ok);
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(LastSeen().Text.contains(QPath("memo.ini"))) << LastSeen().Text.toStdString();
  // The error is shown, and the window closes anyway.
  EXPECT_FALSE(Form1->TopWindow()->isVisible());
}

TEST_F(MainWindow, CtrlFDoesNothingAndTheEditKeysReachTheMemo) {
  Start();
  Type("hello");
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(ModalAnswer::Seen().size(), 0u);
  EXPECT_FALSE(Form1->FindDialog1->Showing());
  Key(Qt::Key_A, Qt::ControlModifier);
  // Select all covers all five bytes of "hello".
  EXPECT_EQ(Form1->Memo1->SelStart(), 0);
  EXPECT_EQ(Form1->Memo1->SelLength(), 5);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Form1->Memo1->Text(), "");
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Form1->Memo1->Text(), "hellohello");
  // Two pastes gave the text twice, and undo then takes away only the second.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form1->Memo1->Text(), "hello");
}

TEST_F(MainWindow, WindowShadeRollsUpAndBack) {
  Start();
  const Integer h = Form1->Height(), w = Form1->Width();
  Form1->N12->Click();
  // Tag holds the shade state: 1 when rolled up, 0 when down.
  EXPECT_EQ(Form1->Tag, 1);
  EXPECT_LT(Form1->Height(), h);
  EXPECT_EQ(Form1->Width(), w);
  Form1->N12->Click();
  EXPECT_EQ(Form1->Tag, 0);
  EXPECT_EQ(Form1->Height(), h);
}

TEST_F(MainWindow, ClosingWhileRolledUpStoresTheRolledUpHeight) {
  Start();
  Form1->N12->Click();
  // Rolled up, the window is 40 high, and that is the height memo.ini gets on close.
  EXPECT_EQ(Form1->Height(), 40);
  Form1->Close();
  EXPECT_NE(Slurp(QPath("memo.ini")).find("height=40\r\n"), std::string::npos);
}

TEST_F(MainWindow, WindowShadeRestoresTheSavedHeightNotAResizedOne) {
  Start();
  const Integer h = Form1->Height();
  Form1->N12->Click();
  Form1->SetHeight(200);
  Form1->N12->Click();
  // Unrolling gives back the height saved at roll-up, not the 200 set while rolled up.
  EXPECT_EQ(Form1->Height(), h);
}

TEST_F(MainWindow, FixedSizesAndCharacterSetsWorkWhenInvoked) {
  Start();
  // Each size item checks itself and unchecks the others, giving sizes 9, 10 and 12.
  Form1->small1->Click();
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 9);
  EXPECT_TRUE(Form1->small1->Checked());
  EXPECT_FALSE(Form1->big1->Checked());
  Form1->normal1->Click();
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 10);
  EXPECT_TRUE(Form1->normal1->Checked());
  EXPECT_FALSE(Form1->small1->Checked());
  Form1->big1->Click();
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 12);
  EXPECT_TRUE(Form1->big1->Checked());
  EXPECT_FALSE(Form1->normal1->Checked());
  // Both buttons are hidden, yet they still work when clicked.
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Memo1->Font()->Charset(), ANSI_CHARSET);
  Form1->Button1->Click();
  EXPECT_EQ(Form1->Memo1->Font()->Charset(), SHIFTJIS_CHARSET);
}

TEST_F(MainWindow, TheFontCommandKeepsTheFontWhenCancelled) {
  Start();
  ModalAnswer::Cancel();
  Form1->N14->Click();
  EXPECT_EQ(LastSeen().Kind, "font");
  EXPECT_EQ(Form1->Memo1->Font()->Name(), "FixedSys");
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 12);
  // The memo is left enabled after the dialog is cancelled.
  EXPECT_TRUE(Form1->Memo1->Enabled());
}

TEST_F(MainWindow, TheFontDialogOpensOnTheMemosFontAndOkAloneKeepsIt) {
  Start();
  QString shown;
  int effectBoxes = -1;
  bool italic = true;
  // The callback runs on the dialog once it is shown and reads what the dialog offers before
  // pressing OK with nothing changed.
  ModalAnswer::Push([&](QWidget* w) {
    auto* fd = qobject_cast<QFontDialog*>(w);
    if (!fd) return;
    shown = fd->currentFont().family();
    italic = fd->currentFont().italic();
    effectBoxes = 0;
    // Counts the check boxes the dialog shows; an effects section would bring some.
    for (QCheckBox* box : fd->findChildren<QCheckBox*>()) effectBoxes += box->isVisibleTo(fd);
    fd->accept();
  });
  Form1->N14->Click();
  EXPECT_EQ(LastSeen().Kind, "font");
  // The family the memo is really drawn in, not the dialog's fallback.
  EXPECT_EQ(shown, QFontInfo(ToQFont(*Form1->Memo1->Font())).family());
  EXPECT_FALSE(italic);
  EXPECT_EQ(effectBoxes, 0) << "no effects section";
  EXPECT_EQ(Form1->Memo1->Font()->Name(), "FixedSys");
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 12);
  // Accepting with nothing changed keeps the name, the size and an empty style.
  EXPECT_EQ(Form1->Memo1->Font()->Style(), 0u);
}

// The find dialog's "find next" button, pressed with this find text.
void FindNext(const QString& text) {
  // Clicking the hidden item shows the find dialog, and the first line edit in it holds the find
  // text.
  Form1->N15->Click();
  QDialog* d = Form1->FindDialog1->Dialog();
  // An ASSERT in a helper ends only the helper; the calling test goes on with the failure
  // recorded.
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  d->findChild<QLineEdit*>()->setText(text);
  d->findChild<QPushButton*>("findNext")->click();
}

TEST_F(MainWindow, FindSelectsTheFirstOccurrenceEveryTime) {
  Start();
  Form1->Memo1->SetText("abc xyz abc");
  FindNext("abc");
  EXPECT_EQ(Form1->Memo1->SelStart(), 0);
  EXPECT_EQ(Form1->Memo1->SelLength(), 3);
  FindNext("xyz");
  EXPECT_EQ(Form1->Memo1->SelStart(), 4);
  FindNext("xyz");
  // Each search starts from the beginning, so a second "xyz" search selects the same place, not a
  // later one.
  EXPECT_EQ(Form1->Memo1->SelStart(), 4);

  ModalAnswer::Press(QMessageBox::Ok);
  FindNext("ABC");
  // The search is case-sensitive, so "ABC" is not found; the box has one button and the selection
  // stays where it was.
  EXPECT_EQ(LastSeen().Text, QString("Could not find \"ABC\" in Memo1."));
  EXPECT_EQ(LastSeen().Title, QString::fromUtf8("エラー"));
  EXPECT_EQ(LastSeen().Icon, QMessageBox::Critical);
  EXPECT_EQ(LastSeen().Buttons.size(), 1);
  EXPECT_EQ(Form1->Memo1->SelStart(), 4);
}

TEST_F(MainWindow, FindCountsBytesAndMatchesOnlyOnCharacterBoundaries) {
  SetSystemCodePage(CP_SHIFTJIS);
  Start();
  // "アA日本": the trail byte of "ア" is an "A" that must not match.
  Form1->Memo1->SetText("\x83\x41\x41\x93\xFA\x96\x7B");
  FindNext("A");
  // SelStart counts bytes: the first character takes two bytes, so the real "A" is at byte 2.
  EXPECT_EQ(Form1->Memo1->SelStart(), 2);
  EXPECT_EQ(Form1->Memo1->SelLength(), 1);
  FindNext(QString::fromUtf8("日本"));
  // The two characters found take two bytes each, so the match starts at byte 3 and is 4 bytes
  // long.
  EXPECT_EQ(Form1->Memo1->SelStart(), 3);
  EXPECT_EQ(Form1->Memo1->SelLength(), 4);
  SetSystemCodePage(CP_UTF8);
}

TEST_F(MainWindow, ShiftJisFilesKeepTheirBytesThroughOpenAndSave) {
  SetSystemCodePage(CP_SHIFTJIS);
  // "日本\n" plus a character whose trail byte is 0x5C, then a lone CR.
  Spit(QPath("sjis.txt"), "\x93\xFA\x96\x7B\n\x95\x5C\r");
  Start({Path("sjis.txt")});
  // The LF and the lone CR both become CR LF, and the 0x5C trail byte stays part of its character.
  EXPECT_EQ(Form1->Memo1->Text(), "\x93\xFA\x96\x7B\r\n\x95\x5C\r\n");
  Form1->N2->Click();
  // Saving writes the text back as the same bytes.
  EXPECT_EQ(Slurp(QPath("sjis.txt")), "\x93\xFA\x96\x7B\r\n\x95\x5C\r\n");
  SetSystemCodePage(CP_UTF8);
}

// The files of another desktop, each opened the three ways a file comes in: each is read in its
// own code page, read out to a screen reader and other programs as its characters, and saved
// with what was typed added in that code page.
TEST_F(MainWindow, EachFileIsOpenedAndSavedInItsOwnCodePage) {
  struct File {
    const char* what;
    std::string bytes;  // CR LF breaks: the text is the bytes
    int codePage;       // 0: the default
    QString shown;      // as a screen reader reads it, breaks as LF
  };
  const QString japanese = QString::fromUtf8("<b>太字</b> 表ソ ｶﾅ\n");
  const std::string utf8 = "<b>\xE5\xA4\xAA\xE5\xAD\x97</b> \xE8\xA1\xA8\xE3\x82\xBD \xEF\xBD\xB6\xEF\xBE\x85\r\n";
  // Each invalid byte is read as one of these marks.
  const QString bad = QString(QChar(0xFFFD));
  const File files[] = {
      {"UTF-8 Japanese", utf8, CP_UTF8, japanese},
      {"Shift-JIS Japanese", "<b>\x91\xBE\x8E\x9A</b> \x95\x5C\x83\x5C \xB6\xC5\r\n", CP_SHIFTJIS, japanese},
      {"pure ASCII", "plain <i>text</i>\r\n", 0, "plain <i>text</i>\n"},
      {"UTF-8 with one stray byte", utf8 + "\x82", 0, QString()},
      {"invalid in both", "\xFF\xFE x \x80\r\n", 0, QString()},
  };
  enum Way { CommandLine, OpenDialog, Dropped };
  // Typed at the end: a character that Shift-JIS cannot hold becomes "?".
  const QString typed = QString::fromUtf8("字ｱ€");
  for (const File& f : files) {
    for (const Way way : {CommandLine, OpenDialog, Dropped}) {
      SCOPED_TRACE(std::string(f.what) + ", way " + std::to_string(way));
      // Each start is from a document in the other code page.
      const int codePage = f.codePage ? f.codePage : DefaultCodePage();
      // The code page in force is set to the other one first, so opening the file has to switch
      // it.
      SetSystemCodePage(codePage == CP_UTF8 ? CP_SHIFTJIS : CP_UTF8);
      const QString path = QPath("file.txt");
      Spit(path, f.bytes);
      if (way == CommandLine) {
        Start({path.toStdString()});
      } else {
        Start();
        if (way == OpenDialog) {
          ModalAnswer::ChooseFile(path);
          Form1->N1->Click();
        } else {
          Drop({path});
        }
        Settle();
      }
      ASSERT_EQ(Form1->Caption(), path.toStdString());
      EXPECT_EQ(SystemCodePage(), codePage);
      // The status bar's side text names the code page in force.
      EXPECT_EQ(Form1->StatusBar1->SideText(), CodePageName(codePage));
      EXPECT_EQ(StatusText(), "ready");
      EXPECT_EQ(Form1->Memo1->Text(), f.bytes);
      // Invalid bytes are kept and read as one replacement mark each.
      const QString shown = f.shown.isNull() ? CodePageToQString(f.bytes).replace("\r\n", "\n") : f.shown;
      if (f.shown.isNull()) {
        EXPECT_TRUE(shown.contains(bad));
      }
      // A screen reader and the clipboard both get characters, not bytes.
      EXPECT_EQ(ScreenReaderText(), shown);
      EXPECT_EQ(CopiedText(), shown);
      Key(Qt::Key_End, Qt::ControlModifier);
      TypeText(Form1->Memo1->Window(), typed);
      Key(Qt::Key_S, Qt::ControlModifier);
      // In Shift-JIS the third typed character has no code, so it is saved as "?".
      const std::string added = codePage == CP_SHIFTJIS ? "\x8E\x9A\xB1?" : "\xE5\xAD\x97\xEF\xBD\xB1\xE2\x82\xAC";
      EXPECT_EQ(Slurp(path), f.bytes + added);
      EXPECT_FALSE(Form1->Memo1->Modified());
      delete Form1;
      // Form1 is cleared so that TearDown's delete does nothing, and each pass checks and resets
      // its own answers.
      Form1 = nullptr;
      ModalAnswer::ExpectAllAnswered();
      ModalAnswer::Reset();
    }
  }
  SetSystemCodePage(CP_UTF8);
}

TEST_F(MainWindow, TextCopiedInOneCodePageIsPastedAsTheSameCharactersInTheOther) {
  Spit(QPath("sjis.txt"), "\x95\x5C\x83\x5C\xB6\r\n");  // 表ソｶ
  Spit(QPath("utf8.txt"), "\xE3\x81\x82\r\n");          // あ
  Start({Path("sjis.txt")});
  Form1->SelectAll1->Click();
  // Copying in the Shift-JIS document puts its characters on the clipboard.
  Form1->N4->Click();
  ModalAnswer::ChooseFile(QPath("utf8.txt"));
  Form1->N1->Click();
  Settle();
  // Opening the UTF-8 file switches the code page in force to UTF-8.
  ASSERT_EQ(SystemCodePage(), CP_UTF8);
  Key(Qt::Key_End, Qt::ControlModifier);
  Form1->N5->Click();
  // The pasted characters arrive as UTF-8 bytes, together with their CR LF break.
  EXPECT_EQ(Form1->Memo1->Text(), "\xE3\x81\x82\r\n\xE8\xA1\xA8\xE3\x82\xBD\xEF\xBD\xB6\r\n");
  // And back, into the Shift-JIS document.
  Form1->SelectAll1->Click();
  Form1->N4->Click();
  // OK answers the question about the now-modified UTF-8 document.
  ModalAnswer::Press(QMessageBox::Ok);
  ModalAnswer::ChooseFile(QPath("sjis.txt"));
  Form1->N1->Click();
  Settle();
  ASSERT_EQ(SystemCodePage(), CP_SHIFTJIS);
  Key(Qt::Key_End, Qt::ControlModifier);
  Form1->N5->Click();
  // The whole UTF-8 document, both of its lines, is pasted after the file's own line, now as
  // Shift-JIS bytes.
  EXPECT_EQ(Form1->Memo1->Text(), "\x95\x5C\x83\x5C\xB6\r\n\x82\xA0\r\n\x95\x5C\x83\x5C\xB6\r\n");
  SetSystemCodePage(CP_UTF8);
}

TEST_F(MainWindow, NewTakesTheDefaultCodePageAndSaveAsKeepsTheDocuments) {
  // other is whichever of the two code pages is not the default, so the start has to switch.
  const int other = DefaultCodePage() == CP_UTF8 ? CP_SHIFTJIS : CP_UTF8;
  const std::string bytes = other == CP_SHIFTJIS ? "\x95\x5C\r\n" : "\xE8\xA1\xA8\r\n";
  Spit(QPath("a.txt"), bytes);
  Start({Path("a.txt")});
  ASSERT_EQ(SystemCodePage(), other);
  ModalAnswer::ChooseFile(QPath("b.txt"));
  Form1->N7->Click();
  // Save As writes the same bytes, because it keeps the document's code page.
  EXPECT_EQ(Slurp(QPath("b.txt")), bytes);
  EXPECT_EQ(SystemCodePage(), other);
  Form1->N6->Click();
  // New returns to the default code page, and the status bar says so.
  EXPECT_EQ(SystemCodePage(), DefaultCodePage());
  EXPECT_EQ(Form1->StatusBar1->SideText(), CodePageName(DefaultCodePage()));
  SetSystemCodePage(CP_UTF8);
}

}  // namespace
