#pragma once
// A folder of the user's alone, for files no one else may read (copies of unsaved text). It is
// opened once, never through a link, and each file in it is checked before it is read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/Types.h"

class TPrivateFolder {
 public:
  // Makes the folder (0700, and missing folders above it) when there is none. A folder of
  // ours that others may enter is closed to them. Raises EFCreateError naming the folder when
  // Path is a link, not a folder, or another user's.
  explicit TPrivateFolder(String Path);
  ~TPrivateFolder();
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  const String& Path() const { return FPath; }
  String PathOf(const String& Name) const { return FPath + "/" + Name; }

  // The names of the plain files in it that are the user's own.
  std::vector<String> Names() const;
  // The bytes of one of them; nothing when it is missing, a link, not a plain file, another
  // user's, open to others or larger than MaxBytes.
  std::optional<std::string> Read(const String& Name, std::uint64_t MaxBytes) const;
  // Replaces the file atomically by one open to the user alone. Raises EFCreateError when the
  // folder's name no longer leads to this folder, or the write fails.
  void Write(const String& Name, const std::string& Bytes) const;
  // Removes the file; a missing one is no fault.
  void Remove(const String& Name) const;

 private:
  String FPath;
  int FFd = -1;
};
