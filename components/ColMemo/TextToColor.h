#pragma once
// Colour names and hexadecimal colour texts of the rule lists.
#include "rtl/Types.h"

// One of the 16 colour names, or hexadecimal digits (red, green, blue from the
// high digits down) after an optional "#" or "$". Anything else gives white.
TColor TextToColor(const AnsiString& Text);
