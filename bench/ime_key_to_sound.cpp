// Key to sound through a real input method: the real main window on an X server with fcitx5 and
// Mozc (or IBus and Mozc) composing in it, its sounds going to a PulseAudio null sink whose
// monitor is recorded. Keys go to the X server through XTest on a connection of the probe's own;
// a key's time is taken just before it is sent, its sound's when the first non-silent sample
// comes from the monitor. Measured: romaji letters that Mozc composes, Space that converts,
// Return that commits, and letters with the input method off, which it hands back. For each key
// also where the time went: the X server to the window (the press seen on the window's
// connection), the input method's answer (the composition changed, or the key handed back), the
// window until its sound was started, and the sound server to the monitor.
//
// Run by the real-input-method runner with a sink of its own (scripts/bench.sh does):
//   tests/ime/run_input_method.sh --sink fcitx5 x11 quiet|loaded ime_key_to_sound [--runs=N] [--debug]
// --debug prints each key's times.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "BenchApplication.h"
#include "Percentile.h"
#include "SinkMonitor.h"
#include "Unit1.h"
#include "XTestKeys.h"
#include "system/SoundPlayer.h"

namespace {
std::int64_t NowNs() { return SteadyNowNs(); }

TSinkMonitor gMonitor;
bool gDebug = false;
// The event loop that waits for a sound; the monitor ends it.
QPointer<QEventLoop> gWaiting;

// What the window saw of the key being measured, on the user-interface thread.
struct TSeen : QObject, QAbstractNativeEventFilter {
  std::int64_t Pressed = 0;   // the press on the window's X connection
  std::int64_t Answered = 0;  // the composition changed, or the key came back as a key event
  char AnsweredBy = '-';      // 'c': the composition, 'k': the key
  QString Preedit;
  void Reset() {
    Pressed = Answered = 0;
    AnsweredBy = '-';
  }
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type == "xcb_generic_event_t" && (static_cast<xcb_generic_event_t*>(Message)->response_type & 0x7f) == XCB_KEY_PRESS &&
        !Pressed)
      Pressed = NowNs();
    return false;
  }
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::InputMethod) {
      const auto* im = static_cast<QInputMethodEvent*>(Event);
      // An empty word before a key handed back, or after a commit, tells nothing.
      if (!Answered && (!im->preeditString().isEmpty() || !im->commitString().isEmpty() || !Preedit.isEmpty())) {
        Answered = NowNs();
        AnsweredBy = 'c';
      }
      Preedit = im->preeditString();
    } else if (Event->type() == QEvent::KeyPress && !Answered) {
      Answered = NowNs();
      AnsweredBy = 'k';
    }
    return false;
  }
} gSeen;

