#pragma once
// One found key of the color memo and the memo's reusable list of them.
#include <cstddef>

#include "rtl/List.h"
#include "rtl/Types.h"

struct TKeyDescr {
  Integer KeyStart;  // offset of the first byte in the memo's text buffer
  Integer KeyEnd;    // offset of the last byte, inclusive
  TColor KeyColor;
  Byte KeyZOrder;    // priority; 252..255 are the special kinds below
  Byte KeyFlag;      // 1: hand the run to the memo's OnDrawKey
};
static_assert(offsetof(TKeyDescr, KeyStart) == 0 && offsetof(TKeyDescr, KeyEnd) == 4 &&
              offsetof(TKeyDescr, KeyColor) == 8 && offsetof(TKeyDescr, KeyZOrder) == 12 &&
              offsetof(TKeyDescr, KeyFlag) == 13);

// KeyStart of a record that holds no key.
constexpr Integer EmptyKeyStart = 2147483647;

constexpr Byte ZOrderHotSpotText = 252;
constexpr Byte ZOrderHotSpotMarker = 253;
constexpr Byte ZOrderSelection = 254;
constexpr Byte ZOrderTab = 255;

// Owns its records; they are reused from paint to paint and never removed
// while the list lives.
class TKeyDescrList : public TList {
 public:
  TKeyDescrList() = default;
  // Frees every record.
  ~TKeyDescrList() override;

  TKeyDescr* Items(int Index) const { return static_cast<TKeyDescr*>(TList::Items(Index)); }
  int Add(TKeyDescr* Item) { return TList::Add(Item); }

  // The record for slot Index of a writer's running index. Past the end one new
  // record is appended; when Index still lies beyond it, Index is moved back to
  // that record so the writer continues right after it.
  TKeyDescr* TakeSlot(Integer& Index);
};
