#pragma once
// What a paint may change: drawing outside it is cut away, so it can be skipped.
#include "graphics/DeviceContext.h"
#include "rtl/Types.h"

// The bounds of the region DC draws into; a rectangle larger than any window when DC
// is not limited to a region, and an empty one when DC has nothing to draw on.
TRect PaintClipRect(HDC DC);
