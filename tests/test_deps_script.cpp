// scripts/deps.sh with stand-ins for dpkg-query, apt-get and sudo on the PATH: what it asks
// apt to do when packages are missing, and what the run and test commands have installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Writes body behind a /bin/sh line, then sets the file to owner read, write and execute only. The
// execute bit is what lets the shell run it as a command found on PATH. The ASSERT on open returns
// from this helper alone, so the calling test carries on after a failed open.
void WriteScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body);
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DepsScript, AptWaitsForItsLockInsteadOfFailing) {
  QTemporaryDir dir;
  const QString bin = dir.filePath("bin"), log = dir.filePath("apt.log");
  ASSERT_TRUE(QDir().mkpath(bin));
  WriteScript(bin + "/dpkg-query", "exit 1\n");  // every package is missing
  // $* joins all arguments with spaces, so one call gives one line; the log path is single-quoted
  // so spaces in the temporary folder's path stay part of it.
  WriteScript(bin + "/apt-get", "echo \"$*\" >> '" + log.toUtf8() + "'\n");
  WriteScript(bin + "/sudo", "exec \"$@\"\n");
  QProcess deps;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", bin + ":" + env.value("PATH"));
  deps.setProcessEnvironment(env);
  deps.start("bash", {QStringLiteral(QT_TESTCASE_SOURCEDIR "/../scripts/deps.sh")});
  ASSERT_TRUE(deps.waitForFinished(60000));
  EXPECT_EQ(deps.exitCode(), 0) << deps.readAllStandardError().toStdString();
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // SkipEmptyParts drops the empty piece after the last newline, so the list holds one entry per
  // call.
  const QStringList calls = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_TRUE(calls[0].contains("update"));
  EXPECT_TRUE(calls[1].contains("install"));
  for (const QString& call : calls) EXPECT_TRUE(call.contains("-o DPkg::Lock::Timeout=")) << call.toStdString();
}

// The scripts as a fresh clone has them, with stand-ins for apt, the build and the program:
// which packages each command asks for on a machine that has none.
TEST(DepsScript, RunInstallsWhatRunningNeedsAndTestAddsTheTestKit) {
  QTemporaryDir dir;
  const QString bin = dir.filePath("bin"), log = dir.filePath("apt.log"), root = dir.filePath("clone");
  ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(root + "/scripts") && QDir().mkpath(root + "/build"));
  for (const QString& script : QDir(QT_TESTCASE_SOURCEDIR "/../scripts").entryList({"*.sh"}))
    ASSERT_TRUE(QFile::copy(QT_TESTCASE_SOURCEDIR "/../scripts/" + script, root + "/scripts/" + script));
  WriteScript(bin + "/dpkg-query", "exit 1\n");
  WriteScript(bin + "/apt-get", "echo \"$*\" >> '" + log.toUtf8() + "'\n");
  WriteScript(bin + "/sudo", "exec \"$@\"\n");
  for (const char* tool : {"cmake", "ctest"}) WriteScript(bin + "/" + tool, "exit 0\n");
  WriteScript(root + "/build/typewriter", "exit 0\n");
  const QStringList running{"qt6-base-dev", "qt6-translations-l10n", "qt6-qpa-plugins", "libsdl2-dev",
                            "fonts-ipafont-gothic", "cmake"};
  const QStringList testKit{"fcitx5",   "fcitx5-mozc",  "dbus-daemon", "openbox",      "xvfb",
                            "xdotool",  "imagemagick",  "libgtest-dev", "libbenchmark-dev", "appstream",
                            "python3",  "xclip",        "lintian",      "libxtst-dev",  "libxdamage-dev"};
  struct Case {
    const char* script;
    bool withTestKit;
  };
  for (const Case c : {Case{"run.sh", false}, Case{"test.sh", true}}) {
    SCOPED_TRACE(c.script);
    // The log is removed before each script so its calls are counted alone; otherwise test.sh
    // could pass on packages that only run.sh asked for.
    QFile::remove(log);
    QProcess run;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", bin + ":" + env.value("PATH"));
    run.setProcessEnvironment(env);
    run.start("bash", {root + "/scripts/" + c.script});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList installed;
    for (const QString& call : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
      if (call.contains(" install ")) installed += call.split(' ', Qt::SkipEmptyParts);
    for (const QString& p : running) EXPECT_TRUE(installed.contains(p)) << p.toStdString();
    // EXPECT_EQ on a bool: each test-kit package must be installed by test.sh and must not be
    // installed by run.sh.
    for (const QString& p : testKit) EXPECT_EQ(installed.contains(p), c.withTestKit) << p.toStdString();
  }
}

}  // namespace
