// scripts/deps.sh with stand-ins for dpkg-query, apt-get and sudo on the PATH: what it asks
// apt to do when packages are missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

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
  const QStringList calls = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_TRUE(calls[0].contains("update"));
  EXPECT_TRUE(calls[1].contains("install"));
  for (const QString& call : calls) EXPECT_TRUE(call.contains("-o DPkg::Lock::Timeout=")) << call.toStdString();
}

}  // namespace
