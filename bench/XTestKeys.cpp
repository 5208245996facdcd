/*
 * Holds one Xlib connection, which Open makes and the destructor closes; Click sends a press and
 * then a release of the same key through Send.
 */
#include "XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

TXTestKeys::~TXTestKeys() {
  if (FDisplay) XCloseDisplay(FDisplay);
}

bool TXTestKeys::Open() {
  FDisplay = XOpenDisplay(nullptr);
  int event, error, major, minor;
  return FDisplay && XTestQueryExtension(FDisplay, &event, &error, &major, &minor);
}

unsigned TXTestKeys::Code(const char* Name) { return XKeysymToKeycode(FDisplay, XStringToKeysym(Name)); }

void TXTestKeys::Send(unsigned Code, bool Down) {
  // The last argument is a delay, and CurrentTime (0) makes the server act on the event at once.
  XTestFakeKeyEvent(FDisplay, Code, Down ? True : False, CurrentTime);
  XFlush(FDisplay);
}

void TXTestKeys::Click(const char* Name) {
  Send(Code(Name), true);
  Send(Code(Name), false);
}
