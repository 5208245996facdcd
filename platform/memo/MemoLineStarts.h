#pragma once
// Where the display lines start: offsets in the text, kept in blocks of a few thousand lines,
// each with a shift that moves all of its lines at once. An edit rewrites the block it falls in
// and shifts the blocks after it, so its cost does not grow with the lines below it, nor with
// how far it is from the last edit. Platform-internal.
#include <vector>

#include "memo/MemoTypes.h"

class TMemoLineStarts {
 public:
  // Lines start at Starts (ascending, the first 0) in a text TextLength bytes long.
  void Assign(std::vector<Integer>&& Starts, Integer TextLength);
  int Count() const { return FCount; }
  Integer TextLength() const { return FTextLength; }
  Integer operator[](int Line) const {
    const TBlock& b = FBlocks[BlockOfLine(Line)];
    return b.Starts[static_cast<std::size_t>(Line - b.First)] + b.Shift;
  }
  // The last line that starts at or before Offset.
  int LineOf(Integer Offset) const;
  // An edit made the text NewTextLength long: the lines [From, To) are replaced by lines that
  // start at Fresh (offsets in the new text), and the lines from To on move with the text's end.
  void Replace(int From, int To, const std::vector<Integer>& Fresh, Integer NewTextLength);

 private:
  struct TBlock {
    int First = 0;      // the line it begins with
    Integer Shift = 0;  // added to each of its starts
    std::vector<Integer> Starts;
  };
  std::size_t BlockOfLine(int Line) const;
  // Blocks made of Starts (offsets as they are) in place of the blocks [From, To).
  void PutBlocks(std::size_t From, std::size_t To, std::vector<Integer>&& Starts);

  std::vector<TBlock> FBlocks{TBlock{0, 0, {0}}};
  int FCount = 1;
  Integer FTextLength = 0;
  // The block found last: most lookups go to the same lines again.
  mutable std::size_t FHit = 0;
};
