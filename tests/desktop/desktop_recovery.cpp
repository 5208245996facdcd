// The real program ended by signals: typed into on a real X server (xdotool's keys), then sent
// SIGTERM, SIGHUP or, a few seconds after the last key, SIGKILL. Its recovery copy holds the
// text byte for byte, the program ends as a close does (memo.ini written) on the first two,
// and the next start offers the copy back. Run by with_openbox.sh, which starts the desktop.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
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

// xdotool's answer; empty when it found nothing.
QString XdoTool(const QStringList& Args) {
  QProcess xdo;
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

  void Launch(int CodePage, const QStringList& Args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", dir.filePath("state"));
    env.insert("TYPEWRITER_CODEPAGE", QString::number(CodePage));
    env.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(dir.filePath("typewriter"), Args);
    ASSERT_TRUE(program.waitForStarted());
  }
  // The program's visible window whose title matches; empty when none came.
  QString WindowOf(const QString& Title) {
    QString id;
    WaitFor(
        [&] {
          id = XdoTool({"search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", Title})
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

}  // namespace
