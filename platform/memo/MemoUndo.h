#pragma once
// The memo's undo and redo history. Typing, Backspace and Delete each go on a step of their own
// kind while the caret stays put; any other edit, and any move of the caret, seals the step.
// Platform-internal; no Qt.
#include <vector>

#include "rtl/Types.h"

// What an edit is, for joining it to the step before.
enum class TEditKind {
  Other,
  Typing,
  Backspace,
  Delete,
  SelectionForComposition,  // a selection a composition took away: the typing it commits joins it
};

struct TUndoStep {
  Integer Pos = 0;
  AnsiString Removed;
  AnsiString Inserted;
  // The selection before the edit, given back when the edit is undone.
  Integer AnchorBefore = 0, CaretBefore = 0;
  TEditKind Kind = TEditKind::Other;
};

class TMemoUndo {
 public:
  static constexpr std::size_t MaxSteps = 1000;

  // Notes an edit: joins it to the last step when that is open and the edit continues it, else
  // files a new step (the oldest goes beyond MaxSteps). Clears what could be redone.
  void Record(TUndoStep Step);
  // Whether the next edit may join the last step.
  void SetOpen(bool Open) { FOpen = Open; }
  void Clear();

  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }
  // Takes the last step to undo (Redo: to redo) and files its reverse on the other side.
  // False when there is none.
  bool Take(bool Redo, TUndoStep& Step);

 private:
  std::vector<TUndoStep> FUndo, FRedo;
  bool FOpen = false;
};
