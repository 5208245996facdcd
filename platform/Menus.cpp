/*
 * Builds menus on Qt. Each item owns a QAction that mirrors its caption, shortcut text, check,
 * visibility, enabled state and bold default. An item gets a QMenu as its sub-menu on its first
 * child, unless it was attached to a widget, as the main menu's root is to its menu bar; then its
 * children's actions go straight there. Shortcuts are matched over the item tree, and Qt only
 * shows them as text.
 */
#include "Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>

#include "EventGuard.h"
#include "QtBridge.h"

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // Only the low byte of Key is kept, so the modifier bits cannot collide with it: Ctrl+N is 0x4E
  // | 0x4000 = 0x404E.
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
  // Letters and digits print as themselves, the 24 function keys as F1 to F24, any other key as
  // "#" and its code; 'S' with scShift and scCtrl reads "Shift+Ctrl+S".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    text += static_cast<char>(key);
  else if (key >= VK_F1 && key < VK_F1 + 24)
    text += "F" + std::to_string(key - VK_F1 + 1);
  else
    text += "#" + std::to_string(key);
  return text;
}

// ---- TMenuItem -------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FAction(new QAction()) {
  QObject::connect(FAction, &QAction::triggered, [this] {
    // Qt toggles a checkable action itself; the check mark is ours to set.
    FAction->setChecked(FChecked);
    Guarded([this] { Click(); });
  });
  UpdateAction();
}

// Leaves the parent first so its list keeps no dangling pointer; children are only orphaned here,
// not deleted.
TMenuItem::~TMenuItem() {
  if (FParent) FParent->Remove(this);
  for (TMenuItem* child : FItems) child->FParent = nullptr;
  FItems.clear();
  delete FAction;
  delete FSubMenu;
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  UpdateAction();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  UpdateAction();
}

void TMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  UpdateAction();
}

void TMenuItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  UpdateAction();
}

void TMenuItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateAction();
}

void TMenuItem::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  UpdateAction();
}

void TMenuItem::UpdateAction() {
  // The shortcut is only shown: the form matches shortcut keys over the menu tree itself,
  // so Qt must not take them first.
  QString text = ToQString(FCaption);
  // A menu-bar entry shows its caption only.
  const bool onBar = FParent && FParent->FContainer;
  // The shortcut goes after a tab, which Qt shows right-aligned in the menu.
  if (FShortCut != scNone && !onBar) text += QLatin1Char('\t') + ToQString(ShortCutToText(FShortCut));
  // A separator is a bare line: the style would draw its "-" caption beside it.
  if (IsLine()) text.clear();
  FAction->setText(text);
  FAction->setSeparator(IsLine());
  // Checkable only while checked, so an unchecked item shows no check box.
  FAction->setCheckable(FChecked);
  FAction->setChecked(FChecked);
  FAction->setVisible(FVisible);
  FAction->setEnabled(FEnabled);
  // Only bold changes; the rest of the action's font is kept.
  QFont f = FAction->font();
  f.setBold(FDefault);
  FAction->setFont(f);
  if (FSubMenu) FSubMenu->setTitle(ToQString(FCaption));
}

int TMenuItem::MenuIndex() const {
  if (!FParent) return -1;
  auto& v = FParent->FItems;
  // Gives -1 without a parent; otherwise the item's position in its parent's list.
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

// A root attached to a bar gives the bar. Any other item creates its sub-menu on first need and
// hangs it on its own action. It fires Click just before the sub-menu opens, so handlers can
// update entries before they show.
QWidget* TMenuItem::Container() {
  if (FContainer) return FContainer;
  if (!FSubMenu) {
    FSubMenu = new QMenu();
    FSubMenu->setTitle(ToQString(FCaption));
    QObject::connect(FSubMenu, &QMenu::aboutToShow, [this] { Guarded([this] { Click(); }); });
    FAction->setMenu(FSubMenu);
  }
  return FSubMenu;
}

void TMenuItem::AttachTo(QWidget* Target) {
  FContainer = Target;
  // Only children already present are added here; later ones go through Insert, which finds
  // FContainer.
  for (TMenuItem* child : FItems) Target->addAction(child->FAction);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->FParent) Item->FParent->Remove(Item);
  // Out-of-range indexes are clamped: Insert(-1, x) puts x first and any index past the end
  // appends.
  Index = std::clamp(Index, 0, Count());
  // Called before FItems is read because it may create the sub-menu that receives the action.
  QWidget* target = Container();
  QAction* before = Index < Count() ? FItems[Index]->FAction : nullptr;
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // Refreshed after FParent is set, so a child of a menu-bar root loses its shortcut text.
  Item->UpdateAction();
  if (target) target->insertAction(before, Item->FAction);
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  // Refreshed after FParent is cleared, so the shortcut text comes back.
  Item->UpdateAction();
  if (QWidget* target = FContainer ? FContainer : FSubMenu) target->removeAction(Item->FAction);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

// ---- TMenu / TMainMenu -----------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

TMenu::~TMenu() = default;

namespace {
// Depth-first: an entry before its own sub-entries, and those before the next sibling; a disabled
// entry is passed over but its sub-entries are still searched.
TMenuItem* FindIn(TMenuItem* Item, TShortCut sc) {
  for (int i = 0; i < Item->Count(); ++i) {
    TMenuItem* child = Item->Items(i);
    if (child->ShortCut() == sc && child->Enabled()) return child;
    if (TMenuItem* found = FindIn(child, sc)) return found;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItem(TShortCut ShortCut) const {
  if (ShortCut == scNone) return nullptr;
  return FindIn(FItems.get(), ShortCut);
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TMenuItem* item = FindItem(::ShortCut(Key, Shift));
  if (!item) return false;
  item->Click();
  return true;
}

struct TMainMenu::Bar {
  QPointer<QMenuBar> Widget;  // a form adopts it into its window
};

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), FBar(std::make_unique<Bar>()) {
  // setNativeMenuBar(false) keeps the bar a widget inside the window, not a desktop-wide menu.
  FBar->Widget = new QMenuBar();
  FBar->Widget->setNativeMenuBar(false);
  // The root item's children go straight onto the bar.
  FItems->AttachTo(FBar->Widget.data());
}

TMainMenu::~TMainMenu() {
  // Items go first so their actions leave the bar before it is destroyed.
  FItems.reset();
  // QPointer gives null when the window that adopted the bar has already destroyed it, and
  // deleting null does nothing.
  delete FBar->Widget.data();
}

QMenuBar* TMainMenu::MenuBar() const { return FBar->Widget.data(); }
