/*
 * Rebuilds the sub-items of the attached menu item from MenuStyle. The old items and their bitmaps
 * are deleted, then one numbered item is made per colour, pen style or brush style, and for each a
 * TMenuBmp is painted and entered into FBitmaps through Setup. Once all the items are added,
 * ApplyBitmaps puts bitmap i on the entry at position i, and RedrawMenuBar refreshes the form's
 * bar.
 */
#include "BmpMenu/BmpMenus.h"

#include <cstdio>

#include "BmpMenu/MenuItemFace.h"
#include "controls/Forms.h"

// While false, the next AttachItem of any TBmpMenus takes its item without clearing the previous
// item's sub-items.
bool ParentAssignedOnce = false;

namespace {

const char* const PenStyleNames[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};
const char* const BrushStyleNames[] = {"Solid",     "Clear",     "Horizontal", "Vertical",
                                       "FDiagonal", "BDiagonal", "Cross",      "DiagCross"};

// The colours of each style as TMColor indices; msColor16 and every other style get all sixteen.
const std::vector<TMColor>& ColorSet(TMenuStyle Style) {
  static const std::vector<TMColor> two{mcBlack, mcWhite};
  static const std::vector<TMColor> three{mcRed, mcGreen, mcBlue};
  static const std::vector<TMColor> eight{mcBlack, mcRed, mcLime, mcYellow, mcBlue, mcFuchsia, mcAqua, mcWhite};
  static const std::vector<TMColor> sixteen{mcBlack, mcMaroon, mcGreen, mcOlive, mcNavy,    mcPurple, mcTeal, mcGray,
                                            mcSilver, mcRed,   mcLime,  mcYellow, mcBlue, mcFuchsia, mcAqua, mcWhite};
  switch (Style) {
    case msColor2: return two;
    case msColor3: return three;
    case msColor8: return eight;
    default: return sixteen;
  }
}

// True for msColor2 through msColor16, which come first in TMenuStyle.
bool IsColorStyle(TMenuStyle Style) { return Style <= msColor16; }

}  // namespace

TBmpMenus::TBmpMenus(TComponent* AOwner) : TCustomBmpMenu(AOwner) {}

TBmpMenus::~TBmpMenus() {
  // Generated items that outlive the component show their captions, not freed bitmaps.
  if (FItem && FBitmaps.Count() > 0 && !MenuGoing()) {
    ReleaseBitmaps();
    for (int i = 0; i < FItem->Count(); ++i)
      SetMenuItemText(FItem->Handle(), FItem->Items(i)->Command(), false, FItem->Items(i)->Caption());
    RedrawMenuBar(FItem->Owner());
  }
  ReleaseBitmaps();
}

void TBmpMenus::SetIsMColor(bool Value) {
  if (Value == FIsMColor) return;
  FIsMColor = Value;
  if (IsColorStyle(FMenuStyle)) UpdateMenu();
}

void TBmpMenus::SetBoxWidth(Word Value) {
  if (Value == FBoxWidth) return;
  FBoxWidth = Value;
  UpdateMenu();
}

void TBmpMenus::SetMenuStyle(TMenuStyle Value) {
  if (Value == FMenuStyle) return;
  FMenuStyle = Value;
  UpdateMenu();
}

void TBmpMenus::SetStyleColor(TMColor Value) {
  if (Value == FStyleColor) return;
  FStyleColor = Value;
  UpdateMenu();
}

void TBmpMenus::ReleaseBitmaps() {
  // Each bitmap leaves the list as it is freed.
  while (FBitmaps.Count() > 0) delete static_cast<TMenuBmp*>(FBitmaps.Last());
}

void TBmpMenus::UpdateMenu() {
  if (!FItem || Designing()) return;
  ClearItems();
  if (IsColorStyle(FMenuStyle))
    AddColorItems(ColorSet(FMenuStyle));
  else if (FMenuStyle == msPenStyle)
    AddPenStyleItems();
  else
    AddBrushStyleItems();
  RedrawMenuBar(FItem->Owner());
}

void TBmpMenus::ClearItems() {
  if (!FItem || FItem->Count() == 0 || Designing()) return;
  ReleaseBitmaps();
  // Deleting from the end keeps the indices still to be visited valid.
  for (int i = FItem->Count() - 1; i >= 0; --i) delete FItem->Items(i);
}

