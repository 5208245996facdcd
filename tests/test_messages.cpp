// The platform's failures speak Japanese, as the program does, and keep the file name and
// the system's reason; the standard dialogs speak Japanese too.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cerrno>
#include <cstring>
#include <functional>

#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "controls/Dialogs.h"
#include "rtl/Consts.h"
#include "system/CodePage.h"

#include "rtl/Classes.h"
#include "rtl/List.h"
#include "rtl/Strings.h"
#include "system/FileIO.h"
#include "system/IniFiles.h"
#include "system/SafeSave.h"

namespace {

// Each case runs a call that must throw a std::exception whose message holds the case's wording
// and its file's path and none of four English fragments; an empty file string always matches,
// since find("") returns 0.
TEST(PlatformMessages, FailuresAreWordedInJapaneseAndNameTheirFile) {
  QTemporaryDir dir;
  const std::string missing = dir.filePath("missing.txt").toStdString();
  const std::string folder = dir.path().toStdString();
  const std::string nowhere = dir.filePath("no/such/folder/a.txt").toStdString();
  // A folder named memo.ini stands where a settings file would be, so the TIniFile case below
  // cannot write to it.
  ASSERT_TRUE(QDir(dir.path()).mkdir("memo.ini"));
  const std::string big = dir.filePath("big.txt").toStdString();
  // big.txt gets 17 bytes; the "a file too large" case reads it with a second argument of 1 and
  // expects the too-large wording.
  SaveFileSafely(big, "two bytes or more");
  const std::string iniFolder = dir.filePath("memo.ini").toStdString();
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::string wording, file;
  };
  // Only the missing-file wording holds the whole quoted path; the others start at the closing
  // quote, and their path is checked separately through file.
  const Case cases[] = {
      {"a missing file", [&] { ReadFileBytes(missing); }, "ファイル \"" + missing + "\" を開けません。", missing},
      {"a folder", [&] { ReadFileBytes(folder); }, "\" を開けません。フォルダーです。", folder},
      {"a device", [] { ReadFileBytes("/dev/zero"); }, "\" を開けません。通常のファイルではありません。", "/dev/zero"},
      {"a file too large", [&] { ReadFileBytes(big, 1); }, "\" を開けません。ファイルが大きすぎます。", big},
      {"a file in no folder", [&] { SaveFileSafely(nowhere, "x"); }, "ファイル \"" + nowhere + "\" を作成できません。",
       nowhere},
      {"a settings file that is a folder", [&] { TIniFile(iniFolder).WriteInteger("data", "width", 1); },
       "\"" + iniFolder + "\" に書き込めません。", iniFolder},
      {"an index past a list", [] { TList().Items(3); }, "リストのインデックスが範囲外です (3)", ""},
      {"a foreign assignment", [] {
         TStringList source;
         TComponent(nullptr).Assign(&source);
       }, "を TComponent に代入できません",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.fail();
      // Reached only when fail() returned without throwing; an exception not derived from
      // std::exception passes out of the test body instead.
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.wording), std::string::npos) << what;
      EXPECT_NE(what.find(c.file), std::string::npos) << what;
      // Fragments that English wording of these failures would carry.
      for (const char* english : {"Cannot", "Unable", "out of bounds", "It is"})
        EXPECT_EQ(what.find(english), std::string::npos) << what;
    }
  }
  // The system's own reason follows the program's words.
  try {
    ReadFileBytes(missing);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    // The message must run past the end of the first "を開けません。", so some reason follows; a message
    // ending right at that stop has size equal to find plus its length and fails.
    EXPECT_GT(what.size(), what.find("を開けません。") + std::string("を開けません。").size()) << what;
  }
}

// A message as the user reads it: Japanese sentences, each with one stop. Only the file's
// name may hold Latin letters.
void ExpectJapaneseSentences(std::string Text, const std::string& File) {
  SCOPED_TRACE(Text);
  // Every occurrence of the file name is erased first, so a path's Latin letters and dots do not
  // trip the checks below; "ファイル \"a.txt\" を作成できません。" becomes "ファイル \"\" を作成できません。".
  if (!File.empty())
    for (std::size_t at; (at = Text.find(File)) != std::string::npos;) Text.erase(at, File.size());
  const QString t = QString::fromStdString(Text);
  EXPECT_TRUE(t.endsWith(QString::fromUtf8("。")));
  // Rejects a doubled stop: two stops in a row of either kind, or a Japanese stop and a period
  // with only spaces between them, such as "。." or "。 .".
  EXPECT_FALSE(t.contains(QRegularExpression(QString::fromUtf8("[。.][。.]|。 *\\.|\\. *。"))));
  // Any run of two or more Latin letters fails; a single letter passes.
  EXPECT_FALSE(t.contains(QRegularExpression("[A-Za-z]{2,}")));
}

