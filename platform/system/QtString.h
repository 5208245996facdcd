#pragma once
// Interface text (UTF-8) to and from Qt's strings. Platform-internal: only platform/ and tests include it.
#include <QString>

#include "rtl/Types.h"

inline QString ToQString(const String& Utf8) { return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size())); }
inline String FromQString(const QString& Text) { return Text.toUtf8().toStdString(); }
