// Start-up as the user sees it, observed from outside: the real typewriter is started on the X
// server in DISPLAY (scripts/bench.sh starts one), and the probe times, from the start, when its
// window is mapped, when it is painted (the memo's white is on the screen), when the file's
// text is (dark glyphs in the memo) and when the program has settled (idle); then reads its peak
// memory (VmHWM), and times Ctrl+End from the top to its first changed pixel (the key sent to
// the window as the server delivers one); with --at-once, also the first Ctrl+End sent as soon
// as the text shows, while the rest may still be wrapping, and Page Up from there. Files of the
// sizes asked for (LF line breaks, as another program writes them) are generated in a temporary
// folder and removed.
//   bench_startup EXECUTABLE [--runs=N] [--sizes=0,10,100] [--at-once]   sizes in MB; 0 starts without a file
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedText.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point From) { return std::chrono::duration<double, std::milli>(Clock::now() - From).count(); }

// The processor time the process has used, in clock ticks.
long Ticks(pid_t Pid) {
  std::ifstream f("/proc/" + std::to_string(Pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which ends at the last ')'.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

long PeakKb(pid_t Pid) {
  std::ifstream f("/proc/" + std::to_string(Pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct TProbe {
  xcb_connection_t* X;
  xcb_window_t Root;
  xcb_atom_t PidAtom;
};

xcb_atom_t Atom(xcb_connection_t* X, const char* Name) {
  auto* r = xcb_intern_atom_reply(X, xcb_intern_atom(X, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
  const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
  std::free(r);
  return a;
}

uint32_t WindowPid(const TProbe& P, xcb_window_t W) {
  auto* r = xcb_get_property_reply(P.X, xcb_get_property(P.X, 0, W, P.PidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  uint32_t pid = 0;
  if (r && xcb_get_property_value_length(r) == 4) pid = *static_cast<uint32_t*>(xcb_get_property_value(r));
  std::free(r);
  return pid;
}

// Shares of near-white and of dark pixels in a rectangle of the window.
struct TLook {
  double White = 0, Dark = 0;
};
TLook Look(const TProbe& P, xcb_window_t W, int X, int Y, int Width, int Height) {
  TLook look;
  auto* r = xcb_get_image_reply(P.X, xcb_get_image(P.X, XCB_IMAGE_FORMAT_Z_PIXMAP, W, static_cast<int16_t>(X),
                                                   static_cast<int16_t>(Y), static_cast<uint16_t>(Width),
                                                   static_cast<uint16_t>(Height), ~0u),
                                nullptr);
  if (!r) return look;
  const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
  const int n = xcb_get_image_data_length(r) / 4;
  int white = 0, dark = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t c = px[i];
    const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
    if (red > 240 && green > 240 && blue > 240) ++white;
    if (red < 100 && green < 100 && blue < 100) ++dark;
  }
  look.White = n ? static_cast<double>(white) / n : 0;
  look.Dark = n ? static_cast<double>(dark) / n : 0;
  std::free(r);
  return look;
}

// The keycode that gives Keysym without modifiers.
xcb_keycode_t KeycodeOf(const TProbe& P, xcb_keysym_t Keysym) {
  const xcb_setup_t* setup = xcb_get_setup(P.X);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto* r = xcb_get_keyboard_mapping_reply(
      P.X, xcb_get_keyboard_mapping(P.X, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
  xcb_keycode_t code = 0;
  if (r) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    for (int k = 0; k < count && !code; ++k)
      if (syms[k * r->keysyms_per_keycode] == Keysym) code = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    std::free(r);
  }
  return code;
}

// A key pressed with Ctrl held, sent to the window as the server would deliver it.
void CtrlKey(const TProbe& P, xcb_window_t W, xcb_keycode_t Code, uint16_t State = XCB_MOD_MASK_CONTROL) {
  for (uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
    xcb_key_press_event_t e{};
    e.response_type = type;
    e.detail = Code;
    e.time = XCB_CURRENT_TIME;
    e.root = P.Root;
    e.event = W;
    e.child = XCB_NONE;
    e.event_x = e.event_y = 20;
    e.state = State;
    e.same_screen = 1;
    xcb_send_event(P.X, 0, W, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&e));
  }
  xcb_flush(P.X);
}

// Milliseconds from sending Ctrl+Key (or Key with other modifiers) until a pixel of the band
// changes; -1 when none does.
double KeyToPixel(const TProbe& P, xcb_window_t W, xcb_keycode_t Code, int X, int Y, int Width, int Height,
                  double Limit = 5000, uint16_t State = XCB_MOD_MASK_CONTROL) {
  auto grab = [&] {
    auto* r = xcb_get_image_reply(P.X, xcb_get_image(P.X, XCB_IMAGE_FORMAT_Z_PIXMAP, W, static_cast<int16_t>(X),
                                                     static_cast<int16_t>(Y), static_cast<uint16_t>(Width),
                                                     static_cast<uint16_t>(Height), ~0u),
                                  nullptr);
    std::string pixels;
    if (r) pixels.assign(reinterpret_cast<const char*>(xcb_get_image_data(r)), static_cast<std::size_t>(xcb_get_image_data_length(r)));
    std::free(r);
    return pixels;
  };
  const std::string before = grab();
  const auto t0 = Clock::now();
  CtrlKey(P, W, Code, State);
  while (Ms(t0) < Limit)
    if (grab() != before) return Ms(t0);
  return -1;
}

struct TRun {
  double Mapped = -1, Painted = -1, TextIn = -1, Idle = -1;
  // Ctrl+End from the top to its first changed pixel, the median of a few.
  double CtrlEnd = -1, CtrlEndFirst = -1;
  // Ctrl+End sent as soon as the text shows, then the slowest of three Page Ups from there.
  double CtrlEndAtOnce = -1, PageUpAtOnce = -1;
  long PeakKb = 0;
};

bool g_atOnce = false;

// Each start has settings and state folders of its own under Home, so that none finds what an
// earlier one left (a window size, a recovery copy that would ask its question).
TRun StartOnce(const TProbe& P, const std::string& Exe, const std::string& File, const std::string& Home) {
  TRun run;
  const std::string config = Home + "/config", state = Home + "/state";
  for (const std::string& folder : {Home, config, state}) mkdir(folder.c_str(), 0700);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    if (File.empty())
      execl(Exe.c_str(), Exe.c_str(), static_cast<char*>(nullptr));
    else
      execl(Exe.c_str(), Exe.c_str(), File.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  xcb_window_t window = 0;
  const double limit = 300000;
  while (!window && Ms(t0) < limit) {
    xcb_generic_event_t* e;
    while ((e = xcb_poll_for_event(P.X))) {
      if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) {
        const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (WindowPid(P, m->window) == static_cast<uint32_t>(pid)) window = m->window;
      }
      std::free(e);
    }
    if (!window) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (window) {
    run.Mapped = Ms(t0);
    auto* g = xcb_get_geometry_reply(P.X, xcb_get_geometry(P.X, window), nullptr);
    const int w = g ? g->width : 400, h = g ? g->height : 300;
    std::free(g);
    // The memo fills the middle of the window: a band below the menu bar, above the status bar.
    const int x = w / 8, y = h * 3 / 10, bw = w / 2, bh = h * 2 / 5;
    while (Ms(t0) < limit) {
      const TLook l = Look(P, window, x, y, bw, bh);
      if (run.Painted < 0 && l.White > 0.5) run.Painted = Ms(t0);
      if (run.Painted >= 0 && (File.empty() || l.Dark > 0.002)) {
        if (!File.empty()) run.TextIn = Ms(t0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  if (window && !File.empty() && g_atOnce) {
    xcb_set_input_focus(P.X, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    auto* g = xcb_get_geometry_reply(P.X, xcb_get_geometry(P.X, window), nullptr);
    const int w = g ? g->width : 400, h = g ? g->height : 300;
    std::free(g);
    const xcb_keycode_t end = KeycodeOf(P, 0xFF57), home = KeycodeOf(P, 0xFF50);
    if (end && home) {
      // However long the wait, the press is answered before the program is said to settle.
      run.CtrlEndAtOnce = KeyToPixel(P, window, end, w / 8, h * 3 / 10, w / 2, h * 2 / 5, 120000);
      if (const xcb_keycode_t up = KeycodeOf(P, 0xFF55))
        for (int i = 0; i < 3; ++i)
          run.PageUpAtOnce = std::max(run.PageUpAtOnce, KeyToPixel(P, window, up, w / 8, h * 3 / 10, w / 2, h * 2 / 5, 120000, 0));
      KeyToPixel(P, window, home, w / 8, h * 3 / 10, w / 2, h * 2 / 5, 120000);
    }
  }
  // Settled: the program idles (what it does after the text shows, such as wrapping the rest
  // of it, is done) once it has used almost no processor time for a fifth of a second.
  for (long before = Ticks(pid); Ms(t0) < limit;) {
    const double at = Ms(t0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long now = Ticks(pid);
    if (now - before <= 1) {
      run.Idle = at;
      break;
    }
    before = now;
  }
  run.PeakKb = PeakKb(pid);
  if (window && !File.empty()) {
    xcb_set_input_focus(P.X, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    auto* g = xcb_get_geometry_reply(P.X, xcb_get_geometry(P.X, window), nullptr);
    const int w = g ? g->width : 400, h = g ? g->height : 300;
    std::free(g);
    const xcb_keycode_t end = KeycodeOf(P, 0xFF57), home = KeycodeOf(P, 0xFF50);
    std::vector<double> times;
    for (int i = 0; i < 5 && end && home; ++i) {
      times.push_back(KeyToPixel(P, window, end, w / 8, h * 3 / 10, w / 2, h * 2 / 5));
      KeyToPixel(P, window, home, w / 8, h * 3 / 10, w / 2, h * 2 / 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!times.empty()) run.CtrlEndFirst = times.front();
    std::sort(times.begin(), times.end());
    if (!times.empty()) run.CtrlEnd = times[times.size() / 2];
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(Home);
  return run;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? -1 : V[V.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s EXECUTABLE [--runs=N] [--sizes=0,10,100] [--at-once] [--peer=OTHER]\n", argv[0]);
    return 2;
  }
  const std::string exe = argv[1];
  int runs = 10;
  std::vector<std::size_t> sizes{0, 10};
  // Another program (an editor to compare with) started in turn with this one, run by run.
  std::string peer;
  for (int i = 2; i < argc; ++i) {
    if (std::strncmp(argv[i], "--peer=", 7) == 0) peer = argv[i] + 7;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::atoi(argv[i] + 7);
    if (std::strcmp(argv[i], "--at-once") == 0) g_atOnce = true;
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      sizes.clear();
      std::stringstream list(argv[i] + 8);
      std::string item;
      while (std::getline(list, item, ',')) sizes.push_back(std::stoul(item));
    }
  }
  TProbe p;
  p.X = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(p.X)) {
    std::fprintf(stderr, "no X server in DISPLAY\n");
    return 1;
  }
  p.Root = xcb_setup_roots_iterator(xcb_get_setup(p.X)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(p.X, p.Root, XCB_CW_EVENT_MASK, &mask);
  p.PidAtom = Atom(p.X, "_NET_WM_PID");
  xcb_flush(p.X);

  char folder[] = "/tmp/bench_startup.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::vector<std::string> files;
  for (std::size_t mb : sizes) {
    files.push_back(mb ? std::string(folder) + "/doc" + std::to_string(mb) + "mb.txt" : std::string());
    if (mb) WriteGeneratedText(files.back(), mb, "\n");
  }
  // The runs of the sizes take turns, so that a slower moment of the machine falls on all.
  std::vector<std::vector<TRun>> results(sizes.size()), peerResults(sizes.size());
  int started = 0;
  auto home = [&] { return std::string(folder) + "/home" + std::to_string(started++); };
  for (int r = 0; r < runs; ++r)
    for (std::size_t s = 0; s < sizes.size(); ++s) {
      // Big files take long: fewer runs of them.
      if (sizes[s] > 50 && r >= std::max(1, runs / 4)) continue;
      results[s].push_back(StartOnce(p, exe, files[s], home()));
      if (!peer.empty()) peerResults[s].push_back(StartOnce(p, peer, files[s], home()));
    }
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    std::vector<double> mapped, painted, text, idle, peak, ctrlEnd, ctrlEndFirst, ctrlEndAtOnce, pageUpAtOnce;
    for (const TRun& r : results[s]) {
      mapped.push_back(r.Mapped);
      painted.push_back(r.Painted);
      text.push_back(r.TextIn);
      idle.push_back(r.Idle);
      ctrlEnd.push_back(r.CtrlEnd);
      ctrlEndFirst.push_back(r.CtrlEndFirst);
      ctrlEndAtOnce.push_back(r.CtrlEndAtOnce);
      pageUpAtOnce.push_back(r.PageUpAtOnce);
      peak.push_back(static_cast<double>(r.PeakKb) / 1024.0);
    }
    std::printf("%-8s runs %2zu  mapped %7.1f ms  first paint %7.1f ms  text on screen %7.1f ms  idle %7.1f ms  "
                "peak memory %7.1f MB  Ctrl+End %6.1f ms (first %6.1f ms, as the text shows %6.1f ms)\n",
                sizes[s] ? (std::to_string(sizes[s]) + " MB").c_str() : "no file", results[s].size(), Median(mapped),
                Median(painted), Median(text), Median(idle), Median(peak), Median(ctrlEnd), Median(ctrlEndFirst),
                Median(ctrlEndAtOnce));
    if (g_atOnce && sizes[s]) {
      std::printf("%-8s Page Up from there, the slowest of three %6.1f ms\n", "", Median(pageUpAtOnce));
      // Run by run: a slow press now and then is what a median hides.
      std::printf("%-8s Ctrl+End as the text shows, each run:", "");
      for (const double t : ctrlEndAtOnce) std::printf(" %.1f", t);
      std::printf(" ms\n");
    }
  }
  // The peer's times, and the ratios of the two run by run (their medians).
  for (std::size_t s = 0; s < sizes.size() && !peer.empty(); ++s) {
    std::vector<double> mapped, painted, text, ratioPainted, ratioText;
    for (std::size_t r = 0; r < peerResults[s].size(); ++r) {
      const TRun &mine = results[s][r], &other = peerResults[s][r];
      mapped.push_back(other.Mapped);
      painted.push_back(other.Painted);
      text.push_back(other.TextIn);
      if (mine.Painted > 0 && other.Painted > 0) ratioPainted.push_back(mine.Painted / other.Painted);
      if (mine.TextIn > 0 && other.TextIn > 0) ratioText.push_back(mine.TextIn / other.TextIn);
    }
    const std::string size = sizes[s] ? std::to_string(sizes[s]) + " MB" : "no file";
    std::printf("%-8s peer %s: mapped %7.1f ms  first paint %7.1f ms  text on screen %7.1f ms;  "
                "against it: first paint %.2fx, text on screen %.2fx\n",
                size.c_str(), peer.c_str(), Median(mapped), Median(painted), Median(text), Median(ratioPainted),
                Median(ratioText));
    if (g_atOnce && sizes[s]) {
      std::vector<double> end, ratio;
      for (std::size_t r = 0; r < peerResults[s].size(); ++r) {
        end.push_back(peerResults[s][r].CtrlEndAtOnce);
        if (results[s][r].CtrlEndAtOnce > 0 && end.back() > 0) ratio.push_back(results[s][r].CtrlEndAtOnce / end.back());
      }
      std::printf("%-8s peer's Ctrl+End as the text shows %6.1f ms (against it %.2fx), each run:", "", Median(end),
                  Median(ratio));
      for (const double t : end) std::printf(" %.1f", t);
      std::printf(" ms\n");
    }
  }
  for (const std::string& f : files)
    if (!f.empty()) std::remove(f.c_str());
  rmdir(folder);
  xcb_disconnect(p.X);
  return 0;
}