// Each reason a user meets, worded in Japanese after the program's own words; the rest in the
// system's words.
TEST(PlatformMessages, TheSystemsReasonsAreJapanese) {
  struct Case {
    int error;
    const char* words;
  };
  const Case cases[] = {
      {ENOENT, "ファイルまたはフォルダーがありません"},
      {EACCES, "アクセスが許可されていません"},
      {EPERM, "アクセスが許可されていません"},
      {EROFS, "読み込み専用のファイルシステムです"},
      {ENOSPC, "ディスクに空きがありません"},
      {EDQUOT, "ディスクの使用量が割り当てを超えています"},
      {EISDIR, "ファイルではなくフォルダーです"},
      {ENOTDIR, "パスの途中にフォルダーでないものがあります"},
      {ENAMETOOLONG, "名前が長すぎます"},
      {ELOOP, "シンボリックリンクが多すぎます"},
      {EMLINK, "リンクが多すぎます"},
      {EBUSY, "ほかのプログラムが使用中です"},
      {ETXTBSY, "ほかのプログラムが使用中です"},
      {EIO, "入出力エラーです"},
      {EXDEV, std::strerror(EXDEV)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // rfind with position 0 returns 0 only when the message starts with the words, so this checks
    // a prefix and lets more follow.
    EXPECT_EQ(SysErrorMessage(c.error).rfind(c.words, 0), 0u) << SysErrorMessage(c.error);
    const std::string shown = SFCreateError("a.txt") + SSentence(SysErrorMessage(c.error));
    // EXDEV keeps the system's own strerror wording, so it gets only the prefix check and not the
    // Japanese-sentence check.
    if (c.error != EXDEV) ExpectJapaneseSentences(shown, "a.txt");
  }
}

// Real failures of reading and saving, as the error box shows them.
TEST(PlatformMessages, FailedFileOperationsGiveTheirReasonInJapanese) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  // Creating and then removing gone leaves a path whose folder no longer exists.
  ASSERT_TRUE(QDir(dir.path()).mkpath("gone"));
  ASSERT_TRUE(QDir(dir.path()).rmdir("gone"));
  const std::string plain = root + "/plain.txt";
  SaveFileSafely(plain, "x");
  // The link loop names itself, so opening it never resolves and reading fails with too many
  // symbolic links.
  ASSERT_EQ(::symlink("loop", (root + "/loop").c_str()), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
  // Mode 0555 takes write permission from locked for everyone, so a save into it fails for any
  // user but root.
  ASSERT_EQ(::chmod((root + "/locked").c_str(), 0555), 0);
  const bool root_user = ::geteuid() == 0;
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::string file;
    const char* reason;
  };
  const Case cases[] = {
      {"a missing file", [&] { ReadFileBytes(root + "/missing.txt"); }, root + "/missing.txt",
       "ファイルまたはフォルダーがありません。"},
      {"a save into a removed folder", [&] { SaveFileSafely(root + "/gone/a.txt", "x"); }, root + "/gone/a.txt",
       "ファイルまたはフォルダーがありません。"},
      {"a save under a file", [&] { SaveFileSafely(plain + "/a.txt", "x"); }, plain + "/a.txt",
       "パスの途中にフォルダーでないものがあります。"},
      {"a name too long", [&] { SaveFileSafely(root + "/" + std::string(300, 'n'), "x"); },
       root + "/" + std::string(300, 'n'), "名前が長すぎます。"},
      {"a link to itself", [&] { ReadFileBytes(root + "/loop"); }, root + "/loop", "シンボリックリンクが多すぎます"},
      {"a save into a read-only folder", [&] {
         // Root may write anywhere: the save is made as an ordinary user.
         if (root_user && (::setegid(65534) != 0 || ::seteuid(65534) != 0)) FAIL() << "cannot become nobody";
         // The effective ids go back to 0 both when the save throws and when it returns, so later
         // cases and the cleanup run as root again.
         try {
           SaveFileSafely(root + "/locked/a.txt", "x");
         } catch (...) {
           // The two results are added, negated and cast to void only to discard them.
           if (root_user) (void)!(::seteuid(0) + ::setegid(0));
           throw;
         }
         if (root_user) (void)!(::seteuid(0) + ::setegid(0));
       }, root + "/locked/a.txt", "アクセスが許可されていません。"},
  };
  // As root, the temporary folder gets search permission for others, so user 65534 can get through
  // it to locked and fail there rather than earlier.
  if (root_user) ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.fail();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
      // The whole message goes through SSentence, then with the path removed it must read as
      // Japanese sentences ending with one stop.
      ExpectJapaneseSentences(SSentence(what), c.file);
    }
  }
  // A read-only file system, where one can be mounted (root).
  const std::string ro = root + "/ro";
  ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
  // The mount succeeds only with enough privilege; otherwise the read-only case is skipped without
  // a failure.
  if (::mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0) {
    try {
      SaveFileSafely(ro + "/a.txt", "x");
      ADD_FAILURE() << "saved on a read-only file system";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("読み込み専用のファイルシステムです。"), std::string::npos) << e.what();
    }
    ::umount(ro.c_str());
  }
  ::chmod((root + "/locked").c_str(), 0755);
}

