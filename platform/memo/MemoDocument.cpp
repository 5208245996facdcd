/*
 * Edits the document's bytes and keeps its undo history and modified flag in step with them.
 * Replace and Undo tell the listener TextChanging while the old bytes are still there and
 * TextChanged once the new ones are in place. Replace records each edit as a step. Any kind but
 * Other leaves that step open, so the next edit may join it. Assign swaps in a whole new text and
 * then Reset forgets the history and the modified flag and sends TextReset instead of TextChanged.
 */
#include "memo/MemoDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "rtl/Consts.h"
#include "rtl/SysUtils.h"

namespace {
// The length of the text Text stands for: up to its first NUL.
std::size_t TextLength(const AnsiString& Text) {
  const void* nul = std::memchr(Text.data(), 0, Text.size());
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - Text.data()) : Text.size();
  // Thrown before anything changes, so a failed Assign leaves the document as it was; "ab\0cd"
  // counts 2.
  if (n > static_cast<std::size_t>(MaxMemoText)) throw EOutOfResources(SMemoTextTooLarge);
  return n;
}
}  // namespace

bool TMemoDocument::Replace(Integer Pos, Integer Count, AnsiString Text, TEditKind Kind, Integer AnchorBefore,
                            Integer CaretBefore) {
  // Only the bytes before the first NUL are used: "ab\0c" inserts "ab".
  if (auto nul = Text.find('\0'); nul != AnsiString::npos) Text.resize(nul);
  if (Count == 0 && Text.empty()) return false;
  // Worked out in 64 bits so the sum cannot overflow Integer; a refused edit reaches neither the
  // listener nor the bytes.
  if (static_cast<std::int64_t>(Length()) - Count + static_cast<std::int64_t>(Text.size()) > MaxMemoText) return false;
  const auto inserted = static_cast<Integer>(Text.size());
  // Copied before the bytes are overwritten; the undo step puts these back.
  AnsiString removed = FBytes.Substr(Pos, Count);
  if (FListener) FListener->TextChanging(Pos, Count);
  FBytes.Replace(Pos, Count, Text.data(), inserted);
  // The step takes the texts over: a large paste is not copied again.
  FUndo.Record(TUndoStep{Pos, std::move(removed), std::move(Text), AnchorBefore, CaretBefore, Kind});
  if (FListener) FListener->TextChanged(Pos, Count, inserted);
  FModified = true;
  FUndo.SetOpen(Kind != TEditKind::Other);
  return true;
}

bool TMemoDocument::Undo(bool Redo, Integer& Anchor, Integer& Caret) {
  TUndoStep step;
  if (!FUndo.Take(Redo, step)) return false;
  const auto removed = static_cast<Integer>(step.Removed.size());
  const auto inserted = static_cast<Integer>(step.Inserted.size());
  // The bytes Inserted now stand at Pos and are swapped back for Removed.
  if (FListener) FListener->TextChanging(step.Pos, inserted);
  FBytes.Replace(step.Pos, inserted, step.Removed.data(), removed);
  if (FListener) FListener->TextChanged(step.Pos, inserted, removed);
  // The bytes put back come out selected: Pos 10 with 3 bytes put back gives Anchor 10, Caret 13
  // before Snap.
  Anchor = Snap(step.Pos);
  Caret = Snap(step.Pos + removed);
  // A redo leaves an empty selection after what it put back.
  if (Redo) {
    Anchor = Caret;
  } else if (step.AnchorBefore > step.CaretBefore && std::min(step.AnchorBefore, step.CaretBefore) == Anchor &&
             std::max(step.AnchorBefore, step.CaretBefore) == Caret) {
    // The text selected before comes back selected the way it was made, caret at its start.
    std::swap(Anchor, Caret);
  }
  // An edit made after an undo or redo always starts a step of its own.
  FUndo.SetOpen(false);
  FModified = true;
  return true;
}

// Lets Assign skip text equal to what is held, so no listener call is made and the history is
// kept.
bool TMemoDocument::Holds(const char* Text, std::size_t Length) const {
  if (static_cast<std::size_t>(this->Length()) != Length) return false;
  for (Integer i = 0; i < this->Length(); ++i)
    if (FBytes.At(i) != Text[i]) return false;
  return true;
}

void TMemoDocument::Reset() {
  FUndo.Clear();
  FModified = false;
  if (FListener) FListener->TextReset();
}

bool TMemoDocument::Assign(const AnsiString& Text) {
  const std::size_t n = TextLength(Text);
  if (Holds(Text.data(), n)) return false;
  if (FListener) FListener->TextChanging(0, Length());
  FBytes.Assign(Text.data(), n);
  Reset();
  return true;
}

bool TMemoDocument::Assign(AnsiString&& Text) {
  const std::size_t n = TextLength(Text);
  if (Holds(Text.data(), n)) return false;
  // Drops the NUL and everything after it before the bytes are taken over.
  Text.resize(n);
  if (FListener) FListener->TextChanging(0, Length());
  FBytes.Adopt(std::move(Text));
  Reset();
  return true;
}
