/*
 * Packs a key and its modifiers into one TShortCut, and turns one back into menu text.
 */
#include "controls/ShortCuts.h"

TShortCut ShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = Key & 0xFF;
  if (Shift & ssShift) sc |= scShift;
  if (Shift & ssCtrl) sc |= scCtrl;
  if (Shift & ssAlt) sc |= scAlt;
  return sc;
}

String ShortCutToText(TShortCut ShortCut) {
  if (ShortCut == scNone) return "";
  String text;
  if (ShortCut & scShift) text += "Shift+";
  if (ShortCut & scCtrl) text += "Ctrl+";
  if (ShortCut & scAlt) text += "Alt+";
  const Word key = ShortCut & 0xFF;
  // Modifiers are written in the order Shift, Ctrl, Alt. Letters and digits stand as themselves,
  // VK_F1 + 4 gives "F5", and any other key shows as "#" followed by its code.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    text += static_cast<char>(key);
  else if (key >= VK_F1 && key < VK_F1 + 24)
    text += "F" + std::to_string(key - VK_F1 + 1);
  else
    text += "#" + std::to_string(key);
  return text;
}
