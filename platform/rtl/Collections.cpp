/*
 * Keeps items in an ordered vector owned by the collection: an item joins or leaves through its
 * constructor, destructor or SetCollection, and InsertItem and RemoveItem keep FItems and the
 * item's FCollection in step. Every change calls Update unless a BeginUpdate batch is open, in
 * which case the closing EndUpdate sends a single Update(nil).
 */
#include "rtl/Collections.h"

#include <algorithm>
#include <string>
#include <utility>

#include "rtl/Consts.h"

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  if (!FCollection) return;
  int current = Index();
  auto& items = FCollection->FItems;
  // Out-of-range targets are pinned: with three items 10 becomes 2 and -1 becomes 0. The list is
  // never empty here, since this item is in it.
  Value = std::clamp(Value, 0, static_cast<int>(items.size()) - 1);
  if (Value == current) return;
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::Changed(bool AllItems) {
  // AllItems turns into a nil Item, meaning the whole collection.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() {
  // Set to 1 so that Clear's own batch ends at 1, not 0, and no Update runs during destruction.
  FUpdateCount = 1;  // no notifications while tearing down
  Clear();
}

void TCollection::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(SListIndexError(Index));
}

TCollectionItem* TCollection::Items(int Index) const {
  CheckIndex(Index);
  return FItems[Index];
}

TCollectionItem* TCollection::Add() { return FItemClass(this); }

TCollectionItem* TCollection::Insert(int Index) {
  // Index may equal Count to append; Add grows the list by one, so SetIndex then lands exactly on
  // Index.
  if (Index < 0 || Index > Count()) throw EListError(SListIndexError(Index));
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  CheckIndex(Index);
  // The item's destructor takes it out of FItems.
  delete FItems[Index];
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // One batch, so all the removals end in a single Update(nil) instead of one each.
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  if (--FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs only grow, so a deleted item's ID is never handed out again.
  Item->FID = FNextID++;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;  // clearing first would lose the very items to copy
  // The copies are built behind the old items, so a failed copy can be undone.
  const int oldCount = Count();
  BeginUpdate();
  try {
    // Copies are made with this collection's item class and appended after the old items.
    for (int i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
  } catch (...) {
    while (Count() > oldCount) delete FItems.back();
    EndUpdate();
    throw;
  }
  // With two old items and three in the source the list holds five here, and deleting from the
  // front twice leaves the three copies.
  for (int i = 0; i < oldCount; ++i) delete FItems.front();
  EndUpdate();
}
