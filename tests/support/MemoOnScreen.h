#pragma once
// A memo as the edit-control tests type into it.
#include "memo/Memo.h"

// A 16-pixel monospaced font, 400x300, shown, active and focused; false if it never appeared.
[[nodiscard]] bool ShowForTyping(TMemo& Memo);
