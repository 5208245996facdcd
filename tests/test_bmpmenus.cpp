// TBmpMenus: the generated colour, pen-style and brush-style entries and their rebuilds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "BmpMenu/BmpMenus.h"
#include "TestApplication.h"
#include "controls/Forms.h"
#include "graphics/QtBridge.h"

namespace {

// Each test gets a new form whose main menu holds one item, named "Colour1", that serves as the
// parent, plus a TBmpMenus created with the form as its owner. The handler installed in SetUp logs
// the Tag of every clicked entry into chosen.
class BmpMenusTest : public ::testing::Test {
 protected:
  TForm* form = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem* parent = nullptr;
  TBmpMenus* menus = nullptr;
  // Tags of the clicked entries, in click order.
  std::vector<std::intptr_t> chosen;

  void SetUp() override {
    InitializeTestApplication();
    form = new TForm(nullptr);
    menu = new TMainMenu(form);
    parent = new TMenuItem(form);
    parent->Name = "Colour1";
    parent->SetCaption("Colour");
    menu->Items()->Add(parent);
    form->SetMenu(menu);
    menus = new TBmpMenus(form);
    // Fixed font name and height, so bitmap widths and text pixels are the same in every test.
    menus->Font()->SetName("ＭＳ Ｐゴシック");
    menus->Font()->SetHeight(-12);
    // Entries take the handler when they are generated. An OnClick assigned later reaches only the
    // entries of the next rebuild (see the sbNone test).
    menus->OnClick = [this](TObject* s) { chosen.push_back(static_cast<TMenuItem*>(s)->Tag); };
  }
  void TearDown() override { delete form; }

  // Captions of the parent's direct children, in menu order.
  std::vector<std::string> Captions() const {
    std::vector<std::string> v;
    for (int i = 0; i < parent->Count(); ++i) v.push_back(parent->Items(i)->Caption());
    return v;
  }
  // The i-th bitmap held by the component. Its index matches the position of the generated entry,
  // as ExpectFacesInOrder checks.
  TMenuBmp* Bitmap(int i) { return static_cast<TMenuBmp*>(menus->Bitmaps()->Items(i)); }
  // Every generated entry shows the bitmap of its position.
  void ExpectFacesInOrder() {
    // ASSERT_EQ returns from this helper on a count mismatch, so the loop never indexes past the
    // bitmap list.
    ASSERT_EQ(menus->Bitmaps()->Count(), parent->Count());
    for (int i = 0; i < parent->Count(); ++i) EXPECT_EQ(parent->Items(i)->FaceBitmap(), Bitmap(i)->Handle()) << i;
  }
  // The text is smoothed: its strongest pixels come close to the font colour. Returns the
  // pixel of the name (box-less layout) nearest to C.
  static int Distance(TMenuBmp* b, TColor c) {
    // Starts above any possible distance, so the first pixel always replaces it. The result is the
    // smallest distance found, not a pixel.
    int best = 1 << 30;
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) {
        const TColor p = b->Canvas()->Pixels(x, y);
        int d = 0;
        // Sums the absolute differences of the three low bytes. For example, pixel bytes (200, 10,
        // 10) against (255, 0, 0) give 55 + 10 + 10 = 75, which is under the 0x50 bound.
        for (int shift : {0, 8, 16}) d += std::abs(((p >> shift) & 0xFF) - ((c >> shift) & 0xFF));
        best = std::min(best, d);
      }
    return best;
  }
};

