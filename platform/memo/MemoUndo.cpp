/*
 * Keeps the undo and redo stacks of steps, each with the bytes removed and inserted at Pos and the
 * selection before the edit. Record files or joins a step while FOpen allows, Take moves a step
 * across as its reverse, and Clear empties both.
 */
#include "memo/MemoUndo.h"

#include <utility>

void TMemoUndo::Record(TUndoStep Step) {
  FRedo.clear();
  bool merged = false;
  // An edit of kind Other never joins a step.
  if (FOpen && !FUndo.empty() && Step.Kind != TEditKind::Other) {
    TUndoStep& top = FUndo.back();
    const Integer pos = Step.Pos;
    // Typing goes on the typing before it, and on a selection a composition took away.
    if (Step.Kind == TEditKind::Typing &&
        (top.Kind == TEditKind::Typing || top.Kind == TEditKind::SelectionForComposition) && Step.Removed.empty() &&
        top.Pos + static_cast<Integer>(top.Inserted.size()) == pos) {
      top.Inserted += Step.Inserted;
      merged = true;
    } else if (Step.Kind == TEditKind::Backspace && top.Kind == TEditKind::Backspace && Step.Inserted.empty() &&
               pos + static_cast<Integer>(Step.Removed.size()) == top.Pos) {
      // Backspace eats leftward, so the new bytes go in front and the step's position moves back
      // to them.
      top.Removed = Step.Removed + top.Removed;
      top.Pos = pos;
      merged = true;
    } else if (Step.Kind == TEditKind::Delete && top.Kind == TEditKind::Delete && Step.Inserted.empty() && pos == top.Pos) {
      top.Removed += Step.Removed;
      merged = true;
    }
  }
  if (!merged) {
    FUndo.push_back(std::move(Step));
    if (FUndo.size() > MaxSteps) FUndo.erase(FUndo.begin());
  }
}

void TMemoUndo::Clear() {
  FUndo.clear();
  FRedo.clear();
  FOpen = false;
}

bool TMemoUndo::Take(bool Redo, TUndoStep& Step) {
  auto& from = Redo ? FRedo : FUndo;
  auto& to = Redo ? FUndo : FRedo;
  if (from.empty()) return false;
  Step = std::move(from.back());
  from.pop_back();
  // The reverse swaps Removed and Inserted, keeps the selection and is Other, so nothing joins it.
  to.push_back(TUndoStep{Step.Pos, Step.Inserted, Step.Removed, Step.AnchorBefore, Step.CaretBefore, TEditKind::Other});
  // Any undo or redo seals the last step.
  FOpen = false;
  return true;
}
