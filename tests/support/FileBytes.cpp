/*
 * Whole files as raw bytes for tests.
 */
#include "FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::string Slurp(const QString& path) {
  QFile f(path);
  // An unreadable file gives a marker, not an empty string, so it differs from an empty file.
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

void Spit(const QString& path, const std::string& bytes) {
  // A failing ASSERT returns only from Spit, so the calling test carries on.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()))
      << path.toStdString();
}
