/*
 * Presents the pane's wrapped display lines as a string list. Reads slice the document by the
 * layout's line starts and ends. Each change selects a range in the pane and replaces that
 * selection, so list edits take the pane's usual editing path.
 */
#include "memo/MemoLines.h"

#include "rtl/Consts.h"
#include "rtl/SysUtils.h"

int TMemoLines::Count() const {
  FPane.EnsureLayout();
  const TMemoLayout& layout = FPane.Scroll.Layout;
  int n = layout.LineCount();
  // The empty line after a final line break (or of an empty text) is not counted.
  if (layout.LineStart(n - 1) == FPane.Doc.Length()) --n;
  return n;
}

AnsiString TMemoLines::Get(int Index) const {
  const TMemoLayout& layout = FPane.Scroll.Layout;
  // The uncounted empty last line still reads as empty, as the control's lines do.
  if (Index < 0 || (Index >= Count() && Index >= layout.LineCount())) throw EListError(SListIndexError(Index));
  const Integer s = layout.LineStart(Index);
  return FPane.Doc.Substr(s, layout.LineEnd(FPane.Doc.Bytes(), Index) - s);
}

void TMemoLines::Put(int Index, const AnsiString& S) {
  if (Index < 0 || Index >= Count()) throw EListError(SListIndexError(Index));
  const TMemoLayout& layout = FPane.Scroll.Layout;
  FPane.SetSelection(layout.LineStart(Index), layout.LineEnd(FPane.Doc.Bytes(), Index));
  FPane.ReplaceSelection(S, TEditKind::Other);
}

void TMemoLines::Insert(int Index, const AnsiString& S) {
  if (Index < 0) return;
  // A non-negative offset means line Index exists, so the text goes in at its start with a line
  // break after it.
  const Integer at = FPane.LineIndex(Index);
  if (at >= 0) {
    FPane.SetSelection(at, at);
    FPane.ReplaceSelection(S + "\r\n", TEditKind::Other);
    return;
  }
  // Otherwise the text is appended after the end of line Index - 1 with the break before it, and
  // an index past that line does nothing.
  const Integer prev = FPane.LineIndex(Index - 1);
  if (prev < 0) return;
  const Integer end = FPane.Scroll.Layout.LineEnd(FPane.Doc.Bytes(), Index - 1);
  FPane.SetSelection(end, end);
  FPane.ReplaceSelection("\r\n" + S, TEditKind::Other);
}

void TMemoLines::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  const TMemoLayout& layout = FPane.Scroll.Layout;
  const Integer s = layout.LineStart(Index);
  // The line's break is deleted with it, and the last line runs to the document's end.
  const Integer e = Index + 1 < layout.LineCount() ? layout.LineStart(Index + 1) : FPane.Doc.Length();
  FPane.SetSelection(s, e);
  FPane.ReplaceSelection("", TEditKind::Other);
}

void TMemoLines::Clear() { FPane.SetText(""); }

AnsiString TMemoLines::Text() const { return FPane.Doc.Substr(0, FPane.Doc.Length()); }

void TMemoLines::SetText(const AnsiString& Value) { FPane.SetText(Value); }

void TMemoLines::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TStrings*>(Source)) {
    // Assigning the list to itself changes nothing, so it returns at once.
    if (s == this) return;
    FPane.SetText(s->Text());
    return;
  }
  TStrings::Assign(Source);
}
