#pragma once
// TCollection and TCollectionItem: an owned, ordered list of items of one class.
#include <functional>
#include <vector>

#include "rtl/Classes.h"

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins Collection at its end (none when nil).
  explicit TCollectionItem(TCollection* Collection);
  // Leaves the collection.
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return FCollection; }
  // Leaves the current collection and joins Value at its end.
  void SetCollection(TCollection* Value);
  // Position in the collection, -1 when in none.
  int Index() const;
  void SetIndex(int Value);
  // Unique within the collection; never reused.
  int ID() const { return FID; }

 protected:
  // Tells the collection that this item (or, with AllItems, every item) changed.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

// Makes a new item that has joined the given collection.
using TCollectionItemClass = std::function<TCollectionItem*(TCollection*)>;

template <class T>
TCollectionItemClass CollectionItemClass() {
  return [](TCollection* Collection) -> TCollectionItem* { return new T(Collection); };
}

class TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemClass ItemClass);
  // Frees every item.
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int Index) const;
  // A new item of the item class, at the end.
  TCollectionItem* Add();
  // A new item of the item class, moved to Index.
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Rebuilds the items as copies of another collection's items. When an item
  // cannot be copied the error propagates and the items stay as they were.
  void Assign(TPersistent* Source) override;

 protected:
  // Called after a change when no update batch is open; Item is nil when
  // the change concerns the whole collection.
  virtual void Update(TCollectionItem* Item) {}
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void CheckIndex(int Index) const;

  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FNextID = 0;
  int FUpdateCount = 0;
};
