#pragma once
// The main window's text as others take it: a screen reader over the memo's accessible text,
// and another program from the clipboard after select all and copy. Line breaks as LF.
#include <QString>

QString ScreenReaderText();
QString CopiedText();
