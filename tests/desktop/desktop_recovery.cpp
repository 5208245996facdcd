// The real program ended by signals: typed into on a real X server (xdotool's keys), then sent
// SIGTERM, SIGHUP or, a few seconds after the last key, SIGKILL. Its recovery copy holds the
// text byte for byte, the program ends as a close does (memo.ini written) on the first two,
// and the next start offers the copy back. Then every way a session ends it, the text typed a
// moment before the end: signals alone and in pairs, a question on the screen, its terminal
// closed, its X server or Wayland compositor killed. Run by with_openbox.sh, which starts the
// desktop; the servers that a case kills are the case's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FileBytes.h"
#include "RecoveryFile.h"
#include "Waiting.h"
#include "system/CodePage.h"

#ifndef TYPEWRITER_EXE
#error "TYPEWRITER_EXE names the program under test"
#endif

namespace {

// xdotool's answer; empty when it found nothing. Display: another X server than the test's.
QString XdoTool(const QStringList& Args, const QString& Display = {}) {
  QProcess xdo;
  if (!Display.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    xdo.setProcessEnvironment(env);
  }
  xdo.start(QStringLiteral("xdotool"), Args);
  if (!WaitFor([&] { return xdo.state() == QProcess::NotRunning; }, 30)) return {};
  return QString::fromUtf8(xdo.readAllStandardOutput()).trimmed();
}

class Signals : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QProcess program;

  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server (with_openbox.sh)";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    // A copy of its own, so that memo.ini goes beside it in the scratch folder.
    ASSERT_TRUE(QFile::copy(TYPEWRITER_EXE, dir.filePath("typewriter")));
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  }

  QString StateFolder() const { return dir.filePath("state/morva-typewriter"); }
  QStringList Copies() const { return QDir(StateFolder()).entryList({"*.recovery"}, QDir::Files); }

  QProcessEnvironment Environment(int CodePage) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", dir.filePath("state"));
    env.insert("TYPEWRITER_CODEPAGE", QString::number(CodePage));
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
  }
  void Launch(int CodePage, const QStringList& Args) { Launch(Environment(CodePage), Args); }
  void Launch(const QProcessEnvironment& env, const QStringList& Args) {
    program.setProcessEnvironment(env);
    // What the program says (Qt's warnings) goes to the test's log.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setWorkingDirectory(dir.path());
    program.start(dir.filePath("typewriter"), Args);
    ASSERT_TRUE(program.waitForStarted());
  }
  // The program's visible window whose title matches; empty when none came.
  QString WindowOf(const QString& Title, const QString& Display = {}) {
    QString id;
    WaitFor(
        [&] {
          id = XdoTool({"search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", Title},
                       Display)
                   .section('\n', 0, 0);
          return !id.isEmpty();
        },
        60);
    return id;
  }
  // Types the lines with Enter between them, at the end of the text.
  void TypeInto(const QString& Window, const QStringList& Lines) {
    XdoTool({"windowactivate", "--sync", Window});
    XdoTool({"mousemove", "--window", Window, "60", "80", "click", "1"});
    XdoTool({"key", "ctrl+End"});
    for (qsizetype i = 0; i < Lines.size(); ++i) {
      if (i > 0) XdoTool({"key", "Return"});
      XdoTool({"type", "--delay", "40", Lines[i]});
    }
  }
  void EndWith(int Signal) {
    ::kill(static_cast<pid_t>(program.processId()), Signal);
    ASSERT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 60)) << "the program did not end";
  }
  // The one copy left in the state folder.
  std::optional<TRecoveryCopy> TheCopy() {
    const QStringList copies = Copies();
    EXPECT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    if (copies.isEmpty()) return std::nullopt;
    return ParseRecoveryCopy(Slurp(StateFolder() + "/" + copies[0]));
  }
};

