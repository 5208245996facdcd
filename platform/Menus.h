#pragma once
// Menus: TMenuItem trees, the main menu of a form, and shortcut keys.
#include <memory>
#include <vector>

#include "Classes.h"
#include "VirtualKeys.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// A shortcut: a virtual-key code in the low byte plus scShift/scCtrl/scAlt.
using TShortCut = Word;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(Word Key, TShiftState Shift);
// "Ctrl+N" and the like; empty for scNone.
String ShortCutToText(TShortCut ShortCut);

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // The default entry of its sub-menu, shown in bold.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // A caption of "-" makes the item a separator line.
  bool IsLine() const { return FCaption == "-"; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems.at(Index); }
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);

  // Fires OnClick. A menu-bar entry with a sub-menu is clicked when its sub-menu opens.
  virtual void Click();
  TNotifyEvent OnClick;

  // Platform-internal.
  QAction* Action() const { return FAction; }
  void AttachTo(QWidget* Container);  // the menu bar for the root item of a main menu

 private:
  void UpdateAction();
  QWidget* Container();
  String FCaption;
  TShortCut FShortCut = scNone;
  bool FChecked = false;
  bool FVisible = true;
  bool FEnabled = true;
  bool FDefault = false;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
  QAction* FAction = nullptr;
  QMenu* FSubMenu = nullptr;
  QWidget* FContainer = nullptr;  // set for a root item: where its children's actions go
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems.get(); }
  // Looks for the shortcut over the tree in menu order, an entry before its sub-entries,
  // and clicks the first enabled entry that holds it. True when one was clicked.
  bool IsShortCut(Word Key, TShiftState Shift);
  // The first entry, in menu order, that holds the shortcut.
  TMenuItem* FindItem(TShortCut ShortCut) const;

 protected:
  std::unique_ptr<TMenuItem> FItems;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;
  // Platform-internal: the menu bar that a form shows for this menu.
  QMenuBar* MenuBar() const;

 private:
  struct Bar;
  std::unique_ptr<Bar> FBar;
};
