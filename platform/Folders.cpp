#include "Folders.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "QtBridge.h"

bool DirectoryWritable(const String& Dir) {
  const QString dir = ToQString(Dir);
  // access() asks the kernel, so it also knows of read-only mounts and immutable folders,
  // which the permission bits do not show (and which stop even root).
  return QFileInfo(dir).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

bool ForceDirectories(const String& Dir) { return !Dir.empty() && QDir().mkpath(ToQString(Dir)); }

String UserConfigFolder() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (QDir::isAbsolutePath(xdg)) return FromQString(QDir::cleanPath(xdg));
  return FromQString(QDir::homePath() + QStringLiteral("/.config"));
}