TMenuItem* TBmpMenus::NewItem(int Number) {
  auto* item = new TMenuItem(FItem->Owner());
  item->Tag = Number;
  return item;
}

void TBmpMenus::AddColorItems(const std::vector<TMColor>& Colors) {
  for (TMColor c : Colors) {
    TMenuItem* item = NewItem(c);
    const String text = MColorNames[c];
    if (FIsMColor) {
      // Each name in its own colour, without a rebuild for the font's changes; put back
      // even when the item cannot be named.
      struct Restore {
        TCustomBmpMenu* Menu;
        TColor Color;
        ~Restore() {
          Menu->Font()->SetColor(Color);
          Menu->FontLock = false;
        }
      } restore{this, Font()->Color()};
      // FontLock keeps these colour changes from starting a rebuild through FontChanged in the
      // middle of this one.
      FontLock = true;
      Font()->SetColor(MColors[c]);
      if (Font()->Color() == clSilver) Font()->SetColor(clGray);
      AddItem(item, text, c, c, bsSolid, psClear);
    } else {
      AddItem(item, text, c, c, bsSolid, psClear);
    }
  }
  ApplyBitmaps();
}

void TBmpMenus::AddPenStyleItems() {
  for (int i = psSolid; i <= psInsideFrame; ++i)
    AddItem(NewItem(i), PenStyleNames[i], i, FStyleColor, bsClear, static_cast<TPenStyle>(i));
  ApplyBitmaps();
}

void TBmpMenus::AddBrushStyleItems() {
  for (int i = bsSolid; i <= bsDiagCross; ++i)
    AddItem(NewItem(i), BrushStyleNames[i], i, FStyleColor, static_cast<TBrushStyle>(i), psClear);
  ApplyBitmaps();
}

void TBmpMenus::AddItem(TMenuItem* Item, const String& Text, int Number, TMColor ColorIndex, TBrushStyle BrushStyle,
                        TPenStyle PenStyle) {
  try {
    Item->SetName(FItem->Name + "_" + std::to_string(Number));
  } catch (...) {
    // The rebuild stops here; the item that could not be named is not left behind unseen.
    delete Item;
    throw;
  }
  char caption[8];
  // A hex digit serves as accelerator: number 10 gives "&A.", so the sixteen colours get 0 to F.
  std::snprintf(caption, sizeof caption, "&%X.", Number);
  Item->SetCaption(caption + Text);
  // The bitmap is not kept here: Setup enters it into FBitmaps, which owns it from then on.
  if (StrBmpOpt() != sbNone) {
    auto* bitmap = new TMenuBmp();
    bitmap->Setup(Text, FBoxWidth, MenuHeight(), nullptr, ColorIndex, BrushStyle, PenStyle, StrBmpOpt(), this);
  }
  Item->OnClick = OnClick;
  FItem->Add(Item);
}

void TBmpMenus::ApplyBitmaps() {
  if (StrBmpOpt() == sbNone) return;
  // Bitmaps and items were made in the same order after ClearItems, so position i in the sub-menu
  // is the item of bitmap i.
  for (int i = 0; i < FBitmaps.Count(); ++i)
    SetMenuItemBitmap(FItem->Handle(), static_cast<UINT>(i), true, static_cast<TMenuBmp*>(FBitmaps.Items(i))->Handle());
}

void TBmpMenus::AttachItem(TMenuItem* Value) {
  if (Value == FItem) return;
  // The first assignment in the process keeps the sub-items the old item has; later assignments
  // clear them.
  if (!ParentAssignedOnce) {
    ParentAssignedOnce = true;
  } else {
    // At design time, taking an item that already has sub-items first asks for a yes/no answer; No
    // leaves the component as it was.
    if (Value && Value->Count() > 0 && Designing()) {
      const String question = String("既にｻﾌﾞﾒﾆｭｰが有ります！") + '\r' + "実行時に削除されてしまい" + '\r' +
                              "ますが宜しいですか？";
      if (Application->MessageBox(question, "確認", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    // This runs on the previous item, before SetItem replaces it.
    ClearItems();
  }
  SetItem(Value);
  UpdateMenu();
}
