#include "system/FileIO.h"

#include <QFile>
#include <QFileInfo>

#include "rtl/Consts.h"
#include "system/QtString.h"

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

bool FileExists(const String& Path) {
  const QFileInfo info(ToQString(Path));
  return info.exists() && !info.isDir();
}
