#pragma once
// Values the memo's own classes share with its users.
#include "rtl/Types.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The largest text the control takes, in bytes.
constexpr Integer MaxMemoText = 2147483646;

struct TCharPos {
  Integer Offset = 0;
  Integer Line = 0;
};
