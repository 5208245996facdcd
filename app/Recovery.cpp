#include "Recovery.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "RecoveryFile.h"
#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "rtl/Consts.h"
#include "system/CodePage.h"
#include "system/Fnv1a.h"
#include "system/Folders.h"
#include "system/SafeSave.h"
#include "system/TextLimit.h"

namespace {
using namespace std::chrono_literals;

// Typing that rests this long is copied; typing that goes on, this often.
constexpr auto kQuiet = 2s;
constexpr auto kLongest = 5s;
// After a write, a pause four times as long: a large document is written at most a fifth of
// the time.
constexpr int kPauseAfterWrite = 4;
// How often the end of a write is looked for.
constexpr auto kPoll = 100ms;
// A copy larger than any document the memo takes (and its header) is no copy of ours.
constexpr std::uint64_t kLargestCopy = MaxTextBytes + 65536;
// A document up to this size is copied whole: the copy is written in a moment and gives the
// text back whatever becomes of its file. A larger one that differs from its file by some
// edits keeps those alone, told against the file's text (which a restore proves by its digest).
constexpr Integer kWholeUpTo = 4 << 20;

// "<key>.<token>.recovery" for a copy, "instance.<token>.lock" for a running program's lock.
constexpr std::string_view kSuffix = ".recovery";
constexpr std::string_view kLockPrefix = "instance.";
constexpr std::string_view kLockSuffix = ".lock";

const char* const kConfirmCaption = "かくにん";

String WhenWritten(std::int64_t Seconds) {
  const std::time_t t = static_cast<std::time_t>(Seconds);
  std::tm local{};
  char text[32] = "?";
  if (::localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

String OfferQuestion(const TRecoveryCopy& Copy) {
  const String what = Copy.Path.empty() ? String("無題の文書") : "「" + Copy.Path + "」";
  return what + "の、保存されていない編集の控えがあります（" + WhenWritten(Copy.Written) +
         " に書かれたもの）。\n復元しますか?";
}

String NotPrivate(const String& Where) {
  return "編集の控え「" + Where +
         "」は、ほかのユーザーも読み書きできるようになっているため、使いません。中身を確かめてから、消すか、"
         "このユーザーだけのもの（chmod 600）にしてください。";
}

String FileChangedSinceCopy(const TRecoveryCopy& Copy, const String& Where) {
  return "「" + Copy.Path + "」の、保存されていない編集の控え（" + WhenWritten(Copy.Written) +
         " に書かれたもの）は、控えのあとでファイルが変わったため、復元できません。控えは「" + Where +
         "」に残してあります。";
}

String NoCopies(const String& Why) { return "保存されていない編集の控えを作れません。" + SSentence(Why); }

// FNV-1a, 64 bits: a name of one length for any path.
String Hash(const String& Key) { return Fnv1aHex<std::uint64_t>(Key); }

// The part of Name between Start and End, or empty when Name is not of that shape.
String Between(const String& Name, std::string_view Start, std::string_view End) {
  if (Name.size() <= Start.size() + End.size() || !Name.starts_with(Start) || !Name.ends_with(End)) return "";
  return Name.substr(Start.size(), Name.size() - Start.size() - End.size());
}
}  // namespace

String TRecovery::FolderPath() { return UserStateFolder() + "/morva-typewriter"; }

TRecovery::TRecovery(TMemo* Memo, std::function<String()> DocumentPath)
    : FMemo(Memo), FDocumentPath(std::move(DocumentPath)) {
  FTimer.OnTimer = [this](TObject*) { Tick(); };
  try {
    FFolder = std::make_unique<TPrivateFolder>(FolderPath());
    FLock = std::make_unique<TLockFile>(FFolder->Path(), String(kLockPrefix), String(kLockSuffix));
  } catch (const Exception& e) {
    // Said once there is something to keep, not at every start.
    FFolder.reset();
    FRefused = e.what();
    return;
  }
  // Lock files of programs that ended without a copy left.
  const std::vector<String> names = FFolder->Names();
  for (const String& name : names) {
    const String token = Between(name, kLockPrefix, kLockSuffix);
    if (token.empty() || token == FLock->Token()) continue;
    const String tail = "." + token + String(kSuffix);
    if (std::none_of(names.begin(), names.end(), [&](const String& n) { return n.ends_with(tail); }))
      RemoveEndedLockFile(FFolder->PathOf(name));
  }
}

TRecovery::~TRecovery() = default;

String TRecovery::KeyOf(const String& Path) const { return Path.empty() ? String() : CanonicalPath(Path); }

String TRecovery::NameFor(const String& Key) const { return Hash(Key) + "." + FLock->Token() + String(kSuffix); }

void TRecovery::Arm(TClock::duration Delay) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Delay).count();
  FTimer.SetInterval(static_cast<Cardinal>(std::max<long long>(ms, 1)));
  FTimer.SetEnabled(true);
}

void TRecovery::Changed() {
  // Called at every key: a clock read, and the timer only when it is not running.
  FLastChange = TClock::now();
  if (FPending) return;
  FPending = true;
  FFirstChange = FLastChange;
  if (!FTimer.Enabled()) Arm(kQuiet);
}

void TRecovery::Tick() {
  if (FWriter.Busy()) {
    Arm(kPoll);
    return;
  }
  FTimer.SetEnabled(false);
  if (const String why = FWriter.TakeFailure(); !why.empty()) Report(why);
  if (!FPending) return;
  const auto now = TClock::now();
  auto due = std::min(FLastChange + kQuiet, FFirstChange + kLongest);
  due = std::max(due, FWriter.LastEnd() + kPauseAfterWrite * FWriter.LastDuration());
  if (now < due) {
    Arm(due - now);
    return;
  }
  FPending = false;
  WriteNow();
  if (FWriter.Busy()) Arm(kPoll);
}

