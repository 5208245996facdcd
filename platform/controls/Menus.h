#pragma once
// Menus: TMenuItem trees and the main menu of a form.
#include <memory>
#include <optional>
#include <vector>

#include "controls/ShortCuts.h"
#include "graphics/Graphic.h"
#include "rtl/Classes.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TMenuItem;

// A menu as the system knows it: the entries of an item's sub-menu (for the root item of a
// main menu, the menu bar). Entries that are not visible are not in it.
using HMENU = TMenuItem*;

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

  // The entry's command identifier, unique among the living items.
  Word Command() const { return FCommand; }
  // The menu of the item's sub-entries.
  HMENU Handle() { return this; }
  // Device pixels per pixel where the entry shows: the ratio of the screen its menu bar is on,
  // or, for an entry of no bar, of the finest screen.
  double PixelRatio() const;

  // Platform-internal.
  QAction* Action() const { return FAction; }
  void AttachTo(QWidget* Container);  // the menu bar for the root item of a main menu
  // What the entry shows instead of its caption: a bitmap (0: none) or a text; see ModifyMenuA.
  void SetFace(HBITMAP Bitmap, const std::optional<String>& Text);
  HBITMAP FaceBitmap() const { return FFaceBitmap; }

 private:
  void UpdateAction();
  QWidget* Container();
  Word FCommand = 0;
  HBITMAP FFaceBitmap = 0;
  // The action's icon is its bitmap (a bar entry's).
  bool FFaceIcon = false;
  std::optional<String> FFaceText;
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