TEST_F(Signals, TheTypedTextOutlivesTheProgramAndIsOfferedAtTheNextStart) {
  struct Case {
    int signal;
    int codePage;
    bool named;
  };
  // xdotool types a character missing from the keyboard map by remapping a key for a moment,
  // which a client may read too late: the Japanese comes from the file, the keys are ASCII.
  const QStringList typed = {QStringLiteral("abc"), QStringLiteral("end")};
  const QString japanese = QString::fromUtf8("日本語 ｶﾅ\r\n");
  for (const Case c : {Case{SIGTERM, CP_SHIFTJIS, true}, Case{SIGHUP, CP_UTF8, false}, Case{SIGKILL, CP_UTF8, true}}) {
    SCOPED_TRACE(::testing::Message() << "signal " << c.signal << ", code page " << c.codePage);
    QDir(dir.filePath("state")).removeRecursively();
    QFile::remove(dir.filePath("memo.ini"));
    SetSystemCodePage(c.codePage);
    const QString doc = dir.filePath("doc.txt");
    const AnsiString onDisk = c.named ? QStringToCodePage(japanese) : AnsiString();
    Spit(doc, onDisk);
    const QStringList args = c.named ? QStringList{doc} : QStringList{};
    const QString title = c.named ? QStringLiteral("doc.txt") : QStringLiteral("Untitled.txt");

    Launch(c.codePage, args);
    const QString window = WindowOf(title);
    ASSERT_FALSE(window.isEmpty()) << "the window did not come up";
    TypeInto(window, typed);
    const AnsiString expected = onDisk + QStringToCodePage(typed.join("\r\n"));
    // A kill leaves only what was written before it: the copy follows the typing in seconds.
    if (c.signal == SIGKILL) QTest::qWait(7000);
    EndWith(c.signal);
    if (c.signal != SIGKILL) {
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      EXPECT_TRUE(QFile::exists(dir.filePath("memo.ini"))) << "settings not written as on a close";
    }
    const std::optional<TRecoveryCopy> copy = TheCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Text, expected);
    EXPECT_EQ(copy->CodePage, c.codePage);
    EXPECT_EQ(Slurp(doc), onDisk);

    // The next start asks; はい, the default, takes the text back as unsaved, so a signal
    // keeps it again.
    Launch(c.codePage, args);
    const QString question = WindowOf(QString::fromUtf8("かくにん"));
    ASSERT_FALSE(question.isEmpty()) << "the copy was not offered";
    XdoTool({"windowactivate", "--sync", question});
    XdoTool({"key", "Return"});
    ASSERT_FALSE(WindowOf(title).isEmpty());
    EndWith(SIGTERM);
    const std::optional<TRecoveryCopy> again = TheCopy();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Text, expected);
    EXPECT_EQ(Slurp(doc), onDisk);
  }
}

// A server of a case's own, which the case may kill: an X server (Xvfb), or a Wayland
// compositor (weston) on one. Ended with the case.
struct Server {
  QProcess process;
  QString name;  // ":N" for DISPLAY, or the socket for WAYLAND_DISPLAY
  ~Server() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }
  bool StartX() {
    process.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!WaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 60)) return false;
    name = ":" + QString::fromUtf8(process.readLine()).trimmed();
    return name.size() > 1;
  }
  bool StartWeston(const QString& Display, const QString& Runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    env.insert("XDG_RUNTIME_DIR", Runtime);
    process.setProcessEnvironment(env);
    name = QStringLiteral("typewriter-endings");
    process.start(QStringLiteral("weston"), {"--backend=x11-backend.so", "--shell=kiosk-shell.so", "--use-pixman",
                                             "--socket=" + name, "--width=800", "--height=600", "--idle-time=0"});
    return WaitFor([&] { return QFileInfo(Runtime + "/" + name).exists() || process.state() == QProcess::NotRunning; },
                   60) &&
           process.state() == QProcess::Running;
  }
  void Kill() {
    process.kill();
    process.waitForFinished();
  }
};

class Endings : public Signals {
 protected:
  QStringList Locks() const { return QDir(StateFolder()).entryList({"instance.*.lock"}, QDir::Files); }
  QString TheCopysText() {
    const std::optional<TRecoveryCopy> copy = TheCopy();
    return copy ? QString::fromStdString(copy->Text) : QStringLiteral("<none>");
  }
  bool SettingsWritten() const { return QFile::exists(dir.filePath("memo.ini")); }
};

