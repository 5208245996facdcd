#pragma once
// Colours and fonts of the library as Qt's. Platform-internal: only platform/ and tests include it.
#include <QColor>
#include <QFont>
#include <QString>

#include "graphics/Font.h"
#include "rtl/Types.h"
#include "system/QtString.h"

// A TColor as a Qt colour; system colours come from the application palette.
QColor ToQColor(TColor Color);
// A Qt colour as a TColor (red in the lowest byte).
TColor FromQColor(const QColor& Color);
// The Qt font for a TFont. Families missing here ("FixedSys", "ＭＳ Ｐゴシック") resolve
// through the substitutions that RegisterFontSubstitutions installs.
QFont ToQFont(const TFont& Font);
// Registers the substitutes for the Windows font families the layouts name. Idempotent.
void RegisterFontSubstitutions();

