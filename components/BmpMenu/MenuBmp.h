#pragma once
// TMenuBmp: the TBmpStr that the menu components make; it takes the making component's font
// and keeps itself in the bitmap list of a TBmpMenus.
#include "BmpMenu/BmpStr.h"

class TCustomBmpMenu;

class TMenuBmp : public TBmpStr {
 public:
  // Leaves the Bitmaps list of a TBmpMenus that made it.
  ~TMenuBmp() override;

  // Prepares the bitmap and paints it; it then has its final size and content. Set IsBCopy
  // before.
  void Setup(const String& Text, Word BoxWidth, Integer Height, TGraphic* Graphic, TMColor ColorIndex,
             TBrushStyle BrushStyle, TPenStyle PenStyle, TStrBmpOpt Option, TCustomBmpMenu* Menu);

  // The component that made the bitmap; not owned.
  TCustomBmpMenu* MenuOwner = nullptr;
};
