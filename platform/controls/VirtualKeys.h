#pragma once
// Virtual-key codes and the shift state of keyboard and mouse events.
#include "rtl/Types.h"

constexpr Word VK_BACK = 8;
constexpr Word VK_TAB = 9;
constexpr Word VK_RETURN = 13;
constexpr Word VK_SHIFT = 16;
constexpr Word VK_CONTROL = 17;
constexpr Word VK_MENU = 18;
constexpr Word VK_PAUSE = 19;
constexpr Word VK_CAPITAL = 20;
constexpr Word VK_KANA = 21;
constexpr Word VK_KANJI = 25;
constexpr Word VK_ESCAPE = 27;
constexpr Word VK_CONVERT = 28;
constexpr Word VK_NONCONVERT = 29;
constexpr Word VK_SPACE = 32;
constexpr Word VK_PRIOR = 33;
constexpr Word VK_NEXT = 34;
constexpr Word VK_END = 35;
constexpr Word VK_HOME = 36;
constexpr Word VK_LEFT = 37;
constexpr Word VK_UP = 38;
constexpr Word VK_RIGHT = 39;
constexpr Word VK_DOWN = 40;
constexpr Word VK_INSERT = 45;
constexpr Word VK_DELETE = 46;
constexpr Word VK_LWIN = 91;
constexpr Word VK_RWIN = 92;
constexpr Word VK_APPS = 93;
constexpr Word VK_F1 = 112;
constexpr Word VK_NUMLOCK = 0x90;
constexpr Word VK_SCROLL = 0x91;
// A key-down that an input method takes for itself (composing, converting, committing).
constexpr Word VK_PROCESSKEY = 229;
constexpr Word VK_DBE_ALPHANUMERIC = 0xF0;
constexpr Word VK_DBE_KATAKANA = 0xF1;
constexpr Word VK_DBE_HIRAGANA = 0xF2;
// What a keyboard layout gives a key it has no code for.
constexpr Word VK_UNMAPPED = 0xFF;
// Letters and digits use their upper-case ASCII codes ('A'..'Z', '0'..'9').

enum TShiftFlag : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
using TShiftState = unsigned;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
