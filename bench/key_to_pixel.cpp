// Key to pixel, as a user's key: starts a program on the X server, sends its window keys through
// XTest and times each one until the server reports the first drawing in the window (XDamage).
//   key_to_pixel [--keys N] [--key NAME] [--make-file PATH BYTES] -- PROGRAM [ARGS...]
// Prints the median, p95 and p99 in milliseconds. --make-file writes an HTML-like document of
// about BYTES bytes first, for PROGRAM to open.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Percentile.h"

namespace {

using Clock = std::chrono::steady_clock;

void MakeFile(const char* Path, std::size_t Bytes) {
  std::ofstream out(Path, std::ios::binary);
  std::string line;
  for (std::size_t i = 0, written = 0; written < Bytes; ++i) {
    line = "<div class=\"row" + std::to_string(i % 7) + "\"><span id=\"s" + std::to_string(i) +
           "\">some text with a title and a link</span> and <a href=\"page.html\">value " + std::to_string(i) +
           "</a></div>\r\n";
    out << line;
    written += line.size();
  }
}

long PidOf(Display* D, Window W) {
  static const Atom pidAtom = XInternAtom(D, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(D, W, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// The parent of a process, from /proc; -1 when unknown.
long ParentOf(long Pid) {
  std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  char state;
  long ppid = -1;
  std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid);
  return ppid;
}

// The largest viewable top-level window of the process or of a child of it (the program may run
// under a wrapper: a profiler, a shell).
Window FindWindow(Display* D, pid_t Pid) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window best = 0;
  long bestArea = 0;
  if (!XQueryTree(D, DefaultRootWindow(D), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(D, children[i], &a) || a.map_state != IsViewable) continue;
    const long owner = PidOf(D, children[i]);
    if (owner != Pid && ParentOf(owner) != Pid) continue;
    const long area = static_cast<long>(a.width) * a.height;
    if (area > bestArea) {
      best = children[i];
      bestArea = area;
    }
  }
  if (children) XFree(children);
  return best;
}

// Waits up to Timeout for a damage report; false when none came.
bool WaitForDamage(Display* D, int DamageEvent, std::chrono::milliseconds Timeout) {
  const auto until = Clock::now() + Timeout;
  for (;;) {
    while (XPending(D)) {
      XEvent e;
      XNextEvent(D, &e);
      if (e.type == DamageEvent + XDamageNotify) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(D), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

// Reads and forgets whatever damage is reported until the window has been quiet for Quiet.
void Settle(Display* D, int DamageEvent, Damage Dmg, std::chrono::milliseconds Quiet) {
  while (WaitForDamage(D, DamageEvent, Quiet)) XDamageSubtract(D, Dmg, None, None);
  XDamageSubtract(D, Dmg, None, None);
  XSync(D, False);
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 300;
  std::string keyName = "x";
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--keys") && i + 1 < argc) keys = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--key") && i + 1 < argc) keyName = argv[++i];
    else if (!std::strcmp(argv[i], "--make-file") && i + 2 < argc) {
      MakeFile(argv[i + 1], std::strtoull(argv[i + 2], nullptr, 10));
      i += 2;
    }
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "usage: %s [--keys N] [--key NAME] [--make-file PATH BYTES] -- PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  char** command = argv + i + 1;

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  int damageEvent, damageError, xtestEvent, xtestError, major, minor;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError) ||
      !XTestQueryExtension(d, &xtestEvent, &xtestError, &major, &minor)) {
    std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
    return 1;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  Window w = 0;
  for (int tries = 0; tries < 600 && !w; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w = FindWindow(d, pid);
  }
  int status = 0;
  if (!w) {
    std::fprintf(stderr, "no window of %s appeared\n", command[0]);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return 1;
  }
  const Damage damage = XDamageCreate(d, w, XDamageReportRawRectangles);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  // Start-up ends: the text is in and painted, the caret placed.
  Settle(d, damageEvent, damage, std::chrono::milliseconds(1500));

  const KeyCode typed = XKeysymToKeycode(d, XStringToKeysym(keyName.c_str()));
  const KeyCode back = XKeysymToKeycode(d, XK_BackSpace);
  std::vector<double> ms;
  int missed = 0;
  for (int k = 0; k < keys; ++k) {
    // Runs of typed keys, then as many erased, so the line never grows long; only the
    // typed keys are timed.
    const bool erase = (k / 20) % 2 == 1;
    const KeyCode code = erase ? back : typed;
    Settle(d, damageEvent, damage, std::chrono::milliseconds(15));
    const auto t0 = Clock::now();
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XFlush(d);
    const bool seen = WaitForDamage(d, damageEvent, std::chrono::milliseconds(1000));
    const auto t1 = Clock::now();
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    if (!seen) ++missed;
    else if (!erase) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::printf("%s: %zu keys, median %.3f ms, p95 %.3f ms, p99 %.3f ms, max %.3f ms%s\n", command[0], ms.size(),
              Percentile(ms, 0.5), Percentile(ms, 0.95), Percentile(ms, 0.99), Percentile(ms, 1.0),
              missed ? (", " + std::to_string(missed) + " keys drew nothing").c_str() : "");
  XDamageDestroy(d, damage);
  XCloseDisplay(d);
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  return missed ? 1 : 0;
}
