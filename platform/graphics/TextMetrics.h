#pragma once
// Text metrics: the heights and average width of a font, from a device context or a TFont.
#include "graphics/DeviceContext.h"
#include "graphics/Font.h"

struct TTextMetric {
  Integer tmHeight = 0;
  Integer tmAscent = 0;
  Integer tmDescent = 0;
  Integer tmAveCharWidth = 0;
};
// Metrics of the font selected into DC.
BOOL GetTextMetrics(HDC DC, TTextMetric& Metrics);
// Metrics of a font.
TTextMetric GetTextMetrics(const TFont& Font);
