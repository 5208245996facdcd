// Saving under real faults: a write cut off by a file-size limit, a full file system, folders
// that take no temporary file, hard links, another user's file, a target that is a folder or
// gone. Every failure must be reported naming the file and leave the old bytes, the caption
// and the modified flag as they were; every success must keep what the file was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dirent.h>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

#include "AsOrdinaryUser.h"
#include "FileBytes.h"
#include "ModalAnswer.h"
#include "TestApplication.h"
#include "Waiting.h"
#include "Unit1.h"
#include "rtl/Consts.h"
#include "system/CodePage.h"
#include "system/SafeSave.h"

namespace {

const std::string kOld = "old content\r\nsecond line\r\n";

struct stat StatOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
  return st;
}

QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files may grow to `limit` bytes only, as under a quota; writes past it fail with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    // The default action of the signal would end the test instead of failing the write.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit small = FOld;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &FOld); }

 private:
  rlimit FOld{};
};

class Saving : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString cache = dir.filePath("cache");

  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    ModalAnswer::Reset();
    // An ordinary user must be able to reach the files below.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    ASSERT_TRUE(QDir().mkdir(cache));
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(cache.toLocal8Bit().constData(), AsOrdinaryUser::kNobody, 0), 0);
    }
    setenv("XDG_CACHE_HOME", cache.toLocal8Bit().constData(), 1);
  }

  void TearDown() override {
    delete Form1;
    ModalAnswer::ExpectAllAnswered();
  }

  // The file opened in the main window, its text replaced by an edit.
  void Edit(const QString& path, const std::string& text) {
    delete Form1;
    Application->SetParams({path.toStdString()});
    Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return !Form1->Reading(); }));
    ASSERT_EQ(Form1->Caption(), path.toStdString());
    Form1->Memo1->SetText(text);
    Form1->Memo1->SetModified(true);
  }

  // A window whose document carries the name of a file it was saved to before, which is no
  // longer there.
  void Named(const QString& path, const std::string& text) {
    delete Form1;
    Application->SetParams({});
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    Form1->SetCaption(path.toStdString());
    Form1->Memo1->SetText(text);
    Form1->Memo1->SetModified(true);
  }

  void PressCtrlS() { QTest::keyClick(Form1->Memo1->Window(), Qt::Key_S, Qt::ControlModifier); }

  // Ctrl+S that must fail: an error box names the file; the caption and the flag stay.
  // Gives the box's text.
  QString SaveFails(const QString& path) {
    const std::size_t seen = ModalAnswer::Seen().size();
    ModalAnswer::Press(QMessageBox::Ok);
    PressCtrlS();
    EXPECT_EQ(ModalAnswer::Seen().size(), seen + 1) << "no error box";
    if (ModalAnswer::Seen().size() != seen + 1) return "";
    const SeenModal& box = ModalAnswer::Seen().back();
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    EXPECT_TRUE(box.Text.contains("\"" + path + "\"")) << box.Text.toStdString();
    EXPECT_EQ(Form1->Caption(), path.toStdString());
    EXPECT_TRUE(Form1->Memo1->Modified());
    return box.Text;
  }

  void SaveSucceeds() {
    const std::size_t seen = ModalAnswer::Seen().size();
    PressCtrlS();
    EXPECT_EQ(ModalAnswer::Seen().size(), seen) << ModalAnswer::Seen().back().Text.toStdString();
    EXPECT_FALSE(Form1->Memo1->Modified());
  }

  // The backup a failed save names in its message: "... kept in "<path>"."
  static QString BackupNamedIn(const QString& message) {
    const QString before = QString::fromUtf8("古い内容は \"");
    const int at = message.indexOf(before);
    if (at < 0) return "";
    const int from = at + before.size();
    return message.mid(from, message.indexOf('"', from) - from);
  }
};

