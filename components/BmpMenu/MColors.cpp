/*
 * Two parallel tables indexed by TMColor, holding each colour value and its display name in
 * enumeration order.
 */
#include "BmpMenu/MColors.h"

const TColor MColors[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy,    clPurple, clTeal, clGray,
                            clSilver, clRed,   clLime,  clYellow, clBlue,   clFuchsia, clAqua, clWhite};

const char* const MColorNames[16] = {"黒", "茶色", "緑", "ｵﾘｰﾌﾞ", "紺",   "紫", "青緑", "灰色",
                                     "銀色", "赤", "黄緑", "黄", "青", "赤紫", "水色", "白"};
