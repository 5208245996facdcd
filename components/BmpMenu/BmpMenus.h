#pragma once
// TBmpMenus: fills one menu item with generated sub-items for picking a colour, a pen style
// or a brush style; each carries its number in Tag and shows a sample box and/or its name.
#include <vector>

#include "BmpMenu/CustomBmpMenu.h"
#include "BmpMenu/MenuBmp.h"
#include "rtl/List.h"

enum TMenuStyle { msColor2, msColor3, msColor8, msColor16, msPenStyle, msBrushStyle };

// Set by the first assignment of a ParentMenuItem anywhere in the process; never cleared.
extern bool ParentAssignedOnce;

class TBmpMenus : public TCustomBmpMenu {
 public:
  explicit TBmpMenus(TComponent* AOwner);
  // Frees the bitmaps; the generated items stay and show their captions as text.
  ~TBmpMenus() override;

  // For the colour styles: each name is written in its own colour (silver as gray).
  bool IsMColor() const { return FIsMColor; }
  void SetIsMColor(bool Value);
  Word BoxWidth() const { return FBoxWidth; }
  void SetBoxWidth(Word Value);
  TMenuStyle MenuStyle() const { return FMenuStyle; }
  void SetMenuStyle(TMenuStyle Value);
  TMenuItem* ParentMenuItem() const { return FItem; }
  void SetParentMenuItem(TMenuItem* Value) { AttachItem(Value); }
  // The colour of the pen and brush samples.
  TMColor StyleColor() const { return FStyleColor; }
  void SetStyleColor(TMColor Value);
  // Given to the items generated from now on; Sender is the chosen item.
  TNotifyEvent OnClick;
  // The TMenuBmp of the generated items, in item order; owned.
  TList* Bitmaps() { return &FBitmaps; }
  TList* BitmapList() override { return &FBitmaps; }

  void ReleaseBitmaps() override;
  void UpdateMenu() override;
  void AttachItem(TMenuItem* Value) override;

 private:
  void ClearItems();
  void AddColorItems(const std::vector<TMColor>& Colors);
  void AddPenStyleItems();
  void AddBrushStyleItems();
  void AddItem(TMenuItem* Item, const String& Text, int Number, TMColor ColorIndex, TBrushStyle BrushStyle,
               TPenStyle PenStyle);
  void ApplyBitmaps();
  // A new sub-item owned by the owner of ParentMenuItem, numbered by Tag.
  TMenuItem* NewItem(int Number);

  bool FIsMColor = false;
  Word FBoxWidth = 40;
  TMenuStyle FMenuStyle = msColor16;
  TMColor FStyleColor = mcBlack;
  TList FBitmaps;
};
