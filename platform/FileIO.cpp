#include "FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Consts.h"
#include "QtBridge.h"

std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes) {
  QFile file(ToQString(Path));
  const QFileInfo info(file);
  if (info.isDir()) throw EFOpenError(SFOpenError(Path) + SIsAFolder);
  // Devices and pipes never end or block; only plain files hold a document.
  if (info.exists() && !info.isFile())
    throw EFOpenError(SFOpenError(Path) + SNotARegularFile);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(SFOpenError(Path) + FromQString(file.errorString()));
  if (static_cast<std::uint64_t>(file.size()) > MaxBytes)
    throw EFOpenError(SFOpenError(Path) + SFileTooLarge);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(file.size()));
  char chunk[65536];
  for (;;) {
    const qint64 n = file.read(chunk, sizeof chunk);
    if (n < 0) throw EFOpenError(SFReadError(Path) + FromQString(file.errorString()));
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > MaxBytes)
      throw EFOpenError(SFOpenError(Path) + SFileTooLarge);
  }
  return bytes;
}

void WriteFileBytes(const String& Path, const std::string& Bytes) {
  QSaveFile file(ToQString(Path));
  auto fail = [&](const QString& why) {
    file.cancelWriting();
    throw EFCreateError(SFCreateError(Path) + FromQString(why));
  };
  if (QFileInfo(ToQString(Path)).isDir()) fail(QString::fromUtf8(SIsAFolder));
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
    throw EFCreateError(SFCreateError(Path) + FromQString(file.errorString()));
  }
}

bool FileExists(const String& Path) {
  const QFileInfo info(ToQString(Path));
  return info.exists() && !info.isDir();
}
