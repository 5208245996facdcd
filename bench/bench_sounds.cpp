// Typing sounds: what the main window's key handler costs with a sound device open, with
// none, and while one comes and goes; how soon a key's sound reaches the device (timestamps
// taken in the audio callback), also for the first key after 10 s of silence; fast typing: 30
// keys a second for 10 seconds through the real window; and what an idle editor costs: audio
// callbacks and the process's context switches over a minute without input.
//
// The device is SDL's disk driver writing to /dev/null: a real SDL audio thread that calls
// the callback at the pace of a sound card, on any machine. BENCH_SOUND_DRIVER names another
// SDL driver to measure instead (pulseaudio, pipewire, alsa).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "BenchApplication.h"
#include "Percentile.h"
#include "ProcessCost.h"
#include "Unit1.h"
#include "controls/Forms.h"
#include "system/SoundPlayer.h"


namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

TSoundPlayer& Player() { return TSoundPlayer::Instance(); }

// The driver that gives a device.
const char* DeviceDriver() {
  const char* chosen = std::getenv("BENCH_SOUND_DRIVER");
  return chosen && *chosen ? chosen : "disk";
}

void UseDriver(const char* Driver) {
  Player().Shutdown();
  setenv("SDL_AUDIODRIVER", Driver, 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
}

// Processes events until the moment has come.
void RunUntil(Clock::time_point When) {
  while (Clock::now() < When) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

// The program's own event loop for a while: it sleeps until something is due.
void RunQuietly(std::chrono::milliseconds For) {
  QEventLoop loop;
  QTimer::singleShot(For, &loop, &QEventLoop::quit);
  loop.exec();
}

void WaitStarted() {
  const auto giveUp = Clock::now() + std::chrono::seconds(5);
  while (Player().Trace().Started != Player().Trace().Requested && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

struct Window {
  TBenchStateFolder State;
  Window() {
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
  }
  ~Window() { delete Form1; }
};

void Report(benchmark::State& state, const std::vector<double>& v, const char* unit) {
  state.counters[std::string("median_") + unit] = Percentile(v, 0.5);
  state.counters[std::string("p99_") + unit] = Percentile(v, 0.99);
  state.counters[std::string("max_") + unit] = Percentile(v, 1.0);
}

// The handler for a mix of keys: letters (TAP), space, Enter, the Kanji key, Ctrl (silent).
const Word kKeys[] = {'T', 'H', 'E', VK_SPACE, 'Q', 'U', VK_RETURN, 'I', VK_KANJI, VK_CONTROL, 'K', VK_SPACE};

void KeyHandler(benchmark::State& state) {
  Window w;
  // The first sound opens the device (or fails to) and converts the sounds: not measured.
  for (Word k : kKeys) {
    Word key = k;
    Form1->FormKeyDown(Form1, key, 0);
  }
  std::vector<double> us;
  std::size_t i = 0;
  const std::uint64_t before = Player().Trace().Requested;
  for (auto _ : state) {
    Word key = kKeys[i++ % std::size(kKeys)];
    const auto t0 = Clock::now();
    Form1->FormKeyDown(Form1, key, 0);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
  }
  state.counters["sounds_started"] = static_cast<double>(Player().Trace().Requested - before);
  Report(state, us, "us");
}

void BM_FormKeyDown_DeviceOpen(benchmark::State& state) {
  UseDriver(DeviceDriver());
  KeyHandler(state);
}
BENCHMARK(BM_FormKeyDown_DeviceOpen)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_FormKeyDown_NoDevice(benchmark::State& state) {
  UseDriver("nosuchdriver");
  KeyHandler(state);
  state.counters["open_attempts"] = static_cast<double>(Player().Trace().OpenAttempts);
}
BENCHMARK(BM_FormKeyDown_NoDevice)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The first key after start (or a retry after the interval): the key asks for the machine's
// own sound device, whichever SDL finds, and goes on; the keeper opens it (or fails to) beside
// the typing. Measured: the key, and how long the attempt took on the keeper.
void BM_FirstKey_OpenAttempt_SystemDevice(benchmark::State& state) {
  unsetenv("SDL_AUDIODRIVER");
  Window w;
  std::vector<double> ms, attemptMs;
  bool opened = false;
  for (auto _ : state) {
    Player().Shutdown();
    Word key = 'A';
    const auto t0 = Clock::now();
    Form1->FormKeyDown(Form1, key, 0);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1e3);
    while (Player().Trace().Opening) std::this_thread::sleep_for(std::chrono::microseconds(100));
    attemptMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    opened = Player().Trace().DeviceOpen;
  }
  state.counters["device_opened"] = opened;
  state.counters["attempt_ms_median"] = Percentile(attemptMs, 0.5);
  Report(state, ms, "ms");
  Player().Shutdown();
}
BENCHMARK(BM_FirstKey_OpenAttempt_SystemDevice)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A real key press into the memo, to the first sample of its sound in the device callback.
// The keys come at uneven moments so that they fall on every phase of the device's period.
void BM_KeyToFirstSample(benchmark::State& state) {
  UseDriver(DeviceDriver());
  Window w;
  QWidget* memo = Form1->Memo1->Window();
  QTest::keyClick(memo, Qt::Key_A);
  WaitStarted();
  std::vector<double> ms;
  int k = 0;
  for (auto _ : state) {
    RunUntil(Clock::now() + std::chrono::microseconds(15000 + (k++ * 2371) % 9000));
    const std::int64_t t0 = NowNs();
    QTest::keyClick(memo, Qt::Key_A);
    WaitStarted();
    const double s = static_cast<double>(Player().Trace().StartedAtNs - t0) / 1e9;
    state.SetIterationTime(s);
    ms.push_back(s * 1e3);
  }
  Report(state, ms, "ms");
}
BENCHMARK(BM_KeyToFirstSample)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Fast typing with auto-repeat: 30 key-downs a second for 10 s through the window. For each
// key: the handler's cost inside the real event, and when its sound reached the device. A
// sound is lost when the next one was asked for before its first sample was played.
void BM_Typing30KeysPerSecondFor10s(benchmark::State& state) {
  UseDriver(DeviceDriver());
  Window w;
  QWidget* memo = Form1->Memo1->Window();
  std::vector<double> handlerUs, latencyMs;
  std::int64_t handlerStart = 0;
  Form1->OnKeyDown = [&](TObject* S, Word& K, TShiftState Sh) {
    const std::int64_t t0 = NowNs();
    Form1->FormKeyDown(S, K, Sh);
    handlerUs.push_back(static_cast<double>(NowNs() - t0) / 1e3);
    handlerStart = t0;
  };
  const char text[] = "the quick brown fox jumps over the lazy dog\rpack my box with five dozen liquor jugs\r";
  int lost = 0, silent = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    std::uint64_t asked = Player().Trace().Requested;
    for (int i = 0; i < 300; ++i) {
      RunUntil(begin + std::chrono::microseconds(i * 33333));
      // The sound of the key before must have started by now.
      const TSoundPlayer::TTrace t = Player().Trace();
      if (i > 0) {
        if (t.Started == t.Requested && t.Requested > asked)
          latencyMs.push_back(static_cast<double>(t.StartedAtNs - handlerStart) / 1e6);
        else if (t.Requested > asked)
          ++lost;
        else
          ++silent;
      }
      asked = t.Requested;
      // Every fifth stretch a held key: its auto-repeats.
      const bool repeat = (i / 10) % 5 == 4 && i % 10 != 0;
      const char c = repeat ? 'x' : text[i % (sizeof text - 1)];
      const Qt::Key key = c == ' ' ? Qt::Key_Space : c == '\r' ? Qt::Key_Return : Qt::Key(Qt::Key_A + (c - 'a'));
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)), repeat);
      QApplication::sendEvent(memo, &press);
    }
    RunUntil(Clock::now() + std::chrono::milliseconds(40));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  state.counters["keys"] = static_cast<double>(handlerUs.size());
  state.counters["open_attempts"] = static_cast<double>(Player().Trace().OpenAttempts);
  state.counters["lost"] = lost;
  state.counters["silent"] = silent;
  Report(state, handlerUs, "handler_us");
  Report(state, latencyMs, "first_sample_ms");
}
BENCHMARK(BM_Typing30KeysPerSecondFor10s)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The first key after 10 s of silence: the device has gone to sleep and is opened again.
void BM_KeyToFirstSample_After10sSilence(benchmark::State& state) {
  UseDriver(DeviceDriver());
  Window w;
  QWidget* memo = Form1->Memo1->Window();
  std::vector<double> ms;
  int closed = 0;
  for (auto _ : state) {
    RunQuietly(std::chrono::seconds(10));
    closed += !Player().Trace().DeviceOpen;
    const std::int64_t t0 = NowNs();
    QTest::keyClick(memo, Qt::Key_A);
    WaitStarted();
    const double s = static_cast<double>(Player().Trace().StartedAtNs - t0) / 1e9;
    state.SetIterationTime(s);
    ms.push_back(s * 1e3);
  }
  state.counters["device_was_asleep"] = closed;
  Report(state, ms, "ms");
}
BENCHMARK(BM_KeyToFirstSample_After10sSilence)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// The CPU time the sound server has used so far (BENCH_SOUND_SERVER_PID names it); -1 without.
double ServerCpuMs() {
  const char* pid = std::getenv("BENCH_SOUND_SERVER_PID");
  return pid && *pid ? ProcessCpuMs(pid) : -1;
}

