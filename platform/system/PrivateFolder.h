#pragma once
// A folder of the user's alone, for files no one else may read (copies of unsaved text). It is
// opened once, never through a link, and each file in it is checked before it is read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/Types.h"
#include "system/FileDescriptor.h"

class TPrivateFolder {
 public:
  // Makes the folder (0700, and missing folders above it) when there is none. A folder of
  // ours that others may enter is closed to them. Every folder on the way from the home
  // folder (or from the root, for a folder outside home) is opened without following links
  // by name and checked: links that the user or root made are followed by hand, except for
  // the folder itself. Raises EFCreateError naming the folder when it is a link, not a
  // folder, or another user's, or when one on the way is another user's (root's excepted) or
  // writable by others without the sticky bit.
  explicit TPrivateFolder(String Path);
  ~TPrivateFolder();
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  const String& Path() const { return FPath; }
  String PathOf(const String& Name) const { return FPath + "/" + Name; }

  // The names of the plain files in it that are the user's own.
  std::vector<String> Names() const;
  // False when the file is there and others may read or write it.
  bool Private(const String& Name) const;
  // The bytes of one of them; nothing when it is missing, a link, not a plain file, another
  // user's, open to others or larger than MaxBytes.
  std::optional<std::string> Read(const String& Name, std::uint64_t MaxBytes) const;
  // Replaces the file atomically by one open to the user alone, in the folder held open
  // whatever happened to the names above it since. Raises EFCreateError when the write fails.
  void Write(const String& Name, const std::string& Bytes) const;
  // Removes the file; a missing one is no fault.
  void Remove(const String& Name) const;

 private:
  String FPath;
  TFileDescriptor FFd;
};
