#pragma once
// TList: a growable list of untyped pointers. It owns nothing; descendants that own
// what they hold free it themselves.
#include <vector>

#include "rtl/Classes.h"

class TList : public TObject {
 public:
  TList() = default;
  ~TList() override = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Growing fills with nil; shrinking drops the pointers past the new end.
  void SetCount(int NewCount);
  int Capacity() const { return FCapacity; }
  // Raises EListError when below Count.
  void SetCapacity(int NewCapacity);

  void* Items(int Index) const;
  void Put(int Index, void* Item);

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  // Removes the first occurrence; returns its former index or -1.
  int Remove(void* Item);
  int IndexOf(void* Item) const;
  void Exchange(int Index1, int Index2);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  void Clear();

 private:
  void Grow();
  void CheckIndex(int Index, int Limit) const;
  std::vector<void*> FList;
  int FCapacity = 0;
};
