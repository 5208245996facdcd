// TBmpMenu: the rebuild rules of a bitmap menu item, through the item's real menu entry; both
// bitmap menus with an item that another component owns.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>

#include "BmpMenu/BmpMenu.h"
#include "BmpMenu/BmpMenus.h"
#include "TestApplication.h"
#include "controls/Forms.h"
#include "graphics/QtBridge.h"

namespace {

class BmpMenuTest : public ::testing::Test {
 protected:
  TForm* form = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem *a = nullptr, *b = nullptr, *sub = nullptr, *checked = nullptr;

  void SetUp() override {
    InitializeTestApplication();
    form = new TForm(nullptr);
    menu = new TMainMenu(form);
    a = Item(menu->Items(), "&File");
    sub = Item(a, "New");
    checked = Item(a, "M&&ark");
    checked->SetChecked(true);
    b = Item(menu->Items(), "Sha&de");
    form->SetMenu(menu);
  }
  void TearDown() override { delete form; }

  TMenuItem* Item(TMenuItem* parent, const char* caption) {
    auto* i = new TMenuItem(form);
    i->SetCaption(caption);
    parent->Add(i);
    return i;
  }
  TBmpMenu* Make() {
    auto* m = new TBmpMenu(form);
    m->Font()->SetName("ＭＳ Ｐゴシック");
    m->Font()->SetHeight(-12);
    return m;
  }
  // The bitmap an entry shows, or nullptr when it shows text.
  static TBitmap* Shown(TMenuItem* item) { return TBitmap::FromHandle(item->FaceBitmap()); }
  static std::unique_ptr<TBitmap> Picture() {
    auto p = std::make_unique<TBitmap>();
    p->Canvas()->Brush()->SetColor(clLime);
    p->SetWidth(18);
    p->SetHeight(18);
    return p;
  }
};

TEST_F(BmpMenuTest, DefaultsAndADetachedComponentDoesNothing) {
  TBmpMenu* m = Make();
  EXPECT_EQ(m->MenuHeight(), 18);
  EXPECT_EQ(m->StrBmpOpt(), sbBString);
  EXPECT_FALSE(m->IsBCopy());
  EXPECT_EQ(m->Title(), "");
  // With a picture but no item (the main window's fifth component): no bitmap, no title.
  auto p = Picture();
  m->Picture()->SetGraphic(p.get());
  m->SetStrBmpOpt(sbBmpStr);
  m->SetTitle("x");
  EXPECT_EQ(m->ItemBitmap(), nullptr);
  EXPECT_EQ(Shown(a), nullptr);
  EXPECT_EQ(Shown(b), nullptr);
}

TEST_F(BmpMenuTest, TheTitleComesFromTheCaptionWithoutAmpersands) {
  TBmpMenu* m = Make();
  m->SetMenuItem(checked);
  EXPECT_EQ(m->Title(), "Mark");  // "&&" vanishes completely
  m->SetMenuItem(a);
  EXPECT_EQ(m->Title(), "File");
  ASSERT_NE(m->ItemBitmap(), nullptr);
  EXPECT_EQ(Shown(a), m->ItemBitmap());
  // Without a picture the face is the title alone, 4 wider than the text.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(m->Font());
  EXPECT_EQ(m->ItemBitmap()->Width(), measure.Canvas()->TextWidth(UIText("File")) + 4);
  EXPECT_EQ(m->ItemBitmap()->Height(), 18);
}

TEST_F(BmpMenuTest, AttachingAThenBThenNone) {
  TBmpMenu* m = Make();
  m->SetTitle("Early");
  m->SetMenuItem(a);
  EXPECT_EQ(m->Title(), "Early");  // a title set before stays for the first item
  EXPECT_NE(Shown(a), nullptr);
  m->SetMenuItem(b);
  // A shows its caption text again, exactly as stored; B shows its own caption as the title.
  EXPECT_EQ(Shown(a), nullptr);
  EXPECT_EQ(a->Action()->text(), QString("&File"));
  EXPECT_EQ(m->Title(), "Shade");
  EXPECT_EQ(Shown(b), m->ItemBitmap());
  m->SetMenuItem(nullptr);
  EXPECT_EQ(Shown(b), nullptr);
  EXPECT_EQ(m->Title(), "");
  EXPECT_EQ(m->ItemBitmap(), nullptr);
}

TEST_F(BmpMenuTest, NoneAndBackAndOnlyEffectiveChangesRebuild) {
  TBmpMenu* m = Make();
  auto p = Picture();
  m->Picture()->SetGraphic(p.get());
  m->SetStrBmpOpt(sbBmpStr);
  m->SetMenuItem(a);
  TMenuBmp* first = m->ItemBitmap();
  ASSERT_NE(first, nullptr);
  m->SetStrBmpOpt(sbBmpStr);  // equal: nothing
  EXPECT_EQ(m->ItemBitmap(), first);
  m->SetMenuHeight(30);  // stored only
  EXPECT_EQ(m->ItemBitmap(), first);
  EXPECT_EQ(first->Height(), 18);
  m->SetStrBmpOpt(sbNone);
  EXPECT_EQ(Shown(a), nullptr);
  EXPECT_EQ(m->ItemBitmap(), nullptr);
  m->SetStrBmpOpt(sbBitmap);
  ASSERT_NE(Shown(a), nullptr);
  EXPECT_EQ(Shown(a)->Height(), 30);  // the new height applies now
  EXPECT_EQ(Shown(a)->Width(), 30 + 4);  // picture alone, scaled to 30
  // Picture, font, title and IsBCopy changes rebuild.
  for (auto change : std::vector<std::function<void()>>{[&] { m->SetTitle("T"); }, [&] { m->SetIsBCopy(true); },
                                                        [&] { m->Font()->SetHeight(-16); },
                                                        [&] { m->Picture()->Bitmap()->Canvas()->SetPixels(0, 0, clRed); }}) {
    const HBITMAP before = a->FaceBitmap();
    change();
    EXPECT_NE(Shown(a), nullptr);
    EXPECT_NE(a->FaceBitmap(), before);  // a new bitmap (handles are never reused)
  }
  // An empty picture gives the title alone.
  m->Picture()->SetGraphic(nullptr);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(m->Font());
  EXPECT_EQ(Shown(a)->Width(), measure.Canvas()->TextWidth(UIText("T")) + 4);
}

TEST_F(BmpMenuTest, ACheckedItemKeepsItsMarkAndItsSubMenu) {
  TBmpMenu* m = Make();
  m->SetMenuItem(checked);
  EXPECT_NE(Shown(checked), nullptr);
  EXPECT_TRUE(checked->Checked());
  EXPECT_TRUE(checked->Action()->isChecked());
  TBmpMenu* top = Make();
  top->SetMenuItem(a);
  EXPECT_EQ(a->Action()->menu()->actions().size(), 2);
}

TEST_F(BmpMenuTest, DestroyingTheItemDetachesSilently) {
  TBmpMenu* m = Make();
  m->SetMenuItem(b);
  delete b;
  EXPECT_EQ(m->MenuItem(), nullptr);
  EXPECT_EQ(m->Title(), "");
  EXPECT_EQ(m->ItemBitmap(), nullptr);
  m->SetTitle("again");  // nothing to rebuild
  EXPECT_EQ(m->ItemBitmap(), nullptr);
}

TEST_F(BmpMenuTest, DestroyingTheComponentLeavesItsItemShowingTheCaption) {
  TBmpMenu* m = Make();
  m->SetMenuItem(b);
  const HBITMAP face = b->FaceBitmap();
  ASSERT_NE(TBitmap::FromHandle(face), nullptr);
  delete m;
  EXPECT_EQ(TBitmap::FromHandle(face), nullptr);
  EXPECT_EQ(b->FaceBitmap(), 0u);
  EXPECT_EQ(b->Action()->text(), QString("Sha&de"));
}

TEST_F(BmpMenuTest, AnItemOfAnotherOwnerIsForgottenOrGivenBackItsCaptionWhicheverGoesFirst) {
  struct Case {
    bool styleMenu;  // a TBmpMenus filling the item, else a TBmpMenu facing it
    bool itemFirst;
  } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.styleMenu ? "TBmpMenus, " : "TBmpMenu, ")
                                    << (c.itemFirst ? "item destroyed first" : "component destroyed first"));
    // A menu item held by some other component than the form that holds the bitmap menu.
    auto* library = new TComponent(nullptr);
    auto* item = new TMenuItem(library);
    item->Name = "Other1";
    item->SetCaption("O&ther");
    menu->Items()->Add(item);
    TBmpMenu* face = nullptr;
    TBmpMenus* styles = nullptr;
    if (c.styleMenu) {
      styles = new TBmpMenus(form);
      styles->SetMenuStyle(msColor3);
      styles->SetParentMenuItem(item);
      ASSERT_EQ(item->Count(), 3);
      ASSERT_NE(Shown(item->Items(0)), nullptr);
    } else {
      face = Make();
      face->SetMenuItem(item);
      ASSERT_NE(Shown(item), nullptr);
    }
    TCustomBmpMenu* component = face ? static_cast<TCustomBmpMenu*>(face) : styles;

    if (c.itemFirst) {
      delete library;
      // Detached as when the item shares the component's owner; changes rebuild nothing.
      if (face) {
        EXPECT_EQ(face->MenuItem(), nullptr);
        EXPECT_EQ(face->Title(), "");
        EXPECT_EQ(face->ItemBitmap(), nullptr);
        face->SetTitle("again");
        EXPECT_EQ(face->ItemBitmap(), nullptr);
      } else {
        EXPECT_EQ(styles->ParentMenuItem(), nullptr);
        EXPECT_EQ(styles->Bitmaps()->Count(), 0);
        styles->SetMenuStyle(msColor2);
        EXPECT_EQ(styles->Bitmaps()->Count(), 0);
      }
      component->SetStrBmpOpt(sbBitmap);
      EXPECT_EQ(menu->Items()->Count(), 2);
      delete component;
    } else {
      delete component;
      // The entries that live on show their captions, not the freed bitmaps.
      if (c.styleMenu) {
        ASSERT_EQ(item->Count(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(item->Items(i)->FaceBitmap(), 0u) << i;
      } else {
        EXPECT_EQ(item->FaceBitmap(), 0u);
        EXPECT_EQ(item->Action()->text(), QString("O&ther"));
      }
      delete library;
      EXPECT_EQ(menu->Items()->Count(), 2);
    }
  }
}

}  // namespace
