// Controls show their parent's font unless they are given one of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QWidget>

#include "ColMemo/ColorMemo.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "Unit2.h"
#include "controls/StatusBar.h"
#include "system/CodePage.h"

namespace {

const char* const kFormFont = "ＭＳ Ｐゴシック";

class ParentFont : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetParams({});
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
  }
  void TearDown() override {
    delete Form2;
    delete Form1;
  }
};

TEST_F(ParentFont, TheKeywordMemoAndTheStatusBarShowTheirFormsFont) {
  for (TControl* c : std::initializer_list<TControl*>{Form2->Memo1, Form1->StatusBar1}) {
    SCOPED_TRACE(c->Name);
    EXPECT_TRUE(c->ParentFont());
    EXPECT_EQ(c->Font()->Name(), kFormFont);
    EXPECT_EQ(c->Font()->Height(), -12);
    EXPECT_EQ(c->Font()->Charset(), SHIFTJIS_CHARSET);
    EXPECT_EQ(QFontInfo(static_cast<TWinControl*>(c)->Window()->font()).pixelSize(), 12);
  }
  // The main memo has a font of its own.
  EXPECT_FALSE(Form1->Memo1->ParentFont());
  EXPECT_EQ(Form1->Memo1->Font()->Name(), "FixedSys");
  EXPECT_EQ(Form1->Memo1->Font()->Height(), -16);
}

TEST_F(ParentFont, AFormsNewFontReachesOnlyTheControlsThatFollowIt) {
  Form1->Font()->SetHeight(-20);
  EXPECT_EQ(Form1->StatusBar1->Font()->Height(), -20);
  EXPECT_TRUE(Form1->StatusBar1->ParentFont());
  EXPECT_EQ(Form1->Memo1->Font()->Height(), -16);

  // Its own font: the status bar stops following, until told to again.
  Form1->StatusBar1->Font()->SetHeight(-9);
  EXPECT_FALSE(Form1->StatusBar1->ParentFont());
  Form1->Font()->SetHeight(-14);
  EXPECT_EQ(Form1->StatusBar1->Font()->Height(), -9);
  Form1->StatusBar1->SetParentFont(true);
  EXPECT_EQ(Form1->StatusBar1->Font()->Height(), -14);
}

}  // namespace
