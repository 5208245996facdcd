/*
 * Keeps line starts in blocks whose starts are stored relative to a per-block Shift, so an edit
 * rebuilds only the blocks it touches and moves every later block by changing one number. Replace
 * merges the touched blocks' surviving starts with the fresh ones and hands them to PutBlocks,
 * which recuts them and renumbers the First of every block from the cut on. BlockOfLine caches the
 * last block found in FHit, and PutBlocks resets that cache because block indices change.
 */
#include "memo/MemoLineStarts.h"

#include <algorithm>

namespace {
// Lines a block holds when made; an edit may let one grow to twice that before it is cut.
constexpr std::size_t kBlockLines = 4096;
}  // namespace

void TMemoLineStarts::Assign(std::vector<Integer>&& Starts, Integer TextLength) {
  FBlocks.clear();
  FCount = static_cast<int>(Starts.size());
  FTextLength = TextLength;
  PutBlocks(0, 0, std::move(Starts));
}

void TMemoLineStarts::PutBlocks(std::size_t From, std::size_t To, std::vector<Integer>&& Starts) {
  std::vector<TBlock> made;
  // Up to 8192 starts stay one block, so a block grown by edits is cut only past twice
  // kBlockLines. Larger sets are cut into 4096-line blocks, with the last taking the remainder:
  // 10000 starts make 4096, 4096 and 1808. Made blocks have Shift 0 because Starts are already
  // absolute offsets.
  if (Starts.size() <= 2 * kBlockLines) {
    if (!Starts.empty()) made.push_back(TBlock{0, 0, std::move(Starts)});
  } else {
    for (std::size_t i = 0; i < Starts.size(); i += kBlockLines) {
      const auto a = Starts.begin() + static_cast<std::ptrdiff_t>(i);
      const auto b = Starts.begin() + static_cast<std::ptrdiff_t>(std::min(Starts.size(), i + kBlockLines));
      made.push_back(TBlock{0, 0, std::vector<Integer>(a, b)});
    }
  }
  FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(From), FBlocks.begin() + static_cast<std::ptrdiff_t>(To));
  FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(From), std::make_move_iterator(made.begin()),
                 std::make_move_iterator(made.end()));
  // Every block from From on is renumbered, since lines added or removed move the First of all
  // later blocks.
  for (std::size_t i = From; i < FBlocks.size(); ++i)
    FBlocks[i].First = i == 0 ? 0 : FBlocks[i - 1].First + static_cast<int>(FBlocks[i - 1].Starts.size());
  // Block indices changed, so the cached index could point at the wrong block.
  FHit = 0;
}

std::size_t TMemoLineStarts::BlockOfLine(int Line) const {
  const TBlock& hit = FBlocks[FHit];
  if (Line >= hit.First && Line - hit.First < static_cast<int>(hit.Starts.size())) return FHit;
  const auto it = std::upper_bound(FBlocks.begin(), FBlocks.end(), Line,
                                   [](int L, const TBlock& B) { return L < B.First; });
  // upper_bound finds the first block that begins after Line, so the block before it holds Line.
  FHit = static_cast<std::size_t>(it - FBlocks.begin()) - 1;
  return FHit;
}

int TMemoLineStarts::LineOf(Integer Offset) const {
  const auto it = std::upper_bound(FBlocks.begin(), FBlocks.end(), Offset,
                                   [](Integer O, const TBlock& B) { return O < B.Starts.front() + B.Shift; });
  if (it == FBlocks.begin()) return 0;
  const TBlock& b = *(it - 1);
  // Example: starts {0, 10, 25} with Shift 0 and Offset 10 put upper_bound at index 2, so the line
  // is First + 1.
  const auto in = std::upper_bound(b.Starts.begin(), b.Starts.end(), Offset - b.Shift);
  return b.First + static_cast<int>(in - b.Starts.begin()) - 1;
}

void TMemoLineStarts::Replace(int From, int To, const std::vector<Integer>& Fresh, Integer NewTextLength) {
  const Integer delta = NewTextLength - FTextLength;
  // The blocks the edit touches: the one holding From (the last, when From is past the end) to
  // the one holding the last line replaced.
  const std::size_t first = BlockOfLine(std::min(From, FCount - 1));
  const std::size_t last = To > From ? BlockOfLine(To - 1) : first;
  const TBlock& a = FBlocks[first];
  const TBlock& z = FBlocks[last];
  std::vector<Integer> merged;
  merged.reserve(a.Starts.size() + Fresh.size() + z.Starts.size());
  for (int i = a.First; i < From; ++i) merged.push_back(a.Starts[static_cast<std::size_t>(i - a.First)] + a.Shift);
  merged.insert(merged.end(), Fresh.begin(), Fresh.end());
  // The last touched block's lines from To on keep their place after the new text, moved by delta:
  // replacing 5 bytes with 8 gives delta 3.
  for (int i = std::max(To, z.First); i < z.First + static_cast<int>(z.Starts.size()); ++i)
    merged.push_back(z.Starts[static_cast<std::size_t>(i - z.First)] + z.Shift + delta);
  // The lines after the touched blocks move with the text's end, all of a block at once.
  for (std::size_t i = last + 1; i < FBlocks.size(); ++i) FBlocks[i].Shift += delta;
  PutBlocks(first, last + 1, std::move(merged));
  FCount += static_cast<int>(Fresh.size()) - (To - From);
  FTextLength = NewTextLength;
}