// Generated entries follow a pattern. The caption is "&" plus the colour's Tag as a hex digit,
// then the name. The Tag is the colour's index: 9, 2 and 12 for msColor3. The component name is
// the parent's Name plus "_" plus the Tag in decimal, not the position.
TEST_F(BmpMenusTest, ColourStylesGenerateNumberedEntries) {
  EXPECT_EQ(menus->MenuStyle(), msColor16);
  EXPECT_EQ(menus->BoxWidth(), 40);
  EXPECT_EQ(menus->StyleColor(), mcBlack);
  EXPECT_FALSE(menus->IsMColor());
  menus->SetMenuStyle(msColor3);
  menus->SetStrBmpOpt(sbBmpStr);
  menus->SetParentMenuItem(parent);
  EXPECT_TRUE(ParentAssignedOnce);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"&9.赤", "&2.緑", "&C.青"}));
  EXPECT_EQ(parent->Items(0)->Tag, 9);
  EXPECT_EQ(parent->Items(2)->Tag, 12);
  EXPECT_EQ(parent->Items(1)->Name, "Colour1_2");
  EXPECT_EQ(parent->Items(0)->Owner(), form);
  ExpectFacesInOrder();
  // The box is the colour's swatch: outlined black, filled with the colour.
  EXPECT_EQ(Bitmap(0)->Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(Bitmap(0)->Canvas()->Pixels(5, 5), clRed);
  EXPECT_EQ(Bitmap(2)->Canvas()->Pixels(5, 5), clBlue);
  // Click passes the entry as sender, so the handler records the entry's Tag, 12.
  parent->Items(2)->Click();
  EXPECT_EQ(chosen, (std::vector<std::intptr_t>{12}));

  // Changing the style of an attached component rebuilds at once and replaces the previous
  // entries. msColor8 is not simply the first eight indices: its third entry is Tag 10.
  menus->SetMenuStyle(msColor16);
  ASSERT_EQ(parent->Count(), 16);
  EXPECT_EQ(parent->Items(0)->Caption(), "&0.黒");
  EXPECT_EQ(parent->Items(10)->Caption(), "&A.黄緑");
  EXPECT_EQ(parent->Items(15)->Caption(), "&F.白");
  EXPECT_EQ(parent->Items(15)->Name, "Colour1_15");
  ExpectFacesInOrder();
  menus->SetMenuStyle(msColor2);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"&0.黒", "&F.白"}));
  menus->SetMenuStyle(msColor8);
  EXPECT_EQ(parent->Count(), 8);
  EXPECT_EQ(parent->Items(2)->Caption(), "&A.黄緑");
}

// Pen styles are drawn as a box only: 44 wide, which is BoxWidth 40 + 4. Each box has a black
// outline and a clear interior, crossed in StyleColor red.
TEST_F(BmpMenusTest, PenAndBrushStylesShowTheirSamples) {
  menus->SetStrBmpOpt(sbBitmap);
  menus->SetStyleColor(mcRed);
  menus->SetMenuStyle(msPenStyle);
  menus->SetParentMenuItem(parent);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"&0.Solid", "&1.Dash", "&2.Dot", "&3.DashDot", "&4.DashDotDot",
                                                  "&5.Clear", "&6.InsideFrame"}));
  ExpectFacesInOrder();
  // clMenu passed through the Qt conversion, giving the concrete colour the bitmaps hold.
  const TColor back = FromQColor(ToQColor(clMenu));
  for (int i = 0; i < 7; ++i) {
    TMenuBmp* b = Bitmap(i);
    EXPECT_EQ(b->Width(), 44);  // the box alone
    EXPECT_EQ(b->Canvas()->Pixels(0, 0), clBlack);  // outline
    EXPECT_EQ(b->Canvas()->Pixels(1, 1), back);     // clear brush
    // Four lines at rows 7 to 10; none for Clear.
    EXPECT_EQ(b->Canvas()->Pixels(1, 8), i == psClear ? back : clRed) << i;
    EXPECT_EQ(b->Canvas()->Pixels(1, 11), back);
  }
  menus->SetMenuStyle(msBrushStyle);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"&0.Solid", "&1.Clear", "&2.Horizontal", "&3.Vertical",
                                                  "&4.FDiagonal", "&5.BDiagonal", "&6.Cross", "&7.DiagCross"}));
  EXPECT_EQ(Bitmap(0)->Canvas()->Pixels(1, 1), clRed);
  for (int i = 1; i < 8; ++i) {
    int red = 0;
    // Counts red pixels inside the outline, over x 1 to 42 and y 1 to 16.
    for (int y = 1; y < 17; ++y)
      for (int x = 1; x < 43; ++x) red += Bitmap(i)->Canvas()->Pixels(x, y) == clRed;
    if (i == bsClear)
      EXPECT_EQ(red, 0);  // an outline only
    else
      EXPECT_GT(red, 20) << i;
  }
  // IsMColor concerns the colour styles only: nothing is generated anew.
  parent->Items(0)->SetCaption("kept");
  menus->SetIsMColor(true);
  EXPECT_EQ(parent->Items(0)->Caption(), "kept");
}