void RunFor(std::chrono::milliseconds For) {
  QEventLoop loop;
  QTimer::singleShot(For, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until the condition holds (looked at every 10 ms) or the time is up.
bool RunUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit) {
  const std::int64_t end = NowNs() + std::chrono::nanoseconds(Limit).count();
  while (!Done()) {
    if (NowNs() > end) return false;
    RunFor(std::chrono::milliseconds(10));
  }
  return true;
}

TXTestKeys gKeyboard;

bool Shell(const char* Variable) {
  const QString command = qEnvironmentVariable(Variable);
  return !command.isEmpty() && QProcess::execute("sh", {"-c", command}) == 0;
}

// One key's times, in ms from just before it was sent.
struct TKey {
  double Heard = -1;  // -1: no sound within 3 s
  double Pressed = -1, Answered = -1, Started = -1;
  bool Right = true;  // the input method did with it what was expected
};

// Presses and lets go of a key once the last sound has died away, and times it.
TKey Measure(const char* Name, int Run) {
  // Out of step with the sink's and the stream's periods, as a typist is.
  RunFor(std::chrono::milliseconds(20 + (Run * 7919) % 60));
  RunUntil([] { return NowNs() - gMonitor.LoudAt() > 30'000'000; }, std::chrono::seconds(3));
  TSoundPlayer& player = TSoundPlayer::Instance();
  const std::uint64_t asked = player.Trace().Requested;
  const unsigned code = gKeyboard.Code(Name);
  gSeen.Reset();
  QEventLoop loop;
  gWaiting = &loop;
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  gMonitor.Arm();
  const std::int64_t t0 = NowNs();
  gKeyboard.Send(code, true);
  loop.exec();
  gWaiting = nullptr;
  gKeyboard.Send(code, false);
  const std::int64_t heard = gMonitor.HeardAt();
  // The answer may come after a guessed sound.
  RunUntil([] { return gSeen.Answered != 0; }, std::chrono::seconds(1));
  const auto ms = [t0](std::int64_t At) { return At ? static_cast<double>(At - t0) / 1e6 : -1; };
  TKey k;
  k.Heard = ms(heard);
  k.Pressed = ms(gSeen.Pressed);
  k.Answered = ms(gSeen.Answered);
  const TSoundPlayer::TTrace t = player.Trace();
  k.Started = t.Requested > asked && t.Started == t.Requested ? ms(t.StartedAtNs) : -1;
  if (gDebug)
    std::fprintf(stderr, "%-8s seen %6.1f answered %6.1f (%c) started %6.1f heard %6.1f\n", Name, k.Pressed, k.Answered,
                 gSeen.AnsweredBy, k.Started, k.Heard);
  return k;
}

struct TTable {
  std::map<std::string, std::vector<TKey>> Keys;
  std::vector<std::string> Order;
  void Add(const std::string& What, const TKey& Key) {
    if (!Keys.count(What)) Order.push_back(What);
    Keys[What].push_back(Key);
  }
};

// Mozc composes once its server runs and the window's input context is made: a letter typed
// before then goes into the text, and is taken away again.
bool WaitForMozc() {
  for (int i = 0; i < 36; ++i) {
    gKeyboard.Click("n");
    if (RunUntil([] { return !gSeen.Preedit.isEmpty(); }, std::chrono::seconds(5))) {
      gKeyboard.Click("Escape");
      RunUntil([] { return gSeen.Preedit.isEmpty(); }, std::chrono::seconds(60));
      RunFor(std::chrono::milliseconds(300));
      Form1->Memo1->Clear();
      return gSeen.Preedit.isEmpty();
    }
    Form1->Memo1->Clear();
  }
  return false;
}

// The load averages over 1, 5 and 15 minutes.
std::string LoadAverage() {
  QFile f("/proc/loadavg");
  if (!f.open(QIODevice::ReadOnly)) return "?";
  return f.readLine().split(' ').mid(0, 3).join(' ').toStdString();
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  for (int i = 1; i < argc; ++i)
    if (!std::strncmp(argv[i], "--runs=", 7)) runs = std::atoi(argv[i] + 7);
    else if (!std::strcmp(argv[i], "--debug")) gDebug = true;
  unsetenv("SDL_AUDIODRIVER");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  InitializeBenchApplication(dir);
  if (!gKeyboard.Open()) {
    std::fprintf(stderr, "ime_key_to_sound: no X server with XTest\n");
    return 1;
  }
  gMonitor.OnHeard = [] {
    QMetaObject::invokeMethod(qApp, [] {
      if (gWaiting) gWaiting->quit();
    }, Qt::QueuedConnection);
  };
  if (!gMonitor.Start()) {
    std::fprintf(stderr, "ime_key_to_sound: no sound server to record from\n");
    return 1;
  }
  // The sink settles on the recorder's latency first.
  RunFor(std::chrono::seconds(2));
  const std::string loadBefore = LoadAverage();

  Application->CreateForm(Form1);
  Form1->Show();
  QWidget* window = Form1->TopWindow();
  window->move(0, 0);
  if (!QTest::qWaitForWindowExposed(window)) return 1;
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window, 60000)) return 1;
  Form1->Memo1->SetFocus();
  // Before the window's own filters, so that its answer is timed before the window acts on it.
  qApp->installNativeEventFilter(&gSeen);
  qApp->installEventFilter(&gSeen);
  if (!WaitForMozc()) {
    std::fprintf(stderr, "ime_key_to_sound: Mozc never composed in the memo\n");
    return 1;
  }

  static const char* const kWords[] = {"nihongo", "kanji", "sakura", "tokei", "yama", "kawa", "hanasu", "kotoba"};
  TTable table;
  for (int run = 0; run < runs; ++run) {
    const std::string word = kWords[run % std::size(kWords)];
    const std::string before = Form1->Memo1->Text();
    for (std::size_t i = 0; i < word.size(); ++i) {
      TKey k = Measure(std::string(1, word[i]).c_str(), run);
      k.Right = !gSeen.Preedit.isEmpty() && Form1->Memo1->Text() == before;
      table.Add("letter, composed", k);
    }
    const QString composed = gSeen.Preedit;
    TKey space = Measure("space", run);
    space.Right = !gSeen.Preedit.isEmpty() && gSeen.Preedit != composed;
    table.Add("Space, converting", space);
    TKey enter = Measure("Return", run);
    enter.Right = gSeen.Preedit.isEmpty() && Form1->Memo1->Text() != before;
    table.Add("Return, committing", enter);
    // The input method off: it hands each key back to the window.
    Shell("TYPEWRITER_IM_OFF");
    RunFor(std::chrono::milliseconds(300));
    for (const char* letter : {"a", "s", "d", "f", "g"}) {
      const std::size_t length = Form1->Memo1->Text().size();
      TKey k = Measure(letter, run);
      k.Right = Form1->Memo1->Text().size() == length + 1;
      table.Add("letter, input method off", k);
    }
    Shell("TYPEWRITER_IM_ON");
    RunFor(std::chrono::milliseconds(300));
    Form1->Memo1->Clear();
  }
  const std::string loadAfter = LoadAverage();
  Form1->Memo1->SetModified(false);
  delete Form1;
  Form1 = nullptr;
  TSoundPlayer::Instance().Shutdown();
  gMonitor.Stop();

  std::printf("key to first non-silent sample at the null sink's monitor, through %s (ms; %d runs; load %s .. %s)\n",
              qEnvironmentVariable("QT_IM_MODULE").toUtf8().constData(), runs, loadBefore.c_str(), loadAfter.c_str());
  std::printf("%-26s %5s %7s %7s %7s %5s %6s | %-8s %7s %7s %7s %7s\n", "", "keys", "median", "p95", "max", "lost",
              "wrong", "medians:", "X->win", "answer", "started", "heard");
  for (const std::string& what : table.Order) {
    std::vector<double> heard, pressed, answer, started, sound;
    int lost = 0, wrong = 0;
    for (const TKey& k : table.Keys[what]) {
      wrong += !k.Right;
      if (k.Heard < 0) {
        ++lost;
        continue;
      }
      heard.push_back(k.Heard);
      if (k.Pressed >= 0) pressed.push_back(k.Pressed);
      // Each step from the one before it.
      if (k.Pressed >= 0 && k.Answered >= 0) answer.push_back(k.Answered - k.Pressed);
      if (k.Answered >= 0 && k.Started >= 0) started.push_back(k.Started - k.Answered);
      if (k.Started >= 0) sound.push_back(k.Heard - k.Started);
    }
    std::printf("%-26s %5zu %7.1f %7.1f %7.1f %5d %6d | %16.1f %7.1f %7.1f %7.1f\n", what.c_str(),
                table.Keys[what].size(), Percentile(heard, 0.5), Percentile(heard, 0.95), Percentile(heard, 1.0), lost,
                wrong, Percentile(pressed, 0.5), Percentile(answer, 0.5), Percentile(started, 0.5),
                Percentile(sound, 0.5));
  }
  return 0;
}
