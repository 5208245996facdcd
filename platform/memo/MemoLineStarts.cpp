#include "memo/MemoLineStarts.h"

#include <algorithm>

void TMemoLineStarts::Assign(std::vector<Integer>&& Starts, Integer TextLength) {
  FData = std::move(Starts);
  FGapStart = FData.size();
  FGapLength = 0;
  FTextLength = TextLength;
}

int TMemoLineStarts::LineOf(Integer Offset) const {
  const auto before = FData.begin() + static_cast<std::ptrdiff_t>(FGapStart);
  const auto after = before + static_cast<std::ptrdiff_t>(FGapLength);
  if (after != FData.end() && Offset >= *after + FTextLength) {
    const auto it = std::upper_bound(after, FData.end(), Offset - FTextLength);
    return static_cast<int>(FGapStart + static_cast<std::size_t>(it - after)) - 1;
  }
  const auto it = std::upper_bound(FData.begin(), before, Offset);
  return std::max(0, static_cast<int>(it - FData.begin()) - 1);
}

void TMemoLineStarts::MoveGap(std::size_t To) {
  Integer* d = FData.data();
  // Starts crossing the gap change between counted from the start and from the end.
  while (FGapStart > To) {
    --FGapStart;
    d[FGapStart + FGapLength] = d[FGapStart] - FTextLength;
  }
  while (FGapStart < To) {
    d[FGapStart] = d[FGapStart + FGapLength] + FTextLength;
    ++FGapStart;
  }
}

void TMemoLineStarts::Replace(int From, int To, const std::vector<Integer>& Fresh, Integer NewTextLength) {
  MoveGap(static_cast<std::size_t>(From));
  // The replaced lines join the gap.
  FGapLength += static_cast<std::size_t>(To - From);
  if (Fresh.size() > FGapLength) {
    // Room for more lines than now, and an eighth more, so that growing is rare.
    const std::size_t tail = FData.size() - FGapStart - FGapLength;
    const std::size_t gap = Fresh.size() + std::max<std::size_t>(1024, (FData.size() - FGapLength) / 8);
    std::vector<Integer> data(FGapStart + gap + tail);
    std::copy(FData.begin(), FData.begin() + static_cast<std::ptrdiff_t>(FGapStart), data.begin());
    std::copy(FData.end() - static_cast<std::ptrdiff_t>(tail), FData.end(), data.end() - static_cast<std::ptrdiff_t>(tail));
    FData.swap(data);
    FGapLength = gap;
  }
  std::copy(Fresh.begin(), Fresh.end(), FData.begin() + static_cast<std::ptrdiff_t>(FGapStart));
  FGapStart += Fresh.size();
  FGapLength -= Fresh.size();
  FTextLength = NewTextLength;
}