void TRecovery::WriteNow() {
  // The pieces of the text, not its bytes: the writer's thread puts the copy together.
  TMemoSnapshot text = FMemo->TextSnapshot();
  // A text set anew is no longer the file's: its memory goes.
  if (FBase && FBase->Original() != text.Original) FBase.reset();
  if (!FFolder) {
    if (FMemo->Modified()) Report(FRefused);
    return;
  }
  if (!FMemo->Modified()) {
    RemoveOwn();
    return;
  }
  TRecoveryCopy copy{KeyOf(FDocumentPath()), SystemCodePage(), static_cast<std::int64_t>(std::time(nullptr)), {}, {}, {}};
  std::shared_ptr<TRecoveryBase> base = FBase && FBase->Key() == copy.Path && text.Length > kWholeUpTo ? FBase : nullptr;
  const String name = NameFor(copy.Path);
  if (const String old = std::exchange(FOwnName, name); !old.empty() && old != name) FReplaced.push_back(old);
  std::erase(FReplaced, name);
  TPrivateFolder* folder = FFolder.get();
  FWriter.Post([folder, name, replaced = FReplaced, copy = std::move(copy), text = std::move(text), base] {
    std::optional<std::string> bytes;
    if (base) bytes = base->Edits(copy, text);
    if (!bytes) bytes = FormatRecoveryCopy(copy, text);
    folder->Write(name, *bytes);
    // The copies this one replaces go only once it is there: a write that fails (a full
    // disk) throws before, and they stay.
    for (const String& r : replaced) folder->Remove(r);
  });
}

void TRecovery::RemoveOwn() {
  TPrivateFolder* folder = FFolder.get();
  if (!FOwnName.empty()) FReplaced.push_back(std::exchange(FOwnName, String()));
  if (FReplaced.empty()) return;
  FWriter.Post([folder, names = std::exchange(FReplaced, {})] {
    for (const String& n : names) folder->Remove(n);
  });
}

void TRecovery::Report(const String& Why) {
  if (FReported || Why.empty()) return;
  FReported = true;
  MessageDlg(NoCopies(Why), mtWarning, mbOK, 0);
}

bool TRecovery::Offer() {
  if (!FFolder) return false;
  const String key = KeyOf(FDocumentPath());
  const String start = Hash(key) + ".";
  std::vector<std::pair<TRecoveryCopy, String>> copies;
  for (const String& name : FFolder->Names()) {
    const String token = Between(name, start, kSuffix);
    // Copies of programs still running are theirs.
    if (token.empty() || token == FLock->Token() ||
        LockFileHeld(FFolder->PathOf(String(kLockPrefix) + token + String(kLockSuffix))))
      continue;
    if (!FFolder->Private(name)) {
      // Others may have read it, or changed it: not taken back, and not passed over in silence.
      MessageDlg(NotPrivate(FFolder->PathOf(name)), mtWarning, mbOK, 0);
      continue;
    }
    const std::optional<std::string> bytes = FFolder->Read(name, kLargestCopy);
    if (!bytes) continue;
    std::optional<TRecoveryCopy> copy = ParseRecoveryCopy(*bytes);
    if (copy && copy->Path == key) copies.emplace_back(std::move(*copy), name);
  }
  // Newest first, each asked about in turn until one is taken back.
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first.Written > b.first.Written; });
  for (auto& [copy, name] : copies) {
    if (Application->MessageBox(OfferQuestion(copy), kConfirmCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      FDeclined.emplace_back(key, name);
      continue;
    }
    std::optional<AnsiString> text = RecoveredText(copy);
    if (!text) {
      // Its file changed since: the edits cannot be put back into it. The copy stays.
      MessageDlg(FileChangedSinceCopy(copy, FFolder->PathOf(name)), mtWarning, mbOK, 0);
      continue;
    }
    // The copy's text in the code page it was written in, whatever the document's was.
    SetSystemCodePage(copy.CodePage);
    FMemo->SetText(std::move(*text));
    FMemo->SetModified(true);
    // Ours from now on: the old copy goes once ours is written.
    FReplaced.push_back(name);
    FPending = false;
    WriteNow();
    Arm(kPoll);
    return true;
  }
  return false;
}

void TRecovery::Read(const String& Path, const TDocumentRead& Read) {
  FBase.reset();
  // Only a text that is the file, whole and as it stands now, can be the base of edits.
  if (Read.NulAt != AnsiString::npos || Read.Changed || Read.Cut) return;
  FBase = std::make_shared<TRecoveryBase>(Path, KeyOf(Path), Read.Stamp, true, FMemo->TextSnapshot());
}

void TRecovery::Saved(const String& Path, const TFileStamp& Stamp) {
  FPending = false;
  FBase = std::make_shared<TRecoveryBase>(Path, KeyOf(Path), Stamp, false, FMemo->TextSnapshot());
  if (!FFolder) return;
  RemoveOwn();
  const String key = KeyOf(Path);
  TPrivateFolder* folder = FFolder.get();
  std::erase_if(FDeclined, [&](const std::pair<String, String>& d) {
    if (d.first != key) return false;
    FWriter.Post([folder, name = d.second] { folder->Remove(name); });
    return true;
  });
}

void TRecovery::WindowClosed() {
  if (FEnding || !FFolder) return;
  FPending = false;
  RemoveOwn();
}

void TRecovery::Flush() {
  FEnding = true;
  // No one is there to answer a message now.
  FReported = true;
  FTimer.SetEnabled(false);
  FPending = false;
  WriteNow();
  FWriter.Wait();
}
