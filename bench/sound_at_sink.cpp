// Key to sound at a PulseAudio sink: the real main window (offscreen) plays to the user's sound
// server, and the sink's monitor is recorded; each key's time is taken just before the key
// event, its sound's when the first non-silent sample arrives from the monitor. Measured: the
// first key of a session (a window just shown), the first key after pauses of the given lengths
// with the editor idle, and keys with the stream playing. Then a minute at rest: the editor's
// wake-ups (all its threads) and the sound server's CPU time, against a minute with no client.
//
// Run by bench/sound_at_sink.sh, which starts a private server with a null sink.
//   sound_at_sink SERVER_PID [--runs=N] [--pauses=0.5,1.5,...] [--idle=SECONDS]
// SOUND_AT_SINK_DEBUG=1 prints the player's trace after each key.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchApplication.h"
#include "Percentile.h"
#include "ProcessCost.h"
#include "SinkMonitor.h"
#include "Unit1.h"
#include "system/SoundPlayer.h"

namespace {
using Clock = std::chrono::steady_clock;

std::int64_t NowNs() { return SteadyNowNs(); }

TSinkMonitor gMonitor;

// The program's own event loop for a while: it sleeps until something is due.
void RunQuietly(std::chrono::milliseconds For) {
  QEventLoop loop;
  QTimer::singleShot(For, &loop, &QEventLoop::quit);
  loop.exec();
}

// A key into the memo; ms until its sound was heard at the monitor (-1: not within 3 s).
double KeyToSound() {
  QWidget* memo = Form1->Memo1->Window();
  gMonitor.Arm();
  const std::int64_t t0 = NowNs();
  QTest::keyClick(memo, Qt::Key_A);
  while (!gMonitor.HeardAt() && NowNs() - t0 < 3'000'000'000) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const std::int64_t heard = gMonitor.HeardAt();
  if (std::getenv("SOUND_AT_SINK_DEBUG")) {
    const auto t = TSoundPlayer::Instance().Trace();
    std::fprintf(stderr, "requested %lu started %lu (%.1f ms) pulse %d opening %d attempts %lu\n", (unsigned long)t.Requested,
                 (unsigned long)t.Started, static_cast<double>(t.StartedAtNs - t0) / 1e6, t.Pulse, t.Opening, (unsigned long)t.OpenAttempts);
  }
  // The sound plays out before the next measurement.
  RunQuietly(std::chrono::milliseconds(200));
  return heard ? static_cast<double>(heard - t0) / 1e6 : -1;
}

std::vector<double> Numbers(const char* Text) {
  std::vector<double> v;
  std::stringstream in(Text);
  std::string item;
  while (std::getline(in, item, ',')) v.push_back(std::stod(item));
  return v;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sound_at_sink SERVER_PID [--runs=N] [--pauses=S,...] [--idle=S]\n");
    return 2;
  }
  const std::string serverPid = argv[1];
  int runs = 10, idleSeconds = 60;
  std::vector<double> pauses{0.5, 1.5, 3, 4.5, 6, 9, 60};
  for (int i = 2; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--runs=", 7)) runs = std::atoi(argv[i] + 7);
    if (!std::strncmp(argv[i], "--pauses=", 9)) pauses = Numbers(argv[i] + 9);
    if (!std::strncmp(argv[i], "--idle=", 7)) idleSeconds = std::atoi(argv[i] + 7);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  unsetenv("SDL_AUDIODRIVER");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  InitializeBenchApplication(dir);
  if (!gMonitor.Start()) {
    std::fprintf(stderr, "sound_at_sink: no sound server to record from\n");
    return 1;
  }
  // The sink settles on the recorder's latency first.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  TSoundPlayer& player = TSoundPlayer::Instance();
  std::map<std::string, std::vector<double>> ms;
  std::vector<std::string> order;
  auto add = [&](const std::string& What, double Ms) {
    if (!ms.count(What)) order.push_back(What);
    ms[What].push_back(Ms);
  };
  for (int run = 0; run < runs; ++run) {
    // A session: the window made as the program's start makes it, its first key as soon as a
    // typist could (0.3 s after it is shown).
    player.Shutdown();
    // A state folder of its own: the last session's recovery copy would be offered.
    QTemporaryDir state;
    setenv("XDG_STATE_HOME", QFile::encodeName(state.path()).constData(), 1);
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    RunQuietly(std::chrono::milliseconds(300));
    add("first key of a session", KeyToSound());
    for (double p : pauses) {
      RunQuietly(std::chrono::milliseconds(static_cast<int>(p * 1000)));
      char name[64];
      std::snprintf(name, sizeof name, "first key after %.1f s", p);
      add(name, KeyToSound());
    }
    for (int i = 0; i < 10; ++i) {
      gMonitor.Arm();
      const std::int64_t t0 = NowNs();
      QTest::keyClick(Form1->Memo1->Window(), Qt::Key_A);
      while (!gMonitor.HeardAt() && NowNs() - t0 < 3'000'000'000) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      add("keys 60 ms apart (stream playing)", gMonitor.HeardAt() ? static_cast<double>(gMonitor.HeardAt() - t0) / 1e6 : -1);
      RunQuietly(std::chrono::milliseconds(60));
    }
    delete Form1;
    Form1 = nullptr;
  }
  std::printf("%-40s %8s %8s %8s %6s  (ms, key to first non-silent sample at the monitor; %d runs)\n", "", "median",
              "p95", "max", "lost", runs);
  for (const std::string& what : order) {
    std::vector<double> heard;
    int lost = 0;
    for (double v : ms[what]) v < 0 ? ++lost : (heard.push_back(v), 0);
    std::printf("%-40s %8.1f %8.1f %8.1f %6d\n", what.c_str(), Percentile(heard, 0.5), Percentile(heard, 0.95),
                Percentile(heard, 1.0), lost);
  }
  std::fflush(stdout);
  if (idleSeconds > 0) {
    // At rest: the recorder is gone (it keeps the sink busy itself).
    gMonitor.Stop();
    QTemporaryDir state;
    setenv("XDG_STATE_HOME", QFile::encodeName(state.path()).constData(), 1);
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i) QTest::keyClick(Form1->Memo1->Window(), Qt::Key_A);
    RunQuietly(std::chrono::seconds(2));
    const double cpu0 = ProcessCpuMs(serverPid);
    const long switches0 = ContextSwitches();
    RunQuietly(std::chrono::seconds(idleSeconds));
    const double withEditor = ProcessCpuMs(serverPid) - cpu0;
    const double wakeups = static_cast<double>(ContextSwitches() - switches0) / idleSeconds;
    const bool stream = player.Trace().Pulse;
    delete Form1;
    Form1 = nullptr;
    player.Shutdown();
    const double cpu1 = ProcessCpuMs(serverPid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const double noClient = ProcessCpuMs(serverPid) - cpu1;
    std::printf("at rest for %d s (stream %s): editor's context switches %.2f/s; server CPU %.0f ms, with no client %.0f ms\n",
                idleSeconds, stream ? "corked" : "none", wakeups, withEditor, noClient);
  }
  return 0;
}
