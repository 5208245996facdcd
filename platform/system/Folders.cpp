#include "system/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "system/QtString.h"

bool DirectoryWritable(const String& Dir) {
  const QString dir = ToQString(Dir);
  // access() asks the kernel, so it also knows of read-only mounts and immutable folders,
  // which the permission bits do not show (and which stop even root).
  return QFileInfo(dir).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

bool DirectoryPrivate(const String& Dir) {
  struct stat st;
  return ::stat(Dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ForceDirectories(const String& Dir) {
  if (Dir.empty()) return false;
  const QString dir = QDir::cleanPath(QFileInfo(ToQString(Dir)).absoluteFilePath());
  if (QFileInfo(dir).isDir()) return true;
  const QString parent = QFileInfo(dir).path();
  if (parent != dir && !ForceDirectories(FromQString(parent))) return false;
  return ::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(dir).isDir());
}

namespace {
// An XDG base folder: the variable when it holds an absolute path (the rules say to ignore a
// relative one), otherwise its default under the home folder.
String XdgFolder(const char* Variable, const QString& UnderHome) {
  const QString xdg = qEnvironmentVariable(Variable);
  if (QDir::isAbsolutePath(xdg)) return FromQString(QDir::cleanPath(xdg));
  return FromQString(QDir::homePath() + UnderHome);
}
}  // namespace

String UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")); }
String UserStateFolder() { return XdgFolder("XDG_STATE_HOME", QStringLiteral("/.local/state")); }
