#pragma once
// Giving a menu entry a bitmap or a text face. True when the system's menu call succeeded.
#include "controls/Menus.h"

bool SetMenuItemBitmap(HMENU Menu, UINT Item, bool ByPosition, HBITMAP Bitmap);
bool SetMenuItemText(HMENU Menu, UINT Item, bool ByPosition, const String& Text);
