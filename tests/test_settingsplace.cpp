// Where memo.ini lives: beside a portable executable, in the user's config folder for an
// installed one or one whose folder cannot be written; and closing when neither can be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "FileBytes.h"
#include "ModalAnswer.h"
#include "SettingsPlace.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "system/CodePage.h"

namespace {

bool Writable(const QString& dir) { return ::access(QFile::encodeName(dir).constData(), W_OK) == 0; }

bool SetImmutable(const QString& dir, bool on) {
  const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

// A real folder this process cannot write: read-only permission bits stop a user, the
// immutable attribute stops root as well. Undone when it goes.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& dir) : FDir(dir) {
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    if (Writable(dir)) FImmutable = SetImmutable(dir, true);
  }
  ~ReadOnlyFolder() {
    if (FImmutable) SetImmutable(FDir, false);
    QFile::setPermissions(FDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  bool Holds() const { return !Writable(FDir); }

 private:
  QString FDir;
  bool FImmutable = false;
};

// Sets an environment variable (or unsets it) for one test.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<QString> value) : FName(name) {
    if (qEnvironmentVariableIsSet(name)) FOld = qEnvironmentVariable(name);
    if (value) qputenv(name, value->toLocal8Bit());
    else qunsetenv(name);
  }
  ~EnvVar() {
    if (FOld) qputenv(FName, FOld->toLocal8Bit());
    else qunsetenv(FName);
  }

 private:
  const char* FName;
  std::optional<QString> FOld;
};

class SettingsPlace : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  EnvVar home{"HOME", dir.filePath("home")};
  EnvVar config{"XDG_CONFIG_HOME", dir.filePath("config")};

  QString At(const QString& name) const { return dir.filePath(name); }
  std::string PathFor(const QString& exe) const { return SettingsPathFor(exe.toStdString()); }

  // An installed copy: the executable in prefix/bin, its desktop entry in prefix/share.
  QString InstalledExe() {
    Spit(At("prefix/share/applications/") + AppId + ".desktop", "[Desktop Entry]\n");
    Spit(At("prefix/bin/typewriter"), "");
    return At("prefix/bin/typewriter");
  }
};

TEST_F(SettingsPlace, BesideAWritableFolderElseInTheConfigFolder) {
  const QString inConfig = At("config/morva-typewriter/memo.ini");
  QDir().mkpath(At("portable"));
  EXPECT_EQ(PathFor(At("portable/typewriter")), At("portable/memo.ini").toStdString());
  EXPECT_EQ(PathFor(InstalledExe()), inConfig.toStdString());
  EXPECT_EQ(PathFor(At("gone/typewriter")), inConfig.toStdString());
  // The bin folder of a prefix without the desktop entry is just a folder.
  QDir().mkpath(At("plain/bin"));
  EXPECT_EQ(PathFor(At("plain/bin/typewriter")), At("plain/bin/memo.ini").toStdString());
  // The root folder keeps its one slash.
  EXPECT_EQ(SettingsPathFor("/typewriter"), ::access("/", W_OK) == 0 ? "/memo.ini" : inConfig.toStdString());
}

TEST_F(SettingsPlace, AFolderThatCannotBeWrittenSendsItToTheConfigFolder) {
  ReadOnlyFolder ro(At("ro"));
  if (!ro.Holds()) GTEST_SKIP() << "this file system lets the process write every folder";
  EXPECT_EQ(PathFor(At("ro/typewriter")), At("config/morva-typewriter/memo.ini").toStdString());
}

TEST_F(SettingsPlace, TheConfigFolderFollowsXdgConfigHomeOrDefaultsToDotConfig) {
  const QString exe = InstalledExe();
  struct Case {
    std::optional<QString> xdg;
    QString expected;
  } cases[] = {
      {At("elsewhere/"), At("elsewhere/morva-typewriter/memo.ini")},
      {std::nullopt, At("home/.config/morva-typewriter/memo.ini")},
      {QString(""), At("home/.config/morva-typewriter/memo.ini")},
      // A relative path is not a config home, by the XDG rules.
      {QString("rel/config"), At("home/.config/morva-typewriter/memo.ini")},
  };
  for (const Case& c : cases) {
    EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(PathFor(exe), c.expected.toStdString()) << c.xdg.value_or("<unset>").toStdString();
  }
}

class SettingsPlaceWindow : public SettingsPlace {
 protected:
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetParams({});
    ModalAnswer::Reset();
  }
  void TearDown() override {
    delete Form1;
    EXPECT_EQ(ModalAnswer::Pending(), 0) << "a dialog that was expected never came";
  }

  void Start(const QString& exe) {
    Application->SetExeName(exe.toStdString());
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
  }
  void Quit() { QTest::keyClick(Form1->Memo1->Window(), Qt::Key_Q, Qt::ControlModifier); }
};

