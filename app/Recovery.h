#pragma once
// Recovery copies of unsaved text: while the document has unsaved changes, a copy of it is
// kept in the user's private state folder, a few seconds behind the typing; a program that is
// killed or ended by a signal leaves it behind, and the next start on the same document
// offers it back. Each running copy of the program names its copies after its own lock file,
// so two of them never overwrite each other's, and a live one's copies are never offered.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "RecoveryBase.h"
#include "RecoveryWriter.h"
#include "controls/Timer.h"
#include "memo/Memo.h"
#include "system/DocumentReader.h"
#include "system/LockFile.h"
#include "system/PrivateFolder.h"

class TRecovery {
 public:
  // Copies of Memo's text; DocumentPath gives the document's file, empty for an untitled one.
  // A state folder that is refused (a link, another user's) keeps no copies, and says so once.
  TRecovery(TMemo* Memo, std::function<String()> DocumentPath);
  // Waits for the copy being written. The copy stays: only a save or a discard removes it.
  ~TRecovery();

  // The memo's text changed: a copy follows once typing rests a moment, and at most a few
  // seconds after the first unsaved change however long typing goes on.
  void Changed();
  // Asks whether to take back the copies of the document that programs no longer running
  // left, newest first, until one is taken; yes loads it as unsaved text (the file on disk
  // stays as it is), and it goes once this program's copy is written; no keeps it. A copy that
  // others may read is not offered, but named in a warning. True when a text was taken back.
  bool Offer();
  // The memo's text is now the file at Path, as Read read it: a large document's copies tell
  // what changed since (a text cut at a NUL byte is not the file's, and is copied whole).
  void Read(const String& Path, const TDocumentRead& Read);
  // The document was saved to Path, whose stamp is now Stamp: its copy goes, and the copies of
  // Path that were offered and declined.
  void Saved(const String& Path, const TFileStamp& Stamp);
  // The window closes: its unsaved changes were given up, and so is its copy; unless the
  // program is ending on a signal.
  void WindowClosed();
  // The program ends on a signal: the copy is brought up to date now and stays.
  void Flush();

  // The state folder where the copies are kept.
  static String FolderPath();

 private:
  using TClock = std::chrono::steady_clock;
  void Tick();
  void Arm(TClock::duration Delay);
  void WriteNow();
  void RemoveOwn();
  String KeyOf(const String& Path) const;
  String NameFor(const String& Key) const;
  void Report(const String& Why);

  TMemo* FMemo;
  std::function<String()> FDocumentPath;
  std::unique_ptr<TPrivateFolder> FFolder;
  std::unique_ptr<TLockFile> FLock;
  TTimer FTimer{nullptr};
  TRecoveryWriter FWriter;
  // The file the memo's text was last read from or saved to, while the memo holds that text
  // with edits; nothing for a text that no file holds.
  std::shared_ptr<TRecoveryBase> FBase;
  // The name of this program's copy on disk, empty when there is none.
  String FOwnName;
  // Copies that our copy replaces (ours under a former name of the document, an ended
  // program's taken back): removed after each write of ours that succeeds (a missing one is
  // no fault), and with our own copy.
  std::vector<String> FReplaced;
  // Copies offered and declined: the document's key and the copy's name.
  std::vector<std::pair<String, String>> FDeclined;
  // Why the state folder was refused; empty when it is in use.
  String FRefused;
  bool FPending = false, FEnding = false, FReported = false;
  TClock::time_point FFirstChange{}, FLastChange{};
};
