#pragma once
// Shortcut keys: a key and its shift state in one number, and the text a menu shows for it.
#include "controls/VirtualKeys.h"
#include "rtl/Types.h"

// A shortcut: a virtual-key code in the low byte plus scShift/scCtrl/scAlt.
using TShortCut = Word;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(Word Key, TShiftState Shift);
// "Ctrl+N" and the like; empty for scNone.
String ShortCutToText(TShortCut ShortCut);
