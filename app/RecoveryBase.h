#pragma once
// The document's file as the memo held it when it was read or saved: the text a large
// document's recovery copy is told against, so that the copy holds what changed since and not
// the whole document. Made on the window's thread; used by the copy writer's thread alone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RecoveryFile.h"
#include "memo/MemoSnapshot.h"
#include "system/FileIO.h"

class TRecoveryBase {
 public:
  // Text is the file at Path (Key its full path) with Stamp: its bytes as an open makes them
  // (AsRead) or as they are.
  TRecoveryBase(String Path, String Key, TFileStamp Stamp, bool AsRead, TMemoSnapshot Text);

  const String& Key() const { return FKey; }
  // The memo's text this was taken of, while it is the one the memo holds.
  const std::shared_ptr<const std::string>& Original() const { return FText.Original; }

  // Copy (its path, code page and time) with Now told as pieces of the file's text; nothing
  // when the file is no longer as it was read or saved, or when most of Now is new: the copy
  // must then hold the whole text. On the writer's thread.
  std::optional<std::string> Edits(const TRecoveryCopy& Copy, const TMemoSnapshot& Now);

 private:
  struct TRange {
    std::uintptr_t Data;
    std::uint64_t Length, From;
  };
  const String FPath, FKey;
  const TFileStamp FStamp;
  const bool FAsRead;
  const TMemoSnapshot FText;
  // Taken once, when the first copy needs them.
  String FDigest;
  std::vector<TRange> FRanges;  // where each piece of the text lies in memory, by address
};
