#pragma once
// The memo's text at one moment, without copying it: the list of its pieces, and the storage
// they lie in kept alive. Pieces never change once made (the text as it was set is never moved,
// typed text is only added to), so another thread may read a snapshot while typing goes on.
#include <memory>
#include <string>
#include <vector>

#include "memo/MemoTypes.h"

struct TMemoSnapshot {
  struct TPiece {
    const char* Data;
    Integer Length;
  };
  std::vector<TPiece> Pieces;
  Integer Length = 0;
  // The text as it was set; the pieces that lie in it point into it.
  std::shared_ptr<const std::string> Original;
  // The blocks of typed text the other pieces lie in.
  std::vector<std::shared_ptr<const char[]>> Added;

  // The bytes, in order: for writing the text out piece by piece.
  template <class F>
  void ForEachPiece(F&& Each) const {
    for (const TPiece& p : Pieces) Each(p.Data, static_cast<std::size_t>(p.Length));
  }
};
