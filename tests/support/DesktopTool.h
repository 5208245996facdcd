#pragma once
// Asking the desktop through its command-line tools (xdotool, xprop), the program's events
// handled meanwhile.
#include <QString>
#include <QStringList>

// What the tool printed, trimmed; empty when it printed nothing or did not end in time.
QString ToolOutput(const QString& Program, const QStringList& Args);