TEST_F(Saving, AWriteCutOffAtAnySizeKeepsTheOldFile) {
  const QString target = dir.filePath("doc.txt");
  struct Case {
    rlim_t limit;
    std::size_t size;
  } cases[] = {{0, 1}, {0, 4096}, {1000, 4096}, {4096, 16 * 1024}, {16 * 1024, 16 * 1024 + 1}, {64 * 1024, 1 << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", size " << c.size);
    Spit(target, kOld);
    Edit(target, std::string(c.size, 'n'));
    {
      FileSizeLimit limit(c.limit);
      SaveFails(target);
    }
    EXPECT_EQ(Slurp(target), kOld);
    EXPECT_EQ(EntriesOf(dir.path()), (QStringList{"cache", "doc.txt"})) << "a temporary file was left";
  }
}

TEST_F(Saving, AFullFileSystemKeepsTheOldFileAtAnySize) {
  const QString small = dir.filePath("small");
  ASSERT_TRUE(QDir().mkdir(small));
  if (::mount("tmpfs", small.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here (needs root): " << std::strerror(errno);
  struct Unmount {
    QString at;
    ~Unmount() { ::umount2(at.toLocal8Bit().constData(), MNT_DETACH); }
  } unmount{small};
  const QString target = small + "/doc.txt";
  Spit(target, kOld);
  // Fill what is left, to the last block.
  {
    QFile filler(small + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<qint64>(block.size())) == static_cast<qint64>(block.size())) {
    }
  }
  for (std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{16 * 1024}, std::size_t{100 * 1024}}) {
    SCOPED_TRACE(size);
    Edit(target, std::string(size, 'n'));
    EXPECT_TRUE(SaveFails(target).contains(QString::fromStdString(SysErrorMessage(ENOSPC))));
    EXPECT_EQ(Slurp(target), kOld);
    EXPECT_EQ(EntriesOf(small), (QStringList{"doc.txt", "filler"})) << "a temporary file was left";
  }
}

TEST_F(Saving, AFolderThatTakesNoTemporaryFileIsWrittenInPlaceAfterABackup) {
  const QString folder = dir.filePath("shared"), target = folder + "/doc.txt";
  ASSERT_TRUE(QDir().mkdir(folder));
  Spit(target, kOld);
  const ino_t inode = StatOf(target).st_ino;
  AsOrdinaryUser user({folder, target});
  ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0555), 0);

  Edit(target, "new text\r\n");
  SaveSucceeds();
  EXPECT_EQ(Slurp(target), "new text\r\n");
  EXPECT_EQ(StatOf(target).st_ino, inode);
  EXPECT_EQ(EntriesOf(folder), QStringList{"doc.txt"});
  EXPECT_EQ(EntriesOf(BackupFolder().c_str()), QStringList{}) << "the backup outlived a good save";

  // Cut off half way: the old content comes back, and the backup that holds it is named.
  Edit(target, std::string(256 * 1024, 'n'));
  QString message;
  {
    FileSizeLimit limit(64 * 1024);
    message = SaveFails(target);
  }
  EXPECT_EQ(Slurp(target), "new text\r\n");
  const QString backup = BackupNamedIn(message);
  EXPECT_TRUE(backup.startsWith(cache + "/morva-typewriter/doc.txt")) << message.toStdString();
  EXPECT_EQ(Slurp(backup), "new text\r\n");
  ::chmod(folder.toLocal8Bit().constData(), 0755);
}

