/*
 * Checks THotSpot's defaults, checks that Assign through the TPersistent base copies all six
 * settings, and checks that assigning an unrelated type raises EConvertError and leaves the target
 * unchanged.
 */
#include <gtest/gtest.h>

#include "ColMemo/HotSpot.h"
#include "rtl/Strings.h"

namespace {

TEST(HotSpot, StartsWithItsDefaultsAndAssignCopiesAllSixSettings) {
  THotSpot target;
  EXPECT_EQ(target.BeginChar, 30);
  EXPECT_EQ(target.EndChar, 31);
  EXPECT_EQ(target.Color, clBlue);
  EXPECT_EQ(target.MarkerColor, clWindow);
  EXPECT_FALSE(target.Active);
  EXPECT_TRUE(target.Underlined);

  THotSpot source;
  source.BeginChar = '[';
  source.EndChar = '[';
  source.Color = clGreen;
  source.MarkerColor = clSilver;
  source.Active = true;
  source.Underlined = false;
  // Through the base type as a form loader or a property copy would.
  static_cast<TPersistent&>(target).Assign(&source);
  EXPECT_EQ(target.BeginChar, '[');
  EXPECT_EQ(target.EndChar, '[');
  EXPECT_EQ(target.Color, clGreen);
  EXPECT_EQ(target.MarkerColor, clSilver);
  EXPECT_TRUE(target.Active);
  EXPECT_FALSE(target.Underlined);
}

TEST(HotSpot, AssigningAForeignObjectRaisesAndChangesNothing) {
  THotSpot target;
  target.Active = true;
  TStringList foreign;
  try {
    target.Assign(&foreign);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "TStringList を THotSpot に代入できません");
  }
  // The failed Assign changed neither the set flag nor the default characters.
  EXPECT_TRUE(target.Active);
  EXPECT_EQ(target.BeginChar, 30);
}

}  // namespace
