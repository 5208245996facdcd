#pragma once
// Platform-internal: Qt key codes and modifiers as virtual-key codes and shift states.
#include <Qt>

#include "VirtualKeys.h"

// The virtual-key code of a Qt key, or 0 for keys without one.
Word VirtualKeyFromQt(int QtKey);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers);