TEST_F(Saving, HardLinksStayOneFile) {
  const QString target = dir.filePath("doc.txt"), link = dir.filePath("link.txt");
  Spit(target, kOld);
  ASSERT_EQ(::link(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
  Edit(target, "new text\r\n");
  SaveSucceeds();
  EXPECT_EQ(Slurp(link), "new text\r\n");
  EXPECT_EQ(StatOf(target).st_ino, StatOf(link).st_ino);
  EXPECT_EQ(EntriesOf(dir.path()), (QStringList{"cache", "doc.txt", "link.txt"}));

  Edit(target, std::string(256 * 1024, 'n'));
  QString message;
  {
    FileSizeLimit limit(64 * 1024);
    message = SaveFails(target);
  }
  EXPECT_EQ(Slurp(link), "new text\r\n");
  const QString backup = BackupNamedIn(message);
  EXPECT_TRUE(backup.startsWith(target + ".") && backup.endsWith(".tw~")) << message.toStdString();
  EXPECT_EQ(Slurp(backup), "new text\r\n");
}

TEST_F(Saving, AnotherUsersFileKeepsItsOwnerGroupModeAndAttributes) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const QString target = dir.filePath("theirs.txt");
  const QByteArray t = target.toLocal8Bit();
  Spit(target, kOld);
  ASSERT_EQ(::chown(t.constData(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(t.constData(), 0640), 0);
  const bool attributes = ::setxattr(t.constData(), "user.note", "kept", 4, 0) == 0;
  Edit(target, "new text\r\n");
  SaveSucceeds();
  EXPECT_EQ(Slurp(target), "new text\r\n");
  const struct stat st = StatOf(target);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (attributes) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(t.constData(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
}

TEST_F(Saving, AGroupTheUserCannotGiveIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file in a group the saving user is not in";
  const QString folder = dir.filePath("mine"), target = folder + "/doc.txt";
  ASSERT_TRUE(QDir().mkdir(folder));
  Spit(target, kOld);
  ASSERT_EQ(::chown(target.toLocal8Bit().constData(), AsOrdinaryUser::kNobody, 0), 0);
  ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0664), 0);
  const ino_t inode = StatOf(target).st_ino;
  {
    AsOrdinaryUser user({folder});
    Edit(target, "new text\r\n");
    SaveSucceeds();
  }
  EXPECT_EQ(Slurp(target), "new text\r\n");
  EXPECT_EQ(StatOf(target).st_ino, inode);
  EXPECT_EQ(StatOf(target).st_gid, 0u);
  EXPECT_EQ(EntriesOf(folder), QStringList{"doc.txt"}) << "the backup outlived a good save";
}

TEST_F(Saving, ATargetThatIsReadOnlyAFolderOrGoneIsReported) {
  const QString folder = dir.filePath("sub"), target = folder + "/doc.txt";
  ASSERT_TRUE(QDir().mkdir(folder));

  // Without write permission, even in a folder that would take the rename.
  Spit(target, kOld);
  {
    AsOrdinaryUser user({folder, target});
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0444), 0);
    Edit(target, "new");
    EXPECT_TRUE(SaveFails(target).contains(QString::fromStdString(SysErrorMessage(EACCES))));
  }
  EXPECT_EQ(Slurp(target), kOld);
  EXPECT_EQ(EntriesOf(folder), QStringList{"doc.txt"});

  // Replaced by a folder after it was opened.
  ASSERT_TRUE(QFile::remove(target));
  ASSERT_TRUE(QDir().mkdir(target));
  SaveFails(target);
  EXPECT_TRUE(QFileInfo(target).isDir());

  // Its folder removed meanwhile: nothing is created anywhere.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  SaveFails(target);
  EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(Saving, ANewFileGetsTheUsualPermissions) {
  const QString target = dir.filePath("new.txt");
  const mode_t mask = ::umask(022);
  SaveFileSafely(target.toStdString(), "abc");
  ::umask(mask);
  EXPECT_EQ(Slurp(target), "abc");
  EXPECT_EQ(StatOf(target).st_mode & 0777, 0644u);
}

// Another user's link in a sticky folder would point a save at a third file: the save is
// refused and that file stays as it was; the user's own link there is followed. Both ways
// round: root saving through nobody's link, and nobody through root's.
TEST_F(Saving, ALinkInAStickyFolderIsFollowedOnlyWhenItIsTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs two real users";
  const QString shared = dir.filePath("shared"), link = shared + "/doc.txt", victim = dir.filePath("precious.txt");
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(shared.toLocal8Bit().constData(), 01777), 0);
  struct Case {
    const char* name;
    bool linkByNobody, savedByNobody, followed;
  } cases[] = {
      {"root through nobody's link", true, false, false},
      {"nobody through root's link", false, true, false},
      {"root through its own link", false, false, true},
      {"nobody through its own link", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Anyone may write the file itself: only the rule on links can keep the save off it.
    Spit(victim, kOld);
    ASSERT_EQ(::chmod(victim.toLocal8Bit().constData(), 0666), 0);
    QFile::remove(link);
    {
      std::optional<AsOrdinaryUser> as;
      if (c.linkByNobody) as.emplace(QStringList{});
      ASSERT_EQ(::symlink(victim.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    }
    {
      std::optional<AsOrdinaryUser> as;
      if (c.savedByNobody) as.emplace(QStringList{});
      Named(link, "new text\r\n");
      if (c.followed) {
        SaveSucceeds();
      } else {
        EXPECT_TRUE(SaveFails(link).contains(QString::fromUtf8("シンボリックリンク")));
      }
    }
    EXPECT_EQ(Slurp(victim), c.followed ? "new text\r\n" : kOld);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
}

TEST_F(Saving, AFileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserSaysSo) {
  const QString target = dir.filePath("doc.txt"), other = dir.filePath("other.txt");
  const auto rewrite = [](const QString& path) {
    ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", "printf 'theirs, longer' > \"$0\"", path}), 0);
  };
  Spit(target, kOld);
  Edit(target, "mine\r\n");
  rewrite(target);

  ModalAnswer::Press(QMessageBox::No);
  PressCtrlS();
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  const SeenModal& question = ModalAnswer::Seen().back();
  EXPECT_EQ(question.Text.toStdString(), SFileChangedOnDisk(target.toStdString()));
  EXPECT_EQ(question.Title, QString::fromUtf8("かくにん"));
  EXPECT_EQ(question.Icon, QMessageBox::Question);
  EXPECT_EQ(Slurp(target), "theirs, longer");
  EXPECT_TRUE(Form1->Memo1->Modified());
  EXPECT_EQ(Form1->Caption(), target.toStdString());

  ModalAnswer::Press(QMessageBox::Yes);
  PressCtrlS();
  EXPECT_EQ(ModalAnswer::Seen().size(), 2u);
  EXPECT_EQ(Slurp(target), "mine\r\n");
  EXPECT_FALSE(Form1->Memo1->Modified());

  // What was saved here is what the next save compares with.
  Form1->Memo1->SetText("again\r\n");
  Form1->Memo1->SetModified(true);
  SaveSucceeds();
  // A file removed meanwhile is saved again without a question.
  ASSERT_TRUE(QFile::remove(target));
  Form1->Memo1->SetModified(true);
  SaveSucceeds();
  EXPECT_EQ(Slurp(target), "again\r\n");

  // Save As to another name asks only whether to replace that file.
  rewrite(target);
  Spit(other, "other");
  ModalAnswer::ChooseFile(other);
  ModalAnswer::Press(QMessageBox::Yes);
  Form1->N7->Click();
  ASSERT_EQ(ModalAnswer::Seen().size(), 4u);
  EXPECT_EQ(ModalAnswer::Seen().back().Text, QString::fromUtf8("上書きしてもいいですか?"));
  EXPECT_EQ(Slurp(other), "again\r\n");
  EXPECT_EQ(Slurp(target), "theirs, longer");
}

// An in-place save (a second hard link) makes its backup as a new private file, whatever
// "name~" there is: the user's own, or one another user planted in a sticky folder and
// holds open.
TEST_F(Saving, AnInPlaceSaveLeavesAnExistingTildeFileAlone) {
  struct Case {
    const char* name;
    bool planted;
  } cases[] = {{"the user's own doc.txt~", false}, {"another user's doc.txt~ in a sticky folder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.planted && ::geteuid() != 0) continue;  // needs a second user
    const QString folder = dir.filePath(c.planted ? "sticky" : "own"), target = folder + "/doc.txt";
    const QString tilde = target + "~";
    ASSERT_TRUE(QDir().mkdir(folder));
    if (c.planted) {
      ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 01777), 0);
    }
    Spit(target, kOld);
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::link(target.toLocal8Bit().constData(), (folder + "/link.txt").toLocal8Bit().constData()), 0);
    int held = -1;
    if (c.planted) {
      AsOrdinaryUser as({});
      held = ::open(tilde.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
      ASSERT_GE(held, 0);
    } else {
      Spit(tilde, "unrelated\n");
    }
    const std::string tildeContent = Slurp(tilde);

    Edit(target, "new text\r\n");
    SaveSucceeds();
    EXPECT_EQ(Slurp(target), "new text\r\n");
    EXPECT_EQ(Slurp(tilde), tildeContent);
    EXPECT_EQ(EntriesOf(folder), (QStringList{"doc.txt", "doc.txt~", "link.txt"}));

    // Cut off: the old content waits in a new file of the user's alone.
    Edit(target, std::string(256 * 1024, 'n'));
    QString message;
    {
      FileSizeLimit limit(64 * 1024);
      message = SaveFails(target);
    }
    const QString backup = BackupNamedIn(message);
    EXPECT_TRUE(backup.startsWith(target + ".")) << message.toStdString();
    EXPECT_EQ(Slurp(backup), "new text\r\n");
    const struct stat st = StatOf(backup);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(Slurp(tilde), tildeContent);
    if (held >= 0) ::close(held);
  }
}

// Temporary and backup names are cut to fit the folder's limit on names, so every name that
// can exist is saved, by a rename where the file allows it and in place otherwise.
TEST_F(Saving, NamesUpToTheLongestAreSaved) {
  std::vector<QString> names;
  for (int length = 248; length <= 255; ++length) names.push_back(QString(length - 4, 'n') + ".txt");
  names.push_back(QString(85, QChar(0x65E5)));  // 255 bytes of three-byte characters
  for (const QString& name : names) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(testing::Message() << name.toUtf8().size() << " bytes" << (linked ? ", linked" : ""));
      const QString target = dir.filePath(name), link = dir.filePath("link.txt");
      Spit(target, kOld);
      if (linked) {
        ASSERT_EQ(::link(target.toUtf8().constData(), link.toUtf8().constData()), 0);
      }
      const ino_t inode = StatOf(target).st_ino;
      Edit(target, "new text\r\n");
      SaveSucceeds();
      EXPECT_EQ(Slurp(target), "new text\r\n");
      EXPECT_EQ(StatOf(target).st_ino == inode, linked) << "renamed over the file where it could be";
      QStringList expected{"cache", name};
      if (linked) expected << "link.txt";
      expected.sort();
      EXPECT_EQ(EntriesOf(dir.path()), expected) << "a temporary or backup file was left";
      QFile::remove(target);
      QFile::remove(link);
    }
  }
}