// The error box of the main window: a save into a folder that was removed meanwhile.
TEST(PlatformMessages, TheErrorBoxEndsItsSentencesOnce) {
  SetSystemCodePage(CP_UTF8);
  InitializeTestApplication();
  QTemporaryDir dir;
  // Naming the program inside the temporary folder puts its settings file at dir/memo.ini, which
  // the second half of the test blocks with a folder.
  Application->SetExeName(dir.filePath("typewriter").toStdString());
  Application->SetParams({});
  ModalAnswer::Reset();
  Application->CreateForm(Form1);
  Form1->Show();
  // The caption is set to a path under a folder that does not exist, so the Ctrl+S save fails with
  // the not-found reason.
  const std::string target = dir.filePath("gone/doc.txt").toStdString();
  Form1->SetCaption(target);
  // The answer is queued before the key that opens the box, so the error box is answered and the
  // key press returns; Seen collects each box's text.
  ModalAnswer::Press(QMessageBox::Ok);
  QTest::keyClick(Form1->Memo1->Window(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  const QString text = ModalAnswer::Seen()[0].Text;
  EXPECT_TRUE(text.endsWith(QString::fromUtf8("を作成できません。ファイルまたはフォルダーがありません。"))) << text.toStdString();
  ExpectJapaneseSentences(text.toStdString(), target);
  // Settings that cannot be written: one stop, not "。.".
  ASSERT_TRUE(QDir(dir.path()).mkdir("memo.ini"));
  ModalAnswer::Press(QMessageBox::Ok);
  // Closing the form writes the settings, which fails on the memo.ini folder and shows the second
  // box.
  Form1->Close();
  delete Form1;
  ASSERT_EQ(ModalAnswer::Seen().size(), 2u);
  ExpectJapaneseSentences(ModalAnswer::Seen()[1].Text.toStdString(), dir.filePath("memo.ini").toStdString());
  // Every queued answer was used up, so no box was expected that did not appear.
  EXPECT_EQ(ModalAnswer::Pending(), 0);
}

// Qt's own dialogs as the program shows them: the open and save dialogs' columns, folder
// type and dates, the font dialog's labels, and the buttons of all of them.
TEST(PlatformMessages, TheStandardDialogsSpeakJapanese) {
  InitializeTestApplication();
  ModalAnswer::Reset();
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  QString shown;
  // What the dialog shows: visible buttons and labels, and in the detail view the columns
  // and the folder's row.
  ModalAnswer::Handler look = [&](QWidget* modal) {
    QStringList all;
    // File dialogs are switched to the detail view so the column headers and the entry's type and
    // date are in the model.
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      files->setViewMode(QFileDialog::Detail);
      auto* view = files->findChild<QTreeView*>();
      QAbstractItemModel* model = view->model();
      // Waits up to 500 times 10 ms for the folder to be listed, since the model fills in after
      // the dialog appears.
      for (int i = 0; i < 500 && model->rowCount(view->rootIndex()) == 0; ++i) QTest::qWait(10);
      for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
        all << model->headerData(c, Qt::Horizontal).toString();
        // Row 0 is sub, the folder's only entry, so its cells give the folder type and its date.
        all << model->index(0, c, view->rootIndex()).data().toString();
      }
    }
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
      if (b->isVisible() && !b->text().isEmpty()) all << b->text();
    for (QLabel* l : modal->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) all << l->text();
    shown = all.join('|');
    // Rejecting closes the dialog so Execute returns and the case can check shown.
    qobject_cast<QDialog*>(modal)->reject();
  };
  TOpenDialog open(nullptr);
  TSaveDialog save(nullptr);
  TFontDialog font(nullptr);
  struct Case {
    const char* name;
    std::function<void()> show;
    std::vector<const char*> japanese;
  };
  const Case cases[] = {
      {"open", [&] { open.Execute(); }, {"開く", "キャンセル", "フォルダー", "名前", "2"}},
      {"save", [&] { save.Execute(); }, {"保存", "キャンセル", "フォルダー", "名前", "2"}},
      {"font", [&] { font.Execute(); }, {"フォント", "サイズ", "キャンセル"}},
  };
  // Set after the cases are built but before any runs; the lambdas hold references, so both
  // dialogs open on the temporary folder.
  open.InitialDir = save.InitialDir = dir.path().toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One handler is pushed for each dialog shown, leaving none pending at the end.
    ModalAnswer::Push(look);
    c.show();
    SCOPED_TRACE(shown.toStdString());
    for (const char* words : c.japanese) EXPECT_TRUE(shown.contains(QString::fromUtf8(words))) << words;
    // The dates in the Japanese way: year first, no month names.
    if (shown.contains("sub"))
      EXPECT_TRUE(shown.contains(QRegularExpression("\\|20\\d\\d/\\d\\d/\\d\\d \\d+:\\d\\d")));
    // Word boundaries make each English word match only whole, so a longer word that contains it
    // does not count.
    for (const char* english : {"Folder", "Open", "Save", "Cancel", "Name", "Size", "Date Modified", "Look in",
                                "Files of type", "File name", "Font", "Sample", "Dec", "Jan", "PM", "AM"})
      EXPECT_FALSE(shown.contains(QRegularExpression(QString("\\b") + english + "\\b"))) << english;
  }
  EXPECT_EQ(ModalAnswer::Pending(), 0);
}

}  // namespace
