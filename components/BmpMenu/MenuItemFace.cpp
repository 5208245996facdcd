#include "BmpMenu/MenuItemFace.h"

#include "controls/MenuApi.h"

// The entry keeps its identifier: the one it has at that position, or the same command.

bool SetMenuItemBitmap(HMENU Menu, UINT Item, bool ByPosition, HBITMAP Bitmap) {
  if (ByPosition)
    return ModifyMenuA(Menu, Item, MF_BYPOSITION | MF_BITMAP, GetMenuItemID(Menu, static_cast<int>(Item)), Bitmap);
  return ModifyMenuA(Menu, Item, MF_BYCOMMAND | MF_BITMAP, Item, Bitmap);
}

bool SetMenuItemText(HMENU Menu, UINT Item, bool ByPosition, const String& Text) {
  if (ByPosition)
    return ModifyMenuA(Menu, Item, MF_BYPOSITION | MF_STRING, GetMenuItemID(Menu, static_cast<int>(Item)), Text);
  return ModifyMenuA(Menu, Item, MF_BYCOMMAND | MF_STRING, Item, Text);
}