TEST_F(SettingsPlaceWindow, AnInstalledCopyMakesItsConfigFolderOnFirstCloseAndReadsItNextTime) {
  const QString exe = InstalledExe();
  const QString ini = At("config/morva-typewriter/memo.ini");
  Start(exe);
  Form1->SetWidth(640);
  Form1->SetHeight(400);
  Quit();
  EXPECT_FALSE(Form1->TopWindow()->isVisible());
  EXPECT_EQ(Slurp(ini), "[data]\r\nwidth=640\r\nheight=400\r\nfontname=FixedSys\r\nfontsize=12\r\n");
  EXPECT_FALSE(QFile::exists(At("prefix/bin/memo.ini")));
  // Settings folders are the user's own.
  for (const char* folder : {"config", "config/morva-typewriter"}) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(At(folder)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  delete Form1;

  Spit(ini, "[data]\r\nwidth=0x300\r\nheight=500\r\nfontname=IPAGothic\r\nfontsize=10\r\n");
  Start(exe);
  EXPECT_EQ(Form1->Width(), 768);
  EXPECT_EQ(Form1->Height(), 500);
  EXPECT_EQ(Form1->Memo1->Font()->Name(), "IPAGothic");
  EXPECT_EQ(Form1->Memo1->Font()->Size(), 10);
}

TEST_F(SettingsPlaceWindow, AConfigFolderThatCannotBeWrittenIsReportedAndTheWindowStillCloses) {
  // The config home is a plain file, so no folder can be made in it; or the folder is
  // there but read-only.
  Spit(At("file"), "x");
  struct Case {
    QString configHome;
    bool readOnly;
  } cases[] = {{At("file/config"), false}, {At("config"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configHome.toStdString());
    EnvVar xdg("XDG_CONFIG_HOME", c.configHome);
    const QString ini = c.configHome + "/morva-typewriter/memo.ini";
    std::optional<ReadOnlyFolder> ro;
    if (c.readOnly) {
      ro.emplace(c.configHome + "/morva-typewriter");
      if (!ro->Holds()) continue;  // a file system that lets this process write every folder
    }
    Start(InstalledExe());
    ModalAnswer::Reset();
    ModalAnswer::Press(QMessageBox::Ok);
    Quit();
    ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
    EXPECT_TRUE(ModalAnswer::Seen().back().Text.contains(ini)) << ModalAnswer::Seen().back().Text.toStdString();
    EXPECT_EQ(ModalAnswer::Seen().back().Icon, QMessageBox::Critical);
    EXPECT_FALSE(Form1->TopWindow()->isVisible());
    EXPECT_FALSE(QFile::exists(ini));
    delete Form1;
  }
}

// Beside the executable only in a folder that is the user's and that no one else may write:
// elsewhere another user could put a link in memo.ini's place.
TEST_F(SettingsPlace, AFolderOthersMayWriteSendsItToTheConfigFolder) {
  const std::string inConfig = At("config/morva-typewriter/memo.ini").toStdString();
  struct Case {
    const char* folder;
    mode_t mode;
    bool othersFolder;
    bool beside;
  } cases[] = {
      {"private", 0700, false, true},      {"readable", 0755, false, true},
      {"sticky", 01777, false, false},     {"everyone", 0777, false, false},
      {"group", 0775, false, false},       {"someone else's", 0755, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    if (c.othersFolder && ::geteuid() != 0) continue;  // only root can give a folder away
    const QString folder = At(c.folder);
    QDir().mkpath(folder);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
    if (c.othersFolder) {
      ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    }
    EXPECT_EQ(PathFor(folder + "/typewriter"), c.beside ? (folder + "/memo.ini").toStdString() : inConfig);
  }
}

// memo.ini a link, in a folder where the user put it or another user could: closing never
// writes through it. The window closes all the same, and says why.
TEST_F(SettingsPlaceWindow, MemoIniIsNeverWrittenThroughALink) {
  const QString precious = At("precious.txt"), portable = At("portable");
  QDir().mkpath(portable);
  Spit(precious, "precious\n");
  ASSERT_EQ(::symlink(QFile::encodeName(precious).constData(), QFile::encodeName(portable + "/memo.ini").constData()), 0);
  Start(portable + "/typewriter");
  ModalAnswer::Press(QMessageBox::Ok);
  Quit();
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  EXPECT_TRUE(ModalAnswer::Seen().back().Text.contains(portable + "/memo.ini")) << ModalAnswer::Seen().back().Text.toStdString();
  EXPECT_FALSE(Form1->TopWindow()->isVisible());
  EXPECT_EQ(Slurp(precious), "precious\n");
  EXPECT_TRUE(QFileInfo(portable + "/memo.ini").isSymLink());
}

}  // namespace
