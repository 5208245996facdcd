/*
 * TList keeps untyped pointers in a std::vector and tracks its own FCapacity alongside the
 * vector's size. When Insert finds Count equal to FCapacity, it calls Grow first. Each indexed
 * operation checks its index through CheckIndex, which raises EListError naming the bad index;
 * Insert accepts Count itself, which is how Add appends. Clear frees the storage and sets
 * FCapacity back to zero.
 */
#include "rtl/List.h"

#include <algorithm>
#include <string>

#include "rtl/Consts.h"

void TList::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) throw EListError(SListIndexError(Index));
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) throw EListError(SListCountError(NewCount));
  // Raising capacity first keeps FCapacity at least as large as Count.
  if (NewCount > FCapacity) SetCapacity(NewCount);
  FList.resize(NewCount, nullptr);
}

void TList::SetCapacity(int NewCapacity) {
  // Refusing a capacity below Count keeps that same rule from the other side.
  if (NewCapacity < Count()) throw EListError(SListCapacityError(NewCapacity));
  FList.reserve(NewCapacity);
  FCapacity = NewCapacity;
}

void TList::Grow() {
  // Small lists grow by a few slots, large ones by a quarter.
  int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  SetCapacity(FCapacity + delta);
}

void* TList::Items(int Index) const {
  CheckIndex(Index, Count());
  return FList[Index];
}

void TList::Put(int Index, void* Item) {
  CheckIndex(Index, Count());
  FList[Index] = Item;
}

int TList::Add(void* Item) {
  int index = Count();
  Insert(index, Item);
  return index;
}

void TList::Insert(int Index, void* Item) {
  // The limit is Count + 1, so Index == Count is allowed and inserts at the end.
  CheckIndex(Index, Count() + 1);
  if (Count() == FCapacity) Grow();
  FList.insert(FList.begin() + Index, Item);
}

void TList::Delete(int Index) {
  CheckIndex(Index, Count());
  FList.erase(FList.begin() + Index);
}

int TList::Remove(void* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

int TList::IndexOf(void* Item) const {
  auto it = std::find(FList.begin(), FList.end(), Item);
  // Only the first equal pointer is found; nullptr can be searched for like any other value.
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  std::swap(FList[Index1], FList[Index2]);
}

void TList::Clear() {
  FList.clear();
  FList.shrink_to_fit();
  FCapacity = 0;
}
