#include "ColMemo/KeyDescr.h"

TKeyDescrList::~TKeyDescrList() {
  for (int i = 0; i < Count(); ++i) delete Items(i);
}

TKeyDescr* TKeyDescrList::TakeSlot(Integer& Index) {
  if (Index < Count()) return Items(Index);
  // Marked empty so a record a writer only reserves is never read as a key.
  Add(new TKeyDescr{EmptyKeyStart, 0, 0, 0, 0});
  if (Index >= Count()) Index = Count() - 1;
  return Items(Index);
}
