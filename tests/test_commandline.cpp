// The command line: the program's own options, printed answers and exit statuses through the
// real executable; file names (also ones that look like options or are not UTF-8) through
// the main window, byte for byte.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "CommandLine.h"
#include "TestApplication.h"
#include "Waiting.h"
#include "Unit1.h"
#include "system/CodePage.h"

namespace {

struct Outcome {
  int status;
  QString out, err;
};

// The real program with no display at all: whatever would open a window fails instead.
Outcome Typewriter(const QStringList& Args, const QString& Program = TYPEWRITER_EXE) {
  QProcess p;
  auto env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  p.setProcessEnvironment(env);
  p.start(Program, Args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(CommandLine, OptionsAnswerOnTheRightStreamWithTheRightStatus) {
  struct Case {
    QStringList args;
    int status;
    const char* out;  // a piece of standard output ("" = nothing at all)
    const char* err;  // a piece of standard error ("" = nothing at all)
  };
  const Case cases[] = {
      {{"--help"}, 0, "使い方: ", ""},
      {{"-h"}, 0, "--version", ""},
      {{"--version"}, 0, "Morva TypeWriter " TYPEWRITER_VERSION "\n", ""},
      {{"file.txt", "--help"}, 0, "オプション:", ""},
      {{"--bogus"}, 2, "", "不明なオプションです: --bogus"},
      {{"-style", "fusion", "file.txt"}, 2, "", "不明なオプションです: -style"},
      {{"-platform", "offscreen"}, 2, "", "-platform"},
      {{"--bogus=1"}, 2, "", "--bogus\n"},
      {{"-style=fusion"}, 2, "", "不明なオプションです: -style\n"},
      {{"--help=x"}, 2, "", "値をつけられません: --help=x\n"},
      {{"--version=1", "file.txt"}, 2, "", "値をつけられません: --version=1\n"},
      {{"-h=1"}, 2, "", "値をつけられません: -h=1\n"},
      {{"--", "--help=x"}, 1, "", "xvfb-run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome r = Typewriter(c.args);
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    if (*c.out) EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.out))) << r.out.toStdString();
    else EXPECT_EQ(r.out, "");
    if (*c.err) EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
    else EXPECT_EQ(r.err, "");
  }
  // The usage describes every option in Japanese.
  const QString usage = Typewriter({"--help"}).out;
  for (const char* piece : {"-h, --help", "-v, --version", "--  ", "ファイル"})
    EXPECT_TRUE(usage.contains(QString::fromUtf8(piece))) << usage.toStdString();
}

TEST(CommandLine, WithoutADisplayTheHintNamesTheProgramAsStarted) {
  QTemporaryDir dir;
  const QString copy = dir.filePath("tw-copy");
  ASSERT_TRUE(QFile::link(TYPEWRITER_EXE, copy));
  const Outcome r = Typewriter({}, copy);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.startsWith(copy + ": ")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("xvfb-run -a " + copy + " ")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("./build/typewriter")) << r.err.toStdString();
}

class CommandLineFiles : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString before = QDir::currentPath();

  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
  }
  void TearDown() override {
    delete Form1;
    // Qt cannot name what is not UTF-8: the files go as they came, through the system.
    for (const std::string& name : made) ::unlink(name.c_str());
    QDir::setCurrent(before);
  }
  // A file made through the system with exactly these name bytes.
  void Make(const std::string& Name, const std::string& Text) {
    const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << Name;
    made.push_back(Name);
    ASSERT_EQ(::write(fd, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
    ::close(fd);
  }
  std::vector<std::string> made;
};

TEST_F(CommandLineFiles, EveryArgumentThatIsNoOptionOpensAsTheBytesGiven) {
  struct Case {
    std::vector<const char*> args;
    std::string opened;  // the name that becomes the caption; its file holds "text of <name>"
  };
  const Case cases[] = {
      {{"plain.txt"}, "plain.txt"},
      {{"--", "-style"}, "-style"},
      {{"--", "--help"}, "--help"},
      {{"./-platform"}, "./-platform"},
      {{"-"}, "-"},
      {{"bad\xFFname.txt"}, "bad\xFFname.txt"},
      {{"\x83\x65\x83\x4C\x83\x58\x83\x67.txt"}, "\x83\x65\x83\x4C\x83\x58\x83\x67.txt"},  // テキスト in Shift-JIS
      {{"first.txt", "second.txt"}, "first.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    Make(c.opened, "text of " + c.opened);
    if (c.args.size() > 1 && c.opened == "first.txt") Make("second.txt", "text of second.txt");
    std::vector<const char*> argv{"typewriter"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::vector<String> files;
    String out, err;
    ASSERT_FALSE(ReadCommandLine(static_cast<int>(argv.size()), argv.data(), files, out, err).has_value()) << err;
    Application->SetParams(files);
    Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return !Form1->Reading(); }));
    EXPECT_EQ(Form1->Caption(), c.opened);
    EXPECT_EQ(Form1->Memo1->Text(), "text of " + c.opened);
    delete Form1;
  }
}

}  // namespace
