#pragma once
// The animation that goes with minimizing and restoring the application: a caption-coloured
// rectangle that zooms between the strip along the main form's top edge and its task-bar
// button. A desktop that animates minimizing itself (a compositing window manager, Wayland)
// is left to do so; a plain X11 window manager gets ours.
#include "rtl/Types.h"

class QWidget;

struct TZoomRun {
  TRect From;
  TRect To;
  int Frames = 0;        // frames shown on the display
  int Milliseconds = 0;  // from the first frame to the last
};

// Minimizing: from the strip (a window rectangle, height 0 allowed) to the button of Window.
void ZoomToTaskbar(const TRect& Strip, QWidget* Window);
// Restoring: from the button of Window to the strip.
void ZoomFromTaskbar(const TRect& Strip, QWidget* Window);

// Whether the program draws the zoom here (an X11 display without compositing manager).
bool ZoomDrawnHere();
// Draws the zoom From -> To (screen rectangles) in about Duration milliseconds at the
// display's frame rate, on a frameless window that takes no focus and no input; returns when
// it has ended. Input that arrives meanwhile is handled after it.
TZoomRun ZoomCaption(const TRect& From, const TRect& To, int Duration = 200);
// The last zoom drawn.
const TZoomRun& LastZoom();
