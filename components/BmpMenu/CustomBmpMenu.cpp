/*
 * Shared plumbing of the bitmap menus. Font changes reach UpdateMenu through FontChanged, SetItem
 * registers for the item's free notice so that Notification can drop FItem and the bitmaps, and
 * MenuGoing and RedrawMenuBar decide whether and how the menu is shown again.
 */
#include "BmpMenu/CustomBmpMenu.h"

#include "controls/Forms.h"
#include "controls/MenuApi.h"

TCustomBmpMenu::TCustomBmpMenu(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TCustomBmpMenu::~TCustomBmpMenu() { FFont->OnChange = nullptr; }

void TCustomBmpMenu::SetFont(TFont* Value) {
  FFont->Assign(Value);
  UpdateMenu();
}

void TCustomBmpMenu::SetStrBmpOpt(TStrBmpOpt Value) {
  if (Value == FStrBmpOpt) return;
  FStrBmpOpt = Value;
  UpdateMenu();
}

void TCustomBmpMenu::FontChanged(TObject*) {
  // With sbNone no bitmap uses the font, and FontLock covers font changes made during a rebuild.
  if (!FontLock && FStrBmpOpt != sbNone) UpdateMenu();
}

void TCustomBmpMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FItem) {
    // FItem is cleared first, so ReleaseBitmaps sees no item.
    FItem = nullptr;
    ReleaseBitmaps();
  }
}

double TCustomBmpMenu::PixelRatio() const { return FItem ? FItem->PixelRatio() : Screen->PixelRatio(); }

bool TCustomBmpMenu::MenuGoing() const {
  for (const TMenuItem* item = FItem; item; item = item->Parent())
    if (item->ComponentState & csDestroying) return true;
  return false;
}

void TCustomBmpMenu::SetItem(TMenuItem* Value) {
  // The old item stops notifying before the new one is registered.
  if (FItem) FItem->RemoveFreeNotification(this);
  FItem = Value;
  if (FItem) FItem->FreeNotification(this);
}

void TCustomBmpMenu::RedrawMenuBar(TComponent* Menu) {
  auto* mainMenu = dynamic_cast<TMainMenu*>(Menu);
  auto* form = dynamic_cast<TForm*>(Owner());
  if (mainMenu && form && form->Menu() == mainMenu) DrawMenuBar(form->Handle());
}
