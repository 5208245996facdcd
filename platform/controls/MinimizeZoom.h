#pragma once
// The animation that goes with minimizing and restoring the application: a caption-coloured
// rectangle that zooms between the strip along the main form's top edge and its task-bar
// button. A desktop that animates minimizing itself (a compositing window manager, Wayland)
// is left to do so; a plain X11 window manager gets ours.
#include <functional>
#include <memory>

#include "rtl/Types.h"

class QWidget;

struct TZoomRun {
  TRect From;
  TRect To;
  int Frames = 0;        // frames shown on the display
  int Milliseconds = 0;  // from the first frame to the last
};

// One zoom at a time, drawn frame by frame from the event loop: starting it returns at once,
// so that whatever the user asks meanwhile is handled in the order asked.
class TCaptionZoom {
 public:
  TCaptionZoom();
  ~TCaptionZoom();
  TCaptionZoom(const TCaptionZoom&) = delete;
  TCaptionZoom& operator=(const TCaptionZoom&) = delete;

  // Zooms From -> To (screen rectangles) in about Duration milliseconds at the display's frame
  // rate, on a frameless window that takes no focus and no input. A zoom that is running is
  // taken over: the new one starts where it has got to, and its Ended never runs. Ended runs
  // once the last frame has gone from the screen.
  void Start(const TRect& From, const TRect& To, std::function<void()> Ended, int Duration = 200);
  // Takes the zoom off the screen; its Ended does not run.
  void Stop();
  bool Running() const;

 private:
  struct TState;
  void Tick();
  void Finish();
  std::unique_ptr<TState> F;
};

// Minimizing: from the strip (a window rectangle, height 0 allowed) to the button of Window.
// Restoring: from the button of Window to the strip. Where the zoom is not drawn here, Ended
// runs at once.
void ZoomToTaskbar(TCaptionZoom& Zoom, const TRect& Strip, QWidget* Window, std::function<void()> Ended = {});
void ZoomFromTaskbar(TCaptionZoom& Zoom, const TRect& Strip, QWidget* Window, std::function<void()> Ended = {});

// Whether the program draws the zoom here (an X11 display without compositing manager).
bool ZoomDrawnHere();
// The last zoom that ran to its end.
const TZoomRun& LastZoom();
// Whether a zoom window is on the screen now.
bool ZoomShown();
