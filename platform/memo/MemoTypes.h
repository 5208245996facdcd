#pragma once
// Values the memo's own classes share with its users.
#include "rtl/Types.h"
#include "system/TextLimit.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The largest text the control takes, in bytes.
constexpr Integer MaxMemoText = static_cast<Integer>(MaxTextBytes);

struct TCharPos {
  Integer Offset = 0;
  Integer Line = 0;
};
