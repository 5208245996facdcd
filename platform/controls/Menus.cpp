#include "controls/Menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>

#include "controls/EventGuard.h"
#include "controls/MenuBarWidget.h"
#include "controls/MenuCommands.h"
#include "controls/MenuFaceStyle.h"
#include "controls/PopupMenuWidget.h"
#include "graphics/QtBridge.h"

// ---- TMenuItem -------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand()), FAction(new QAction()) {
  QObject::connect(FAction, &QAction::triggered, [this] {
    // Qt toggles a checkable action itself; the check mark is ours to set.
    FAction->setChecked(FChecked);
    Guarded([this] { Click(); });
  });
  UpdateAction();
}

TMenuItem::~TMenuItem() {
  if (FParent) FParent->Remove(this);
  for (TMenuItem* child : FItems) child->FParent = nullptr;
  FItems.clear();
  delete FAction;
  delete FSubMenu;
  ReleaseCommand(FCommand);
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption && !FFaceText) return;
  FCaption = Value;
  FFaceText.reset();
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
  QString text = ToQString(FFaceText.value_or(FCaption));
  // A bitmap entry has no mnemonic; its text only stands in once the bitmap is gone.
  if (FFaceBitmap) text = ToQString(FCaption).replace(QLatin1Char('&'), QStringLiteral("&&"));
  // A menu-bar entry shows its caption only.
  const bool onBar = FParent && FParent->FContainer;
  if (FShortCut != scNone && !onBar) text += QLatin1Char('\t') + ToQString(ShortCutToText(FShortCut));
  // A separator is a bare line: the style would draw its "-" caption beside it.
  if (IsLine()) text.clear();
  FAction->setText(text);
  FAction->setSeparator(IsLine());
  FAction->setCheckable(FChecked);
  FAction->setChecked(FChecked);
  FAction->setVisible(FVisible);
  FAction->setEnabled(FEnabled);
  QFont f = FAction->font();
  f.setBold(FDefault);
  FAction->setFont(f);
  FAction->setData(QVariant::fromValue<qulonglong>(FFaceBitmap));
  if (const bool faceIcon = FFaceBitmap && onBar; faceIcon != FFaceIcon) {
    FFaceIcon = faceIcon;
    FAction->setIcon(faceIcon ? TMenuFaceStyle::FaceIcon(FAction) : QIcon());
  }
  if (FSubMenu) FSubMenu->setTitle(ToQString(FCaption));
}

void TMenuItem::SetFace(HBITMAP Bitmap, const std::optional<String>& Text) {
  FFaceBitmap = Bitmap;
  FFaceText = Bitmap ? std::nullopt : Text;
  UpdateAction();
}

int TMenuItem::MenuIndex() const {
  if (!FParent) return -1;
  auto& v = FParent->FItems;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

QWidget* TMenuItem::Container() {
  if (FContainer) return FContainer;
  if (!FSubMenu) {
    FSubMenu = new TPopupMenuWidget();
    FSubMenu->setTitle(ToQString(FCaption));
    QObject::connect(FSubMenu, &QMenu::aboutToShow, [this] { Guarded([this] { Click(); }); });
    FAction->setMenu(FSubMenu);
  }
  return FSubMenu;
}

double TMenuItem::PixelRatio() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  if (root->FContainer) return root->FContainer->devicePixelRatioF();
  return qApp->devicePixelRatio();
}

void TMenuItem::AttachTo(QWidget* Target) {
  FContainer = Target;
  for (TMenuItem* child : FItems) Target->addAction(child->FAction);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->FParent) Item->FParent->Remove(Item);
  Index = std::clamp(Index, 0, Count());
  QWidget* target = Container();
  QAction* before = Index < Count() ? FItems[Index]->FAction : nullptr;
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Item->UpdateAction();
  if (target) target->insertAction(before, Item->FAction);
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  Item->UpdateAction();
  if (QWidget* target = FContainer ? FContainer : FSubMenu) target->removeAction(Item->FAction);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

// ---- TMenu / TMainMenu -----------------------------------------------------------------

// The root item belongs to the menu, so a top-level entry's parent tells which menu it is in.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(this)) {}

TMenu::~TMenu() = default;

namespace {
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
  FBar->Widget = new TMenuBarWidget();
  FBar->Widget->setNativeMenuBar(false);
  FItems->AttachTo(FBar->Widget.data());
}

TMainMenu::~TMainMenu() {
  // Items go first so their actions leave the bar before it is destroyed.
  FItems.reset();
  delete FBar->Widget.data();
}

QMenuBar* TMainMenu::MenuBar() const { return FBar->Widget.data(); }
