/*
 * Sets up and paints one menu bitmap and registers it in the making component's bitmap list, so
 * that list and the live bitmaps stay in step.
 */
#include "BmpMenu/MenuBmp.h"

#include "BmpMenu/CustomBmpMenu.h"
#include "controls/Forms.h"
#include "rtl/List.h"

TMenuBmp::~TMenuBmp() {
  if (TList* list = MenuOwner ? MenuOwner->BitmapList() : nullptr) list->Remove(this);
}

void TMenuBmp::Setup(const String& Text, Word BoxWidth, Integer Height, TGraphic* Graphic, TMColor ColorIndex,
                     TBrushStyle BrushStyle, TPenStyle PenStyle, TStrBmpOpt Option, TCustomBmpMenu* Menu) {
  MenuOwner = Menu;
  // As fine as the screen that shows the menu, at the same sizes.
  SetPixelRatio(Menu ? Menu->PixelRatio() : Screen->PixelRatio());
  this->BoxWidth = BoxWidth;
  this->ColorIndex = ColorIndex;
  TFont* font = nullptr;
  if (Menu) {
    font = Menu->Font();
    if (TList* list = Menu->BitmapList()) list->Add(this);
  }
  // The sbBitmap layout shows no text.
  const String text = Text.empty() || Option == sbBitmap ? String() : Text;
  // Pictures count only for sbBitmap and sbBmpStr, the options after sbBString in TStrBmpOpt.
  if (!Graphic || Graphic->Empty() || Option < sbBitmap) Graphic = nullptr;
  this->PenStyle = PenStyle;
  // DrawBox fills its box with this brush.
  Canvas()->Brush()->SetColor(MColors[ColorIndex]);
  Canvas()->Brush()->SetStyle(BrushStyle);
  if (font) Canvas()->Font()->Assign(font);
  Render(text, Height, Graphic, Option);
}