// Started in the foreground from an interactive shell in a pseudo-terminal; its window's
// process, once the window is up. The test takes the program over when the shell is gone.
struct InATerminal {
  int master = -1;
  pid_t shell = -1;
  ~InATerminal() {
    if (master >= 0) ::close(master);
    if (shell > 0) {
      ::kill(shell, SIGKILL);
      ::waitpid(shell, nullptr, 0);
    }
  }
  bool Start(const QString& Folder, const QProcessEnvironment& Env) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
    const std::string slave = ::ptsname(master);
    // An orphan's exit status comes to the test, not to init.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::vector<std::string> vars;
    for (const QString& v : Env.toStringList()) vars.push_back(v.toStdString());
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string folder = Folder.toStdString();
    shell = ::fork();
    if (shell == 0) {
      ::setsid();
      const int tty = ::open(slave.c_str(), O_RDWR);
      if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
      ::dup2(tty, 0);
      ::dup2(tty, 1);
      ::dup2(tty, 2);
      char* argv[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"), const_cast<char*>("--noprofile"),
                      const_cast<char*>("-i"), nullptr};
      ::execve("/bin/bash", argv, envp.data());
      ::_exit(127);
    }
    const std::string command = "./typewriter\n";
    return shell > 0 && ::write(master, command.data(), command.size()) == static_cast<ssize_t>(command.size());
  }
  // Closes the terminal window, as it were: the master side goes.
  void Close() {
    ::close(master);
    master = -1;
  }
};

