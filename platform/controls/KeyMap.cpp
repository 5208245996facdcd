/*
 * Turns Qt key codes, keyboard modifiers and mouse buttons into the system's virtual-key codes and
 * shift-state bits. VirtualKeyFromQt maps the letter, digit and function-key ranges by offset and
 * the rest by table, giving 0 for any key it does not know. VirtualKeyOf tries it first, then
 * names shifted US digits by their digit key and gives VK_UNMAPPED to any other key, so only an
 * event with no key at all gives 0. The two-argument ShiftStateFromQt adds button bits to the
 * keyboard-only one.
 */
#include "controls/KeyMap.h"

#include <QKeyEvent>

Word VirtualKeyFromQt(int QtKey) {
  // Qt's letter, digit and F-key codes each run without gaps, as do the target ranges, so an
  // offset carries over: Qt::Key_C is two past Key_A and gives 'C', and Key_F3 gives VK_F1 + 2.
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return static_cast<Word>('A' + (QtKey - Qt::Key_A));
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return static_cast<Word>('0' + (QtKey - Qt::Key_0));
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (QtKey - Qt::Key_F1));
  switch (QtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Tab pressed with Shift as Key_Backtab; it is still the Tab key, and the Shift
    // shows up in the shift state instead.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    // AltGr has no code of its own here and counts as Alt.
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Kana_Lock:
    case Qt::Key_Kana_Shift: return VK_KANA;
    case Qt::Key_Kanji:
    case Qt::Key_Zenkaku_Hankaku:
    case Qt::Key_Zenkaku:
    case Qt::Key_Hankaku: return VK_KANJI;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Henkan: return VK_CONVERT;
    case Qt::Key_Muhenkan: return VK_NONCONVERT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Hiragana:
    case Qt::Key_Hiragana_Katakana: return VK_DBE_HIRAGANA;
    case Qt::Key_Katakana: return VK_DBE_KATAKANA;
    case Qt::Key_Eisu_toggle:
    case Qt::Key_Eisu_Shift: return VK_DBE_ALPHANUMERIC;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // OEM keys of a US layout.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period: case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash: case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash: case Qt::Key_Bar: case Qt::Key_yen: return 0xDC;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 0xDE;
    // 0 means no code here; VirtualKeyOf takes it as the cue to look further.
    default: return 0;
  }
}

Word VirtualKeyOf(const QKeyEvent* Event) {
  // Example: Shift+1 on a US layout arrives as Qt::Key_Exclam, which the table does not know, so
  // the switch below names it '1'.
  if (Word vk = VirtualKeyFromQt(Event->key())) return vk;
  // Shifted digits of a US layout still name their digit key.
  switch (Event->key()) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    // An event without a key (text alone) names none.
    case 0: return 0;
    // Letters of other layouts and keys without a code of their own are still keys.
    default: return VK_UNMAPPED;
  }
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers) {
  TShiftState s = 0;
  // Only Shift, Ctrl and Alt count; Meta and the keypad flag set no bit.
  if (Modifiers & Qt::ShiftModifier) s |= ssShift;
  if (Modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (Modifiers & Qt::AltModifier) s |= ssAlt;
  return s;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState s = ShiftStateFromQt(Modifiers);
  if (Buttons & Qt::LeftButton) s |= ssLeft;
  if (Buttons & Qt::RightButton) s |= ssRight;
  if (Buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}
