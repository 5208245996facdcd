#pragma once
// Platform-internal: what an X11 desktop tells a program about minimizing, through the
// properties and selections of the X server. Everything answers "nothing" elsewhere.
#include <optional>

#include "rtl/Types.h"

class QWidget;

// True on an X11 display where a compositing manager runs (it draws minimizing itself).
bool CompositorRunning();
// The rectangle of the window's task-bar button, where a panel has said it
// (_NET_WM_ICON_GEOMETRY, screen coordinates).
std::optional<TRect> IconGeometry(QWidget* Window);