// In a folder the user may write and enter but not read (mode 0333), the new file is in
// place after the rename even though the folder cannot be opened to be synced.
TEST_F(Saving, AFolderThatCannotBeReadTakesTheSave) {
  const QString folder = dir.filePath("blind"), target = folder + "/doc.txt";
  ASSERT_TRUE(QDir().mkdir(folder));
  Spit(target, kOld);
  {
    AsOrdinaryUser user({folder, target});
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0333), 0);
    Edit(target, "new text\r\n");
    SaveSucceeds();
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0755), 0);
  }
  EXPECT_EQ(Slurp(target), "new text\r\n");
  EXPECT_EQ(EntriesOf(folder), QStringList{"doc.txt"});
}

// A killed save leaves its temporary file; the next save in that folder removes what is
// surely ours and surely dead: our pattern, our user, older than the save.
TEST_F(Saving, TemporaryFilesThatAKilledSaveLeftGoAtTheNextSave) {
  const QString target = dir.filePath("doc.txt");
  Spit(target, kOld);
  struct Leftover {
    const char* name;
    int age;  // seconds before (or, negative, after) the save
    bool nobodys, removed;
  } leftovers[] = {
      {".doc.txt.a1B2c3.tw-tmp", 3600, false, true},
      {".other.txt.Zz9Yy8.tw-tmp", 3600, false, true},
      {".doc.txt.q1W2e3.tw-tmp", -3600, false, false},  // a save still at work
      {".doc.txt.a1B2c3", 3600, false, false},          // someone else's pattern
      {"other.txt.a1B2c3.tw~", 3600, false, false},     // a backup is never removed
      {".doc.txt.n0B0dy.tw-tmp", 3600, true, false},    // another user's
  };
  for (const Leftover& l : leftovers) {
    if (l.nobodys && ::geteuid() != 0) continue;
    const QByteArray path = dir.filePath(l.name).toLocal8Bit();
    Spit(dir.filePath(l.name), "left\n");
    const struct timespec when[2] = {{std::time(nullptr) - l.age, 0}, {std::time(nullptr) - l.age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), when, 0), 0);
    if (l.nobodys) {
      ASSERT_EQ(::chown(path.constData(), AsOrdinaryUser::kNobody, AsOrdinaryUser::kNobody), 0);
    }
  }
  Edit(target, "new text\r\n");
  SaveSucceeds();
  for (const Leftover& l : leftovers) {
    if (l.nobodys && ::geteuid() != 0) continue;
    EXPECT_EQ(QFileInfo::exists(dir.filePath(l.name)), !l.removed) << l.name;
  }
}

