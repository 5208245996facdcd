// Minimizing through TAnimateWindow's hooks against the platform's own minimize (offscreen,
// where no zoom is drawn), and the caption zoom itself (on an X server: run under Xvfb).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "AnimWnd/AnimWnd.h"
#include "BenchApplication.h"
#include "controls/Forms.h"
#include "controls/MinimizeZoom.h"

namespace {

// A form with or without a TAnimateWindow, laid out as the form loader does.
template <bool Hooked>
class TBenchForm : public TForm {
 public:
  explicit TBenchForm(TComponent* AOwner) : TForm(AOwner) {
    if (Hooked) (new TAnimateWindow(this))->SetParentComponent(this);
  }
};

// The application's main form, shown.
struct TMainForm {
  explicit TMainForm(bool Hooked) {
    if (Hooked) {
      TBenchForm<true>* form = nullptr;
      Application->CreateForm(form);
      Form = form;
    } else {
      TBenchForm<false>* form = nullptr;
      Application->CreateForm(form);
      Form = form;
    }
    Form->SetBounds(100, 100, 500, 400);
    Form->Show();
    QApplication::processEvents();
  }
  ~TMainForm() { delete Form; }
  TForm* Form = nullptr;
};

void Minimize(benchmark::State& State) {
  TMainForm main(State.range(0) != 0);
  const HWND app = Application->Handle();
  const HWND form = main.Form->Handle();
  for (auto _ : State) {
    SendMessage(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    State.PauseTiming();
    if (!IsIconic(app)) State.SkipWithError("not minimized");
    ShowWindow(app, SW_RESTORE);
    QApplication::processEvents();
    State.ResumeTiming();
  }
}
BENCHMARK(Minimize)->Arg(0)->Arg(1)->ArgName("hooked")->Unit(benchmark::kMicrosecond);

void CaptionZoom(benchmark::State& State) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    State.SkipWithError("needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb");
    return;
  }
  int frames = 0, ms = 0, runs = 0;
  TCaptionZoom zoom;
  for (auto _ : State) {
    bool ended = false;
    zoom.Start(Rect(100, 100, 600, 122), Rect(100, 746, 260, 768), [&] { ended = true; });
    // The zoom draws from the event loop.
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    frames += LastZoom().Frames;
    ms += LastZoom().Milliseconds;
    ++runs;
  }
  State.counters["frames"] = static_cast<double>(frames) / runs;
  State.counters["zoom_ms"] = static_cast<double>(ms) / runs;
  State.counters["fps"] = ms ? 1000.0 * (frames - runs) / ms : 0;
}
BENCHMARK(CaptionZoom)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithApplication(argc, argv); }
