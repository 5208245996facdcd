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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>

#include "FileBytes.h"
#include "ModalAnswer.h"
#include "TestApplication.h"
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

// Root passes every permission check; where the test runs as root it acts as "nobody" while
// this lives, owning the given paths, so that permission bits count.
class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(const QStringList& owned) {
    if (::geteuid() != 0) return;
    for (const QString& p : owned) EXPECT_EQ(::chown(p.toLocal8Bit().constData(), kNobody, kNobody), 0);
    FSwitched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    EXPECT_TRUE(FSwitched);
  }
  ~AsOrdinaryUser() {
    if (!FSwitched) return;
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
  }
  static constexpr uid_t kNobody = 65534;

 private:
  bool FSwitched = false;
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
    EXPECT_EQ(ModalAnswer::Pending(), 0) << "a dialog that was expected never came";
    for (const SeenModal& m : ModalAnswer::Seen())
      EXPECT_FALSE(m.Kind.startsWith("unexpected")) << "unexpected dialog: " << m.Text.toStdString();
  }

  // The file opened in the main window, its text replaced by an edit.
  void Edit(const QString& path, const std::string& text) {
    delete Form1;
    Application->SetParams({path.toStdString()});
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    ASSERT_EQ(Form1->Caption(), path.toStdString());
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
  EXPECT_EQ(BackupNamedIn(message), target + "~") << message.toStdString();
  EXPECT_EQ(Slurp(target + "~"), "new text\r\n");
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

}  // namespace
