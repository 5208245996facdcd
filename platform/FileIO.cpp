#include "FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "QtBridge.h"

std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes) {
  QFile file(ToQString(Path));
  const QFileInfo info(file);
  if (info.isDir()) throw EFOpenError("Cannot open file \"" + Path + "\". It is a folder.");
  // Devices and pipes never end or block; only plain files hold a document.
  if (info.exists() && !info.isFile())
    throw EFOpenError("Cannot open file \"" + Path + "\". It is not a regular file.");
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError("Cannot open file \"" + Path + "\". " + FromQString(file.errorString()));
  if (static_cast<std::uint64_t>(file.size()) > MaxBytes)
    throw EFOpenError("Cannot open file \"" + Path + "\". The file is too large.");
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(file.size()));
  char chunk[65536];
  for (;;) {
    const qint64 n = file.read(chunk, sizeof chunk);
    if (n < 0) throw EFOpenError("Cannot read file \"" + Path + "\". " + FromQString(file.errorString()));
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > MaxBytes)
      throw EFOpenError("Cannot open file \"" + Path + "\". The file is too large.");
  }
  return bytes;
}

void WriteFileBytes(const String& Path, const std::string& Bytes) {
  QSaveFile file(ToQString(Path));
  auto fail = [&](const QString& why) {
    file.cancelWriting();
    throw EFCreateError("Cannot create file \"" + Path + "\". " + FromQString(why));
  };
  if (QFileInfo(ToQString(Path)).isDir()) fail(QStringLiteral("It is a folder."));
  // A writable file in a folder we may not write to can only be saved in place.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
  const char* p = Bytes.data();
  qint64 left = static_cast<qint64>(Bytes.size());
  while (left > 0) {
    const qint64 n = file.write(p, left);
    if (n <= 0) fail(file.errorString());
    p += n;
    left -= n;
  }
  if (!file.commit()) {
    // commit() closes the file; keep the reason before it is gone.
    throw EFCreateError("Cannot create file \"" + Path + "\". " + FromQString(file.errorString()));
  }
}

bool FileExists(const String& Path) {
  const QFileInfo info(ToQString(Path));
  return info.exists() && !info.isDir();
}
