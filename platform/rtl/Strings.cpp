/*
 * TStrings builds Put, Add, AddStrings, IndexOf, Equals, Text, SetText and Assign on the abstract
 * Count, Get, Insert, Delete and Clear. TStringList stores the lines in a vector and calls
 * OnChanging and OnChange around each edit, but only while UpdateCount is zero. BeginUpdate and
 * EndUpdate nest through FUpdateCount, and only the outermost pair calls SetUpdateState. When that
 * final EndUpdate returns the count to zero, TStringList fires OnChange once for the whole batch.
 */
#include "rtl/Strings.h"

#include "rtl/Consts.h"

// Done as Delete then Insert inside one batch; TStringList overrides this with an in-place
// assignment.
void TStrings::Put(int Index, const AnsiString& S) {
  BeginUpdate();
  Delete(Index);
  Insert(Index, S);
  EndUpdate();
}

int TStrings::Add(const AnsiString& S) {
  int index = Count();
  Insert(index, S);
  return index;
}

void TStrings::AddStrings(const TStrings* Strings) {
  BeginUpdate();
  // Each line goes through Add, and so through Insert, one at a time.
  for (int i = 0; i < Strings->Count(); ++i) Add(Strings->Get(i));
  EndUpdate();
}

int TStrings::IndexOf(const AnsiString& S) const {
  for (int i = 0; i < Count(); ++i)
    if (Get(i) == S) return i;
  return -1;
}

bool TStrings::Equals(const TStrings* Strings) const {
  if (Strings->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

// Worked case: lines "a" and "b" give "a\r\nb\r\n"; an empty list gives an empty string.
AnsiString TStrings::Text() const {
  AnsiString result;
  for (int i = 0; i < Count(); ++i) {
    result += Get(i);
    result += "\r\n";
  }
  return result;
}

// Worked cases: "a\r\nb\n\nc" gives "a", "b", "", "c". "\n\r" gives two empty lines, because LF
// followed by CR counts as two breaks.
void TStrings::SetText(const AnsiString& Value) {
  BeginUpdate();
  Clear();
  std::size_t start = 0;
  const std::size_t n = Value.size();
  while (start < n) {
    std::size_t p = start;
    while (p < n && Value[p] != '\r' && Value[p] != '\n') ++p;
    Add(Value.substr(start, p - start));
    // CR is consumed before LF, so CR LF counts as a single break.
    if (p < n && Value[p] == '\r') ++p;
    if (p < n && Value[p] == '\n') ++p;
    start = p;
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  // The post-increment means only the call that moves the count from 0 reaches SetUpdateState.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // Every BeginUpdate needs a matching EndUpdate; until then the count stays above zero and no
  // events fire.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TStrings*>(Source)) {
    // Without this check, Clear would empty the source before AddStrings could copy it.
    if (s == this) return;
    BeginUpdate();
    Clear();
    AddStrings(s);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

AnsiString TStringList::Get(int Index) const {
  CheckIndex(Index, Count());
  return FList[Index];
}

void TStringList::Put(int Index, const AnsiString& S) {
  CheckIndex(Index, Count());
  Changing();
  FList[Index] = S;
  Changed();
}

void TStringList::Insert(int Index, const AnsiString& S) {
  CheckIndex(Index, Count() + 1);
  Changing();
  FList.insert(FList.begin() + Index, S);
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, Count());
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

void TStringList::Changing() {
  // While a batch is open, the per-edit events are skipped.
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) throw EListError(SListIndexError(Index));
}