// Another program swaps the file for a FIFO just before the save opens it: the save refuses
// it at once instead of waiting for a reader for ever.
TEST_F(Saving, AFileSwappedForAFifoJustBeforeItIsOpenedIsRefusedWithoutWaiting) {
  const QString target = dir.filePath("doc.txt");
  const std::string path = target.toStdString();
  const std::pair<const char*, std::function<void()>> saves[] = {
      {"a document's save", [&] { SaveFileSafely(path, "new\r\n"); }},
      {"a file of the program's own", [&] { SaveFileAtomically(path, "new\r\n"); }},
  };
  for (const auto& [name, save] : saves) {
    SCOPED_TRACE(name);
    Spit(target, kOld);
    SetSaveMomentHook([&](TSaveMoment At, const String& Path) {
      if (At != TSaveMoment::OpeningTarget || Path != path) return;
      ::unlink(path.c_str());
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    });
    try {
      save();
      ADD_FAILURE() << "a FIFO was written";
    } catch (const EFCreateError& e) {
      EXPECT_NE(std::string(e.what()).find(SNotARegularFile), std::string::npos) << e.what();
    }
    SetSaveMomentHook(nullptr);
    ::unlink(path.c_str());
  }
}

// Another save's sweep of leftovers comes between a temporary file's creation and its lock
// (the file made to look old, as a sweep may judge it): the save still ends well.
TEST_F(Saving, ASweepBetweenATemporaryFilesCreationAndItsLockDoesNotSpoilTheSave) {
  const QString target = dir.filePath("doc.txt");
  const std::string path = target.toStdString();
  const int folder = ::open(dir.path().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const std::pair<const char*, std::function<void()>> saves[] = {
      {"a document's save", [&] { SaveFileSafely(path, "new\r\n"); }},
      {"a file of the program's own", [&] { SaveFileAtomically(path, "new\r\n"); }},
      {"a file in a folder held open", [&] { SaveFileAtomicallyAt(folder, "doc.txt", "new\r\n", path); }},
  };
  for (const auto& [name, save] : saves) {
    SCOPED_TRACE(name);
    Spit(target, kOld);
    int swept = 0;
    SetSaveMomentHook([&](TSaveMoment At, const String& Temp) {
      if (At != TSaveMoment::TempCreated || swept++ > 0) return;
      // Temp names the new file (or, in a folder held open, the target): every temporary file
      // of the folder is made old, then another save sweeps.
      for (const QString& n : EntriesOf(dir.path()))
        if (n.endsWith(".tw-tmp")) {
          const struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
          ::utimensat(AT_FDCWD, dir.filePath(n).toLocal8Bit().constData(), old, 0);
        }
      SaveFileAtomically(dir.filePath("other.txt").toStdString(), "other\n");
    });
    EXPECT_NO_THROW(save());
    SetSaveMomentHook(nullptr);
    EXPECT_EQ(swept, 3) << "the sweep did not come (1, then its own file: 2), or the save made no new file (3)";
    EXPECT_EQ(Slurp(target), "new\r\n");
    for (const QString& n : EntriesOf(dir.path())) EXPECT_FALSE(n.endsWith(".tw-tmp")) << n.toStdString();
  }
  ::close(folder);
}

// Opening a file whose failed save left a backup of its old content (beside it, or in the
// cache folder when its own folder takes none) says where that backup is.
TEST_F(Saving, OpeningAFileWithABackupLeftSaysWhereItIs) {
  const QString elsewhere = dir.filePath("elsewhere/doc.txt");
  Spit(elsewhere, kOld);
  for (const bool readOnlyFolder : {false, true}) {
    SCOPED_TRACE(readOnlyFolder ? "in the cache folder" : "beside the file");
    const QString folder = dir.filePath(readOnlyFolder ? "ro" : "rw"), target = folder + "/doc.txt";
    ASSERT_TRUE(QDir().mkdir(folder));
    Spit(target, kOld);
    ASSERT_EQ(::link(target.toLocal8Bit().constData(), (folder + "/link.txt").toLocal8Bit().constData()), 0);
    AsOrdinaryUser user({folder, target});
    if (readOnlyFolder) {
      ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0555), 0);
    }
    Edit(target, std::string(256 * 1024, 'n'));
    QString message;
    {
      FileSizeLimit limit(64 * 1024);
      message = SaveFails(target);
    }
    const QString backup = BackupNamedIn(message);
    ASSERT_FALSE(backup.isEmpty()) << message.toStdString();
    EXPECT_EQ(backup.startsWith(cache), readOnlyFolder) << backup.toStdString();

    ModalAnswer::Press(QMessageBox::Ok);
    Edit(target, "");
    const SeenModal& notice = ModalAnswer::Seen().back();
    EXPECT_EQ(notice.Icon, QMessageBox::Information);
    EXPECT_TRUE(notice.Text.contains(QString::fromUtf8("「") + backup + QString::fromUtf8("」"))) << notice.Text.toStdString();
    // Another file of that name elsewhere has no backup.
    const std::size_t seen = ModalAnswer::Seen().size();
    Edit(elsewhere, "");
    EXPECT_EQ(ModalAnswer::Seen().size(), seen);
    ::chmod(folder.toLocal8Bit().constData(), 0755);
  }
}

