#pragma once
// Where the display lines start: offsets in the text, kept in a gap array. The starts after
// the gap are kept counted from the end of the text, so an edit moves every later line without
// touching it, and the gap moves only as far as from one edited line to the next: the cost of
// an edit does not grow with the lines below it. Platform-internal.
#include <vector>

#include "memo/MemoTypes.h"

class TMemoLineStarts {
 public:
  // Lines start at Starts (ascending, the first 0) in a text TextLength bytes long.
  void Assign(std::vector<Integer>&& Starts, Integer TextLength);
  int Count() const { return static_cast<int>(FData.size() - FGapLength); }
  Integer operator[](int Line) const {
    const auto i = static_cast<std::size_t>(Line);
    return i < FGapStart ? FData[i] : FData[i + FGapLength] + FTextLength;
  }
  // The last line that starts at or before Offset.
  int LineOf(Integer Offset) const;
  // An edit made the text NewTextLength long: the lines [From, To) are replaced by lines that
  // start at Fresh (offsets in the new text), and the lines from To on move with the text's end.
  void Replace(int From, int To, const std::vector<Integer>& Fresh, Integer NewTextLength);

 private:
  void MoveGap(std::size_t To);
  std::vector<Integer> FData{0};
  std::size_t FGapStart = 1, FGapLength = 0;
  Integer FTextLength = 0;
};
