#pragma once
// The display going away (the X server killed, the Wayland compositor gone, a remote session
// dropped): Qt's platform plugins end the program at once, without a return to the event loop
// (xcb calls exit, Wayland _exit). The one word they give before is their warning; this hears
// it and lets the program keep what must outlive it.
#include <functional>

// From now on OnLost is called once, in the event loop's thread, when a platform plugin says
// the display connection broke, before the plugin ends the program. When the plugin's own
// thread found it, that thread waits for OnLost a few seconds at most.
void WatchDisplayLoss(std::function<void()> OnLost);
