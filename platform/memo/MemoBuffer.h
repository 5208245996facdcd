#pragma once
// The memo's text: bytes in a gap buffer, so an edit costs the distance from the previous
// edit, not the size of the document. Platform-internal.
#include <cstring>
#include <string>

#include "memo/MemoTypes.h"

class TMemoBuffer {
 public:
  Integer Length() const { return static_cast<Integer>(FData.size() - FGapLen); }
  char At(Integer I) const { return static_cast<std::size_t>(I) < FGapStart ? FData[I] : FData[I + FGapLen]; }
  unsigned char ByteAt(Integer I) const { return static_cast<unsigned char>(At(I)); }

  // Replaces Count bytes at Pos with Length bytes of Text.
  void Replace(Integer Pos, Integer Count, const char* Text, Integer Length);
  void Assign(const char* Text, std::size_t Length);
  // Takes over Text's storage, so a large document is not held twice; the room it has beyond its
  // bytes is the first gap, and a gap is made only when an edit needs one.
  void Adopt(std::string&& Text);
  AnsiString Substr(Integer Pos, Integer Count) const;
  void CopyTo(char* Dest, Integer Pos, Integer Count) const;
  // Up to four bytes from Pos into Tmp when they straddle the gap; returns where they are.
  const char* CharPtr(Integer Pos, char* Tmp, std::size_t& Avail) const {
    const std::size_t p = static_cast<std::size_t>(Pos);
    const std::size_t len = static_cast<std::size_t>(Length());
    Avail = len - p;
    if (p >= FGapStart) return FData.data() + p + FGapLen;
    if (p + 4 <= FGapStart) return FData.data() + p;
    const std::size_t n = Avail < 4 ? Avail : 4;
    for (std::size_t i = 0; i < n; ++i) Tmp[i] = At(static_cast<Integer>(p + i));
    Avail = n;
    return Tmp;
  }

 private:
  void MoveGap(std::size_t Pos);
  std::string FData;
  std::size_t FGapStart = 0;
  std::size_t FGapLen = 0;
};
