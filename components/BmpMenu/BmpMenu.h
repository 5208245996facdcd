#pragma once
// TBmpMenu: gives one menu item a bitmap face, a small picture followed by a title. The item
// keeps its command, sub-menu, check mark and click handling; only what the menu shows changes.
#include <memory>

#include "BmpMenu/CustomBmpMenu.h"
#include "BmpMenu/MenuBmp.h"
#include "graphics/Picture.h"

class TBmpMenu : public TCustomBmpMenu {
 public:
  explicit TBmpMenu(TComponent* AOwner);
  // Frees the bitmap; an item that lives on shows its caption text again.
  ~TBmpMenu() override;

  // Shown after the picture; when empty at a rebuild it is taken from the item's caption.
  String Title() const { return FTitle; }
  void SetTitle(const String& Value);
  // The picture's bottom-left colour shows as the menu colour.
  bool IsBCopy() const { return FIsBCopy; }
  void SetIsBCopy(bool Value);
  TPicture* Picture() const { return FPicture.get(); }
  // A copy of Value; its change notice rebuilds.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TMenuItem* MenuItem() const { return FItem; }
  void SetMenuItem(TMenuItem* Value) { AttachItem(Value); }
  // The bitmap the menu shows for the item; owned.
  TMenuBmp* ItemBitmap() const { return FItemBitmap.get(); }

  void ReleaseBitmaps() override;
  void UpdateMenu() override;
  void AttachItem(TMenuItem* Value) override;
  // Shows ItemBitmap (UseBitmap) or the caption text in the item's entry.
  void ApplyToItem(bool UseBitmap);

 private:
  String FTitle;
  bool FIsBCopy = false;
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TMenuBmp> FItemBitmap;
};
