#pragma once
// TCustomBmpMenu: the common base of TBmpMenu and TBmpMenus. It holds the font, the minimum
// height and the layout option, rebuilds when its font changes, and forgets its menu item
// when that item is destroyed, whoever owns it.
#include <memory>

#include "BmpMenu/BmpStr.h"
#include "controls/Menus.h"

class TList;

class TCustomBmpMenu : public TComponent {
 public:
  explicit TCustomBmpMenu(TComponent* AOwner);
  ~TCustomBmpMenu() override;

  TFont* Font() const { return FFont.get(); }
  // A copy of Value, then a rebuild.
  void SetFont(TFont* Value);
  // The bitmaps' minimum height in pixels (0: none); applies from the next rebuild.
  Word MenuHeight() const { return FMenuHeight; }
  void SetMenuHeight(Word Value) { FMenuHeight = Value; }
  TStrBmpOpt StrBmpOpt() const { return FStrBmpOpt; }
  void SetStrBmpOpt(TStrBmpOpt Value);

  // Device pixels per pixel where the attached item shows (the finest screen's without one):
  // the bitmaps are painted at that resolution.
  double PixelRatio() const;

  // While set, changes of Font start no rebuild.
  bool FontLock = false;

  // Frees the bitmaps the component made.
  virtual void ReleaseBitmaps() = 0;
  // Makes the bitmaps anew from the current settings and shows them in the menu.
  virtual void UpdateMenu() = 0;
  // Writes the menu item the component serves (or none).
  virtual void AttachItem(TMenuItem* Value) = 0;
  // The list of the bitmaps the component keeps (a TBmpMenus' Bitmaps), or none: a TMenuBmp
  // enters it when it is set up and leaves it when it is destroyed.
  virtual TList* BitmapList() { return nullptr; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void FontChanged(TObject* Sender);
  // Redraws the menu bar of the owning form when Menu is that form's main menu.
  void RedrawMenuBar(TComponent* Menu);
  bool Designing() const { return ComponentState & csDesigning; }
  // Whether the attached item, or the menu that holds it, is being destroyed: then nothing of
  // the menu needs to be shown again.
  bool MenuGoing() const;
  // Writes the attached item, asking to hear of its destruction whoever owns it.
  void SetItem(TMenuItem* Value);

  TMenuItem* FItem = nullptr;  // the attached item, not owned

 private:
  std::unique_ptr<TFont> FFont;
  Word FMenuHeight = 18;
  TStrBmpOpt FStrBmpOpt = sbBString;
};
