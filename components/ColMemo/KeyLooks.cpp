/*
 * Packs, per character of a repainted stretch, the look of the run covering it. The next Take
 * matches old and new characters by a shared prefix at equal offsets and a shared suffix shifted
 * by the growth, and gathers those that lost a drawn look into unkeyed stretches.
 */
#include "ColMemo/KeyLooks.h"

#include <algorithm>

namespace {
// A repaint's stretch is the visible text; a longer one (a window of one very long line) is not
// kept.
constexpr std::size_t LooksLimit = 1 << 20;
}  // namespace

// Selection and tab runs (254, 255) never count as drawn; hot-spot runs (252, 253) do.
bool TKeyLooks::Drawn(TLook Look) {
  const auto z = static_cast<Byte>(Look >> 40);
  return (Look >> 56) != 0 && z < ZOrderSelection;
}

void TKeyLooks::Note(Integer At, TLook Old, TLook New) {
  if (Drawn(Old) && !Drawn(New)) Mark(At);
}

void TKeyLooks::Mark(Integer At) {
  // Calls come in rising offsets, so marks at 5, 6 and 7 merge into the one stretch (5, 7).
  if (!FUnkeyed.empty() && FUnkeyed.back().second + 1 == At)
    FUnkeyed.back().second = At;
  else
    FUnkeyed.emplace_back(At, At);
}

void TKeyLooks::Take(Integer From, std::string_view Text, Integer TextLen, const TKeyDescrList& Runs, bool Compare) {
  FUnkeyed.clear();
  if (Text.size() > LooksLimit) {
    // With FTextLen at -1 the next Take compares nothing.
    FTextLen = -1;
    return;
  }
  const Integer n = static_cast<Integer>(Text.size());
  FNew.assign(Text.size(), 0);
  for (int k = 0; k < Runs.Count(); ++k) {
    const TKeyDescr& d = *Runs.Items(k);
    if (d.KeyStart == EmptyKeyStart) break;
    if (d.KeyStart < 0 || d.KeyEnd == EmptyKeyStart) continue;
    const Integer a = std::max(d.KeyStart - From, 0), b = std::min(d.KeyEnd - From + 1, n);
    const TLook look = (TLook{1} << 56) | (TLook{d.KeyZOrder} << 40) | (TLook{d.KeyFlag} << 32) |
                       static_cast<std::uint32_t>(d.KeyColor);
    // Where runs overlap, the later one in the list wins.
    for (Integer i = a; i < b; ++i) FNew[static_cast<std::size_t>(i)] = look;
  }

  if (Compare && FTextLen >= 0) {
    // Before the edit a character keeps its offset; after it, it moves by what the text grew.
    const Integer oldFrom = FFrom, oldEnd = FFrom + static_cast<Integer>(FText.size());
    const Integer newEnd = From + n;
    auto oldAt = [&](Integer Offset) { return FText[static_cast<std::size_t>(Offset - oldFrom)]; };
    auto newAt = [&](Integer Offset) { return Text[static_cast<std::size_t>(Offset - From)]; };
    const Integer lo = std::max(oldFrom, From), hi = std::min(oldEnd, newEnd);
    Integer p = lo;
    for (; p < hi && oldAt(p) == newAt(p); ++p)
      Note(p, FLooks[static_cast<std::size_t>(p - oldFrom)], FNew[static_cast<std::size_t>(p - From)]);
    const Integer grew = TextLen - FTextLen;
    // Example, whole texts at From 0: old "ab<c>d", new "abc>d", grew -1. The prefix stops at p 2,
    // first is 2, and the suffix walk brings x from 5 down to 2, pairing new 2..4 with old 3..5.
    const Integer first = std::max({From, p, oldFrom + grew, p + grew});
    Integer x = std::min(newEnd, oldEnd + grew);
    while (x > first && newAt(x - 1) == oldAt(x - 1 - grew)) --x;
    for (; x < std::min(newEnd, oldEnd + grew); ++x)
      Note(x, FLooks[static_cast<std::size_t>(x - grew - oldFrom)], FNew[static_cast<std::size_t>(x - From)]);
  }
  FFrom = From;
  FTextLen = TextLen;
  FText.assign(Text);
  FLooks.swap(FNew);
}
