#pragma once
// Qt key events as the system's virtual-key codes and shift states. Platform-internal.
#include <Qt>

#include "controls/VirtualKeys.h"

class QKeyEvent;

// The virtual-key code of a Qt key (0 when it has none).
Word VirtualKeyFromQt(int QtKey);
// Every key has one: a key without a code of its own gives VK_UNMAPPED.
Word VirtualKeyOf(const QKeyEvent* Event);
// Shift, Ctrl and Alt of keyboard modifiers.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers);
// Keyboard modifiers plus the mouse buttons held.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
