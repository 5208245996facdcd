#pragma once
// The memo's text: a table of pieces, each a run of bytes either of the text as it was set (kept
// whole, never moved) or of what was typed or pasted since (kept in blocks that are only added
// to). An edit splits or joins pieces near it and moves no bytes of the rest, so its cost does
// not grow with the document, however far it is from the last one. Platform-internal.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "memo/MemoSnapshot.h"
#include "memo/MemoTypes.h"

class TMemoBuffer {
 public:
  Integer Length() const { return FLength; }
  char At(Integer I) const {
    // The piece read last answers most reads: a scan goes from byte to byte.
    const std::size_t d = static_cast<std::size_t>(I) - FHitStart;
    return d < FHitLength ? FHitData[d] : AtOtherPiece(I);
  }
  unsigned char ByteAt(Integer I) const { return static_cast<unsigned char>(At(I)); }

  // Replaces Count bytes at Pos with Length bytes of Text.
  void Replace(Integer Pos, Integer Count, const char* Text, Integer Length);
  void Assign(const char* Text, std::size_t Length);
  // Takes over Text's storage, so a large document is not held twice.
  void Adopt(std::string&& Text);
  AnsiString Substr(Integer Pos, Integer Count) const;
  void CopyTo(char* Dest, Integer Pos, Integer Count) const;
  // Up to four bytes from Pos, in place when they lie in one piece (Avail then says how many
  // follow there), otherwise copied into Tmp.
  const char* CharPtr(Integer Pos, char* Tmp, std::size_t& Avail) const;
  // The text as it is now, in time proportional to the number of pieces, not to the text.
  TMemoSnapshot Snapshot() const;

 private:
  struct TPiece {
    const char* Data;
    Integer Length;
  };
  char AtOtherPiece(Integer I) const;
  // The piece that holds offset Pos (Pos < Length()).
  std::size_t PieceAt(Integer Pos) const;
  // Splits the piece around Pos so that a piece starts there; its index (the count at the end).
  std::size_t SplitAt(Integer Pos);
  // Where Length bytes of Text are kept from now on.
  const char* Keep(const char* Text, std::size_t Length);
  void Restart(std::string&& Text);

  // Shared with snapshots, which may outlive the text they were taken of.
  std::shared_ptr<const std::string> FOriginal;
  std::vector<std::shared_ptr<char[]>> FAdded;
  std::size_t FAddedUsed = 0, FAddedRoom = 0;
  std::vector<TPiece> FPieces;
  std::vector<Integer> FStarts;  // the offset in the text of each piece
  Integer FLength = 0;
  mutable std::size_t FHitStart = 0, FHitLength = 0;
  mutable const char* FHitData = nullptr;
};