// A minute of an idle editor, after some typing: a document open, the caret in it, nothing
// typed. The event loop runs as the program's does. Counted from the end of the last sound
// (the device still open for a moment, the caret still blinking), and again from the moment
// the device has gone to sleep to the end of the minute.
void Idle(benchmark::State& state, const char* Driver) {
  UseDriver(Driver);
  Window w;
  Form1->Memo1->SetText("A document of a few lines.\r\nThe caret stands in it.\r\n");
  QWidget* memo = Form1->Memo1->Window();
  Form1->Memo1->SetFocus();
  for (int i = 0; i < 20; ++i) QTest::keyClick(memo, Qt::Key(Qt::Key_A + i % 26));
  while (Player().Trace().Finished != Player().Trace().Requested && Player().Trace().DeviceOpen)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  for (auto _ : state) {
    const double serverCpu0 = ServerCpuMs();
    const long switches0 = ContextSwitches();
    const auto callbacks0 = Player().Trace().Callbacks;
    const auto t0 = Clock::now();
    // Looks once a quarter second until the device sleeps, then not at all.
    long switchesAsleep = -1;
    std::uint64_t callbacksAsleep = 0;
    Clock::time_point asleep;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (Player().Trace().DeviceOpen) return;
      switchesAsleep = ContextSwitches();
      callbacksAsleep = Player().Trace().Callbacks;
      asleep = Clock::now();
      look.stop();
    });
    look.start(250);
    RunQuietly(std::chrono::seconds(60));
    const auto end = Clock::now();
    const double s = std::chrono::duration<double>(end - t0).count();
    state.SetIterationTime(s);
    state.counters["context_switches_per_s"] = static_cast<double>(ContextSwitches() - switches0) / s;
    state.counters["callbacks_per_s"] = static_cast<double>(Player().Trace().Callbacks - callbacks0) / s;
    if (switchesAsleep >= 0) {
      const double a = std::chrono::duration<double>(end - asleep).count();
      state.counters["asleep_after_s"] = std::chrono::duration<double>(asleep - t0).count();
      state.counters["asleep_context_switches_per_s"] = static_cast<double>(ContextSwitches() - switchesAsleep) / a;
      state.counters["asleep_callbacks_per_s"] = static_cast<double>(Player().Trace().Callbacks - callbacksAsleep) / a;
    }
    state.counters["device_open_at_end"] = Player().Trace().DeviceOpen;
    if (serverCpu0 >= 0) state.counters["server_cpu_ms"] = ServerCpuMs() - serverCpu0;
  }
}
void BM_Idle60s_WithDevice(benchmark::State& state) { Idle(state, DeviceDriver()); }
BENCHMARK(BM_Idle60s_WithDevice)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
void BM_Idle60s_NoDevice(benchmark::State& state) { Idle(state, "nosuchdriver"); }
BENCHMARK(BM_Idle60s_NoDevice)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The key handler while the device comes and goes: bursts of typing at 30 keys a second with
// pauses long enough for the device to sleep, its folder there in one burst and gone in the
// next, so the keeper opens, fails, retries and opens again. 300 keys.
void BM_FormKeyDown_DeviceComesAndGoes(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("device");
  Player().Shutdown();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (folder + "/out.raw").toLocal8Bit().constData(), 1);
  Window w;
  std::vector<double> us;
  for (auto _ : state) {
    for (int burst = 0; burst < 6; ++burst) {
      if (burst % 2 == 0)
        QDir().mkpath(folder);
      else
        QDir(folder).removeRecursively();
      const auto begin = Clock::now();
      for (int i = 0; i < 50; ++i) {
        RunUntil(begin + std::chrono::microseconds(i * 33333));
        Word key = kKeys[i % std::size(kKeys)];
        const auto t0 = Clock::now();
        Form1->FormKeyDown(Form1, key, 0);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      }
      RunQuietly(TSoundPlayer::IdleClose + std::chrono::milliseconds(1500));
    }
    state.SetIterationTime(1);
  }
  state.counters["keys"] = static_cast<double>(us.size());
  state.counters["open_attempts"] = static_cast<double>(Player().Trace().OpenAttempts);
  Report(state, us, "us");
  Player().Shutdown();
}
BENCHMARK(BM_FormKeyDown_DeviceComesAndGoes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  InitializeBenchApplication(dir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Player().Shutdown();
  return 0;
}
