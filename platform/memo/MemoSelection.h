#pragma once
// The memo's selection: the caret and the end it was extended from. Platform-internal.
#include <algorithm>

#include "rtl/Types.h"

struct TMemoSelection {
  Integer Anchor = 0, Caret = 0;
  bool CaretAtLineEnd = false;  // a caret at a wrapped line's end shows at the end of that line
  int DesiredX = -1;            // the x Up and Down keep to, -1 until one of them moves

  Integer Lo() const { return std::min(Anchor, Caret); }
  Integer Hi() const { return std::max(Anchor, Caret); }
  bool Empty() const { return Anchor == Caret; }
  // Nothing selected and the caret at P, at the start of its line.
  void CollapseTo(Integer P) {
    Anchor = Caret = P;
    CaretAtLineEnd = false;
    DesiredX = -1;
  }
};
