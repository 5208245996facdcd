/*
 * Types the collection's items as color rules and paces how often their tables are rebuilt across
 * paints.
 */
#include "ColMemo/DrawRules.h"

#include "ColMemo/ColorRule.h"

TDrawRules::TDrawRules(TColorMemo* Memo) : TCollection(CollectionItemClass<TColorRule>()), FOwnerMemo(Memo) {}

TColorRule* TDrawRules::Items(int Index) const { return static_cast<TColorRule*>(TCollection::Items(Index)); }

TColorRule* TDrawRules::Add() { return static_cast<TColorRule*>(TCollection::Add()); }

void TDrawRules::PrepareRules() {
  bool any = false;
  if (PrepareFlag)
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->PrepareKeys()) any = true;
  // Any true PrepareKeys clears the flag for one paint; an unset flag comes back set.
  PrepareFlag = !any;
}