// The text typed 0.3 s before each ending is in the copy byte for byte; the program has ended
// as it should and its lock file is gone; the next start offers the text, and a SIGTERM with
// that question on the screen ends the program as a close would, the copy kept.
TEST_F(Endings, EveryEndingKeepsTheTextTypedJustBefore) {
  enum How { kSignals, kQuitQuestion, kSessionBusGone, kTerminalClosed, kXServerKilled, kCompositorKilled };
  struct Case {
    const char* name;
    How how;
    std::vector<int> sent;  // signals sent back to back
    int exitCode;
  };
  const Case cases[] = {
      {"SIGTERM", kSignals, {SIGTERM}, 0},
      {"SIGHUP", kSignals, {SIGHUP}, 0},
      {"SIGTERM and SIGHUP at once (a logout)", kSignals, {SIGTERM, SIGHUP}, 0},
      {"SIGHUP and SIGTERM at once", kSignals, {SIGHUP, SIGTERM}, 0},
      {"SIGINT twice", kSignals, {SIGINT, SIGINT}, 0},
      {"SIGTERM with the question of Ctrl+Q up", kQuitQuestion, {SIGTERM}, 0},
      {"SIGTERM after the session bus went away", kSessionBusGone, {SIGTERM}, 0},
      {"the terminal of the foreground program closed", kTerminalClosed, {}, 0},
      {"the X server killed", kXServerKilled, {}, 1},
      {"the Wayland compositor killed", kCompositorKilled, {}, 1},
  };
  const std::string typed = "abc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir.filePath("state")).removeRecursively();
    QFile::remove(dir.filePath("memo.ini"));
    QProcessEnvironment env = Environment(CP_UTF8);
    Server x, weston, bus;
    InATerminal terminal;
    int exitCode = -1;
    if (c.how == kSessionBusGone) {
      bus.process.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
      ASSERT_TRUE(WaitFor([&] { return bus.process.canReadLine(); }, 60)) << "dbus-daemon did not start";
      env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus.process.readLine()).trimmed());
    }
    if (c.how == kSignals || c.how == kQuitQuestion || c.how == kSessionBusGone) {
      Launch(env, {});
      const QString window = WindowOf("Untitled.txt");
      ASSERT_FALSE(window.isEmpty()) << "the window did not come up";
      TypeInto(window, {QString::fromStdString(typed)});
      if (c.how == kQuitQuestion) {
        XdoTool({"key", "ctrl+q"});
        ASSERT_FALSE(WindowOf(QString::fromUtf8("かくにん")).isEmpty()) << "no question";
      }
      if (c.how == kSessionBusGone) bus.Kill();
      QTest::qWait(300);
      for (const int s : c.sent) ::kill(static_cast<pid_t>(program.processId()), s);
      ASSERT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 60)) << "the program did not end";
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      exitCode = program.exitCode();
    } else if (c.how == kTerminalClosed) {
      ASSERT_TRUE(terminal.Start(dir.path(), env));
      QString window;
      ASSERT_TRUE(WaitFor(
          [&] { return !(window = XdoTool({"search", "--onlyvisible", "--name", "Untitled.txt"}).section('\n', 0, 0)).isEmpty(); },
          60));
      const pid_t pid = XdoTool({"getwindowpid", window}).toInt();
      ASSERT_GT(pid, 0);
      TypeInto(window, {QString::fromStdString(typed)});
      QTest::qWait(300);
      terminal.Close();
      int status = 0;
      ASSERT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60)) << "the program did not end";
      EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (c.how == kXServerKilled) {
      ASSERT_TRUE(x.StartX()) << "Xvfb did not start";
      env.insert("DISPLAY", x.name);
      Launch(env, {});
      const QString window = WindowOf("Untitled.txt", x.name);
      ASSERT_FALSE(window.isEmpty()) << "the window did not come up";
      // No window manager there: the pointer's window has the keys.
      XdoTool({"mousemove", "--window", window, "60", "80", "click", "1"}, x.name);
      XdoTool({"type", "--delay", "40", QString::fromStdString(typed)}, x.name);
      QTest::qWait(300);
      x.Kill();
      ASSERT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 60)) << "the program did not end";
      exitCode = program.exitCode();
    } else {
      ASSERT_TRUE(x.StartX()) << "Xvfb did not start";
      const QString runtime = dir.filePath("runtime");
      ASSERT_TRUE(QDir().mkpath(runtime));
      QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      // As the Wayland test does: said, and left out, where weston is missing or cannot run.
      if (QStandardPaths::findExecutable("weston").isEmpty() || !weston.StartWeston(x.name, runtime)) {
        std::printf("SKIPPED: %s: weston is not installed or does not run here\n", c.name);
        continue;
      }
      env.remove("DISPLAY");
      env.insert("QT_QPA_PLATFORM", "wayland");
      env.insert("XDG_RUNTIME_DIR", runtime);
      env.insert("WAYLAND_DISPLAY", weston.name);
      Launch(env, {});
      // Nothing names a Wayland window to xdotool: the first key, once it is in a copy, shows
      // the window has the keys.
      ASSERT_TRUE(WaitFor(
          [&] {
            XdoTool({"mousemove", "400", "300", "click", "1"}, x.name);
            XdoTool({"type", QString::fromStdString(typed.substr(0, 1))}, x.name);
            return WaitFor([&] { return Copies().size() == 1; }, 4);
          },
          90))
          << "the typing did not reach the program";
      XdoTool({"key", "ctrl+a", "BackSpace"}, x.name);
      XdoTool({"type", "--delay", "40", QString::fromStdString(typed)}, x.name);
      QTest::qWait(300);
      weston.Kill();
      ASSERT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 60)) << "the program did not end";
      exitCode = program.exitCode();
    }
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(TheCopysText().toStdString(), typed);
    EXPECT_TRUE(Locks().isEmpty()) << Locks().join(' ').toStdString();
    // A lost display leaves the settings alone; every other end writes them as a close does.
    const bool displayLost = c.how == kXServerKilled || c.how == kCompositorKilled;
    EXPECT_EQ(SettingsWritten(), !displayLost);

    // The next start asks about the text; a SIGTERM with the question up ends that start.
    QFile::remove(dir.filePath("memo.ini"));
    Launch(Environment(CP_UTF8), {});
    ASSERT_FALSE(WindowOf(QString::fromUtf8("かくにん")).isEmpty()) << "the copy was not offered";
    EndWith(SIGTERM);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(TheCopysText().toStdString(), typed);
    EXPECT_TRUE(Locks().isEmpty()) << Locks().join(' ').toStdString();
    EXPECT_TRUE(SettingsWritten());
  }
}

}  // namespace
