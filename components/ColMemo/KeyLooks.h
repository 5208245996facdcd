#pragma once
// How each character of a repaint's stretch was coloured, kept until the next repaint: a key
// drawn there before that is gone now (a tag lost its bracket, a whole word grew) leaves its
// colour on the window, since the edit control repaints only the cells it changed.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ColMemo/KeyDescr.h"

class TKeyLooks {
 public:
  // Takes the runs of a repaint of Text, which starts at offset From of a text TextLen long.
  // With Compare, Unkeyed then lists the stretches (first and last offset, in the new text)
  // that the last repaint drew as a key and this one does not: the characters are matched by
  // the text they share before and after the edit.
  void Take(Integer From, std::string_view Text, Integer TextLen, const TKeyDescrList& Runs, bool Compare);
  const std::vector<std::pair<Integer, Integer>>& Unkeyed() const { return FUnkeyed; }

 private:
  // Colour, z-order, flag and whether a run holds the character; 0 for plain text.
  using TLook = std::uint64_t;
  static bool Drawn(TLook Look);
  void Note(Integer At, TLook Old, TLook New);
  void Mark(Integer At);

  Integer FFrom = 0;
  Integer FTextLen = -1;  // -1: nothing kept
  std::string FText;
  std::vector<TLook> FLooks, FNew;
  std::vector<std::pair<Integer, Integer>> FUnkeyed;
};