// sbBString faces are text only. With IsMColor, each name takes its own colour rather than the
// navy font. The bounds allow for smoothing.
TEST_F(BmpMenusTest, IsMColorWritesEachNameInItsColourAndSilverInGray) {
  menus->SetStrBmpOpt(sbBString);
  menus->Font()->SetColor(clNavy);
  menus->SetParentMenuItem(parent);
  menus->SetIsMColor(true);
  ASSERT_EQ(menus->Bitmaps()->Count(), 16);
  // With the default msColor16, a colour's enum value is also its entry position.
  EXPECT_LT(Distance(Bitmap(mcRed), clRed), 0x50);
  EXPECT_LT(Distance(Bitmap(mcGreen), clGreen), 0x50);
  EXPECT_LT(Distance(Bitmap(mcSilver), clGray), 0x50);  // silver is drawn gray
  EXPECT_LT(Distance(Bitmap(mcWhite), clWhite), 0x10);   // white stays white
  EXPECT_GT(Distance(Bitmap(mcRed), clNavy), 0x100);
  // The font is as it was, and its changes rebuild again.
  EXPECT_EQ(menus->Font()->Color(), clNavy);
  EXPECT_FALSE(menus->FontLock);
  // The handle taken before the font change shows that the change produced new bitmaps. Red text
  // stays red because IsMColor is still on.
  const HBITMAP before = parent->Items(0)->FaceBitmap();
  menus->Font()->SetColor(clBlack);
  EXPECT_NE(parent->Items(0)->FaceBitmap(), before);
  EXPECT_LT(Distance(Bitmap(mcRed), clRed), 0x50);
  // Turning IsMColor off rebuilds every name in the font colour, now black.
  menus->SetIsMColor(false);
  EXPECT_GT(Distance(Bitmap(mcRed), clRed), 0x100);
  EXPECT_LT(Distance(Bitmap(mcRed), clBlack), 0x50);
}

// A hand-added item under the parent is removed by the rebuild, which leaves only the three
// generated entries. With sbNone, no bitmaps are made and each entry's QAction shows its caption.
TEST_F(BmpMenusTest, NoneShowsCaptionsAndDesignedItemsAreReplaced) {
  auto* designed = new TMenuItem(form);
  designed->SetCaption("designed");
  parent->Add(designed);
  menus->SetStrBmpOpt(sbNone);
  menus->SetMenuStyle(msColor3);
  menus->SetParentMenuItem(parent);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"&9.赤", "&2.緑", "&C.青"}));
  EXPECT_EQ(menus->Bitmaps()->Count(), 0);
  EXPECT_EQ(parent->Items(0)->FaceBitmap(), 0u);
  EXPECT_EQ(parent->Items(0)->Action()->text(), QString("&9.赤"));
  // OnClick set now reaches only the items of the next rebuild.
  std::vector<std::intptr_t> late;
  menus->OnClick = [&](TObject* s) { late.push_back(static_cast<TMenuItem*>(s)->Tag); };
  parent->Items(0)->Click();
  EXPECT_TRUE(late.empty());
  EXPECT_EQ(chosen, (std::vector<std::intptr_t>{9}));
  // Changing the box width rebuilds, so the new entries take the late handler. The first entry's
  // Tag is still 9.
  menus->SetBoxWidth(20);
  parent->Items(0)->Click();
  EXPECT_EQ(late, (std::vector<std::intptr_t>{9}));
  // From sbNone to a picture layout: bitmaps, BoxWidth + 4 wide for sbBitmap.
  menus->SetStrBmpOpt(sbBitmap);
  ExpectFacesInOrder();
  // 24 = BoxWidth 20 + 4.
  EXPECT_EQ(Bitmap(0)->Width(), 24);
}