// A name that is not UTF-8 (Shift-JIS from an old disk, a stray 0xFF) is the file's name as
// it stands: the file opens and is saved under that name, and no other file appears.
TEST_F(Saving, ANameThatIsNotUtf8IsOpenedAndSavedAsItsBytes) {
  const std::string folder = dir.filePath("bytes").toStdString();
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string name = "\x83\x65\x83\x4c\x83\x58\x83\x67\xFF.txt", path = folder + "/" + name;
  const auto write = [](const std::string& p, const std::string& bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  };
  const auto read = [](const std::string& p) {
    std::string bytes(64, '\0');
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) return std::string("<missing>");
    bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(fd, bytes.data(), bytes.size()))));
    ::close(fd);
    return bytes;
  };
  write(path, "old\n");
  Named(dir.filePath("unused.txt"), "");
  Form1->Memo1->SetModified(false);
  Form1->ReadFile(path);
  ASSERT_TRUE(WaitFor([] { return !Form1->Reading(); }));
  Form1->SetCaption(path);
  EXPECT_EQ(Form1->Memo1->Text(), "old\r\n");
  Form1->Memo1->SetText("new\r\n");
  Form1->Memo1->SetModified(true);
  SaveSucceeds();
  EXPECT_EQ(read(path), "new\r\n");
  std::vector<std::string> entries;
  DIR* d = ::opendir(folder.c_str());
  ASSERT_NE(d, nullptr);
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') entries.push_back(e->d_name);
  ::closedir(d);
  EXPECT_EQ(entries, std::vector<std::string>{name});
  // Qt cannot name this file to remove it with the test's folder.
  ::unlink(path.c_str());
}

}  // namespace
