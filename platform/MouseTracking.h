#pragma once
// Mouse moves without a button held, as the system reports them to every window.
#include "Controls.h"

// Has Control's window (and the viewport of a scrolling window) report mouse moves while no
// button is held, so its MouseMove runs whenever the mouse passes over it.
void TrackMouseMoves(TWinControl* Control);