// The squatter takes the name the blue entry (Tag 12) needs. The msColor8 rebuild throws partway,
// and the entries made before blue remain.
TEST_F(BmpMenusTest, ATakenNameStopsTheRebuildWithTheNamingError) {
  menus->SetStrBmpOpt(sbBString);
  menus->SetMenuStyle(msColor3);
  menus->SetIsMColor(true);
  // The font colour is set after IsMColor, so the test can check it survives a failed rebuild.
  menus->Font()->SetColor(clNavy);
  menus->SetParentMenuItem(parent);
  auto* squatter = new TComponent(form);
  squatter->Name = "Colour1_12";
  EXPECT_THROW(menus->SetMenuStyle(msColor8), EComponentError);
  // The font is left as it was and its changes rebuild again.
  EXPECT_EQ(menus->Font()->Color(), clNavy);
  EXPECT_FALSE(menus->FontLock);
  // Black, red, lime and yellow were made; blue's name was taken.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"&0.黒", "&9.赤", "&A.黄緑", "&B.黄"}));
  // Once the name is free, the next rebuild succeeds and replaces the four partial entries with
  // three.
  delete squatter;
  menus->SetMenuStyle(msColor3);
  EXPECT_EQ(parent->Count(), 3);
}

// Deleting the parent detaches the component and frees its bitmaps. Later style changes generate
// nothing.
TEST_F(BmpMenusTest, DestroyingTheParentDetaches) {
  menus->SetParentMenuItem(parent);
  EXPECT_EQ(menus->Bitmaps()->Count(), 16);
  delete parent;
  EXPECT_EQ(menus->ParentMenuItem(), nullptr);
  EXPECT_EQ(menus->Bitmaps()->Count(), 0);
  menus->SetMenuStyle(msColor2);
  EXPECT_EQ(menus->Bitmaps()->Count(), 0);
}

// Deleting the component frees its bitmaps but keeps the entries. They fall back to showing
// captions and still call the handler they took when generated.
TEST_F(BmpMenusTest, DestroyingTheComponentLeavesItsItemsShowingTheirCaptions) {
  menus->SetStrBmpOpt(sbBmpStr);
  menus->SetMenuStyle(msColor3);
  menus->SetParentMenuItem(parent);
  std::vector<HBITMAP> faces;
  for (int i = 0; i < 3; ++i) faces.push_back(parent->Items(i)->FaceBitmap());
  delete menus;
  ASSERT_EQ(parent->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TBitmap::FromHandle(faces[i]), nullptr);
    EXPECT_EQ(parent->Items(i)->FaceBitmap(), 0u);
    EXPECT_EQ(parent->Items(i)->Action()->text(), ToQString(parent->Items(i)->Caption()));
  }
  parent->Items(0)->Click();
  EXPECT_EQ(chosen, (std::vector<std::intptr_t>{9}));
}

// The menu's root item can be the parent. Its entries become actions of the QMenuBar, named from
// the root's Name, "Bar".
TEST_F(BmpMenusTest, EntriesOfTheMenuBarItselfAreGenerated) {
  menus->SetStrBmpOpt(sbBmpStr);
  menus->SetMenuStyle(msColor2);
  menu->Items()->Name = "Bar";
  menus->SetParentMenuItem(menu->Items());
  ASSERT_EQ(menu->MenuBar()->actions().size(), 2);
  EXPECT_EQ(menu->Items()->Items(0)->FaceBitmap(), Bitmap(0)->Handle());
  EXPECT_EQ(menu->Items()->Items(1)->Name, "Bar_15");
}

}  // namespace
