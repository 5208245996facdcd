/*
 * Builds the demo form in its constructor: a status bar along the bottom and a main menu. The menu
 * has one top entry per menu style plus an IsMColor column, and each holds one entry per layout
 * option that its own TBmpMenus fills. Clicks on generated items are reported in the status bar.
 */
#include "StyleMenusForm.h"

#include <string>

namespace {

// Indexed by the style counter up to msBrushStyle; the next array is indexed by option values from
// sbNone to sbBmpStr.
const char* const StyleNames[] = {"msColor2", "msColor3", "msColor8", "msColor16", "msPenStyle", "msBrushStyle"};
const char* const OptionNames[] = {"sbNone", "sbBString", "sbBitmap", "sbBmpStr"};

}  // namespace

TStyleMenusForm::TStyleMenusForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("TBmpMenus: menu styles and layouts");
  Font()->SetName("ＭＳ Ｐゴシック");
  Font()->SetHeight(-12);
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(alBottom);
  StatusBar1->SetHeight(17);
  StatusBar1->SetSimplePanel(true);
  StatusBar1->SetSimpleText("Choose an entry");
  MainMenu1 = new TMainMenu(this);

  // A seventh column shows msColor16 with IsMColor.
  for (int style = 0; style <= msBrushStyle + 1; ++style) {
    // The pass one past msBrushStyle reuses msColor16 with IsMColor on.
    const bool mcolor = style > msBrushStyle;
    const TMenuStyle menuStyle = mcolor ? msColor16 : static_cast<TMenuStyle>(style);
    const std::string styleName = mcolor ? "IsMColor" : StyleNames[style];
    auto* top = new TMenuItem(this);
    top->SetName(styleName);
    top->SetCaption(styleName);
    MainMenu1->Items()->Add(top);
    for (int option = sbNone; option <= sbBmpStr; ++option) {
      auto* parent = new TMenuItem(this);
      // Joins style and option, as in "msColor8_sbBitmap", so no two parent entries share a name.
      parent->SetName(styleName + "_" + OptionNames[option]);
      parent->SetCaption(OptionNames[option]);
      top->Add(parent);
      auto* menus = new TBmpMenus(this);
      menus->Font()->Assign(Font());
      menus->SetStrBmpOpt(static_cast<TStrBmpOpt>(option));
      menus->SetMenuStyle(menuStyle);
      menus->SetStyleColor(mcNavy);
      menus->SetIsMColor(mcolor);
      menus->OnClick = [this](TObject* Sender) { StyleClick(Sender); };
      menus->SetParentMenuItem(parent);
    }
  }
  SetMenu(MainMenu1);
  SetClientWidth(640);
  SetClientHeight(240);
}

void TStyleMenusForm::StyleClick(TObject* Sender) {
  auto* item = static_cast<TMenuItem*>(Sender);
  StatusBar1->SetSimpleText("Tag = " + std::to_string(item->Tag) + "  (" + item->Name + ", " + item->Caption() + ")");
}
