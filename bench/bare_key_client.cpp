// The floor for key_to_pixel: a bare Xlib window that only fills a small rectangle, in turn
// dark and light, at every key press.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const int screen = DefaultScreen(d);
  const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 1024, 768, 0, BlackPixel(d, screen),
                                       WhitePixel(d, screen));
  const long pid = getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSelectInput(d, w, KeyPressMask | ExposureMask);
  XMapWindow(d, w);
  const GC gc = XCreateGC(d, w, 0, nullptr);
  bool dark = false;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != KeyPress) continue;
    dark = !dark;
    XSetForeground(d, gc, dark ? BlackPixel(d, screen) : WhitePixel(d, screen));
    XFillRectangle(d, w, gc, 8, 8, 8, 16);
    XFlush(d);
  }
}
