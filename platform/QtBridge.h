#pragma once
// Conversions between the library's values and Qt's. Platform-internal: only platform/ and tests include it.
#include <QColor>
#include <QFont>
#include <QString>

#include "Font.h"
#include "Types.h"

// A TColor as a Qt colour; system colours come from the application palette.
QColor ToQColor(TColor Color);
// A Qt colour as a TColor (red in the lowest byte).
TColor FromQColor(const QColor& Color);
// The Qt font for a TFont. Families missing here ("FixedSys", "ＭＳ Ｐゴシック") resolve
// through the substitutions that RegisterFontSubstitutions installs.
QFont ToQFont(const TFont& Font);
// Registers the substitutes for the Windows font families the layouts name. Idempotent.
void RegisterFontSubstitutions();

inline QString ToQString(const String& Utf8) { return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size())); }
inline String FromQString(const QString& Text) { return Text.toUtf8().toStdString(); }
