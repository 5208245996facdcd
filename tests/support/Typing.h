#pragma once
// Typing text into a widget as key presses.
#include <QString>

class QWidget;

// ASCII characters as the keys that make them; others, which have no key of their own, as
// key events that carry only their text (as a keyboard layout or a compose key sends them).
void TypeText(QWidget* Target, const QString& Text);
