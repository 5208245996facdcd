/*
 * Keeps one TMenuBmp for the attached item and switches the item's entry between that bitmap and
 * its caption text. Each change of the title, IsBCopy or the picture calls UpdateMenu, which drops
 * the old bitmap, paints a new one through TMenuBmp::Setup and hands it to ApplyToItem. AttachItem
 * first gives the previous item its caption back.
 */
#include "BmpMenu/BmpMenu.h"

#include <algorithm>

#include "BmpMenu/MenuItemFace.h"

TBmpMenu::TBmpMenu(TComponent* AOwner) : TCustomBmpMenu(AOwner), FPicture(std::make_unique<TPicture>()) {
  FPicture->OnChange = [this](TObject*) { UpdateMenu(); };
}

TBmpMenu::~TBmpMenu() {
  // Cleared first, so no change notice from the picture reaches UpdateMenu while the component is
  // being torn down.
  FPicture->OnChange = nullptr;
  // The entry must not go on showing a freed bitmap, unless the menu goes too.
  if (FItem && FItemBitmap && !MenuGoing()) {
    FItemBitmap.reset();
    ApplyToItem(false);
  }
  FItemBitmap.reset();
}

void TBmpMenu::SetTitle(const String& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  UpdateMenu();
}

void TBmpMenu::SetIsBCopy(bool Value) {
  if (Value == FIsBCopy) return;
  FIsBCopy = Value;
  UpdateMenu();
}

void TBmpMenu::ReleaseBitmaps() {
  FItemBitmap.reset();
  // With no item left, a title taken from the former item's caption goes too.
  if (!FItem) FTitle.clear();
}

void TBmpMenu::UpdateMenu() {
  if (!FItem) return;
  ReleaseBitmaps();
  if (FTitle.empty() && !FItem->Caption().empty()) {
    FTitle = FItem->Caption();
    // Accelerator marks are dropped, so the caption "&File" gives the title "File".
    FTitle.erase(std::remove(FTitle.begin(), FTitle.end(), '&'), FTitle.end());
  }
  if (StrBmpOpt() == sbNone) {
    ApplyToItem(false);
    return;
  }
  TGraphic* graphic = FPicture->Graphic();
  // Without a non-empty picture the layout falls back to text only.
  const TStrBmpOpt option = !graphic || graphic->Empty() || StrBmpOpt() == sbBString ? sbBString : StrBmpOpt();
  FItemBitmap = std::make_unique<TMenuBmp>();
  FItemBitmap->IsBCopy = FIsBCopy;
  FItemBitmap->Setup(FTitle, 0, MenuHeight(), graphic, mcBlack, bsSolid, psClear, option, this);
  ApplyToItem(true);
}

void TBmpMenu::ApplyToItem(bool UseBitmap) {
  TMenuItem* item = FItem;
  if (!item || !item->Parent()) return;
  HMENU menu = item->Parent()->Handle();
  if (UseBitmap)
    SetMenuItemBitmap(menu, item->Command(), false, FItemBitmap ? FItemBitmap->Handle() : 0);
  else
    SetMenuItemText(menu, item->Command(), false, item->Caption());
  // Setting Checked off and on again applies the check state once more to the entry that was just
  // replaced.
  if (item->Checked()) {
    item->SetChecked(false);
    item->SetChecked(true);
  }
  RedrawMenuBar(item->Parent()->Owner());
}

void TBmpMenu::AttachItem(TMenuItem* Value) {
  if (Value == FItem) return;
  if (FItem) {
    ReleaseBitmaps();
    FTitle.clear();
    ApplyToItem(false);
  }
  SetItem(Value);
  UpdateMenu();
}
