#include "BmpMenu/MenuBmp.h"

#include "BmpMenu/BmpMenus.h"

TMenuBmp::~TMenuBmp() {
  if (auto* menus = dynamic_cast<TBmpMenus*>(MenuOwner)) menus->Bitmaps()->Remove(this);
}

void TMenuBmp::Setup(const String& Text, Word BoxWidth, Integer Height, TGraphic* Graphic, TMColor ColorIndex,
                     TBrushStyle BrushStyle, TPenStyle PenStyle, TStrBmpOpt Option, TCustomBmpMenu* Menu) {
  MenuOwner = Menu;
  this->BoxWidth = BoxWidth;
  this->ColorIndex = ColorIndex;
  TFont* font = nullptr;
  if (Menu) {
    font = Menu->Font();
    if (auto* menus = dynamic_cast<TBmpMenus*>(Menu)) menus->Bitmaps()->Add(this);
  }
  const String text = Text.empty() || Option == sbBitmap ? String() : Text;
  if (!Graphic || Graphic->Empty() || Option < sbBitmap) Graphic = nullptr;
  this->PenStyle = PenStyle;
  Canvas()->Brush()->SetColor(MColors[ColorIndex]);
  Canvas()->Brush()->SetStyle(BrushStyle);
  if (font) Canvas()->Font()->Assign(font);
  Render(text, Height, Graphic, Option);
}
