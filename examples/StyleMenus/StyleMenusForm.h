#pragma once
// A form that shows what TBmpMenus generates: one bar entry per menu style, under it one
// entry per layout option, each filled by its own TBmpMenus. The status bar shows the Tag of
// the entry chosen.
#include "BmpMenu/BmpMenus.h"
#include "controls/Forms.h"
#include "controls/StatusBar.h"

class TStyleMenusForm : public TForm {
 public:
  explicit TStyleMenusForm(TComponent* AOwner);

  TMainMenu* MainMenu1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;

  // Every generated entry calls this; Sender is the entry, its Tag the colour or style.
  void StyleClick(TObject* Sender);
};
