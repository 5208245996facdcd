#pragma once
// The sixteen standard colours of the bitmap menus, with their Japanese names.
#include "rtl/Types.h"

enum TMColor {
  mcBlack, mcMaroon, mcGreen, mcOlive, mcNavy, mcPurple, mcTeal, mcGray,
  mcSilver, mcRed, mcLime, mcYellow, mcBlue, mcFuchsia, mcAqua, mcWhite
};

extern const TColor MColors[16];
extern const char* const MColorNames[16];
