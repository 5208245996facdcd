// The main window with a document of 10, 100 and 500 MB: a key typed in the middle and Ctrl+End,
// each handled and painted, which should cost the same at any size. The document is read through
// the window's own file reading from a generated file in a temporary folder.
//   bench_bigdoc [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchApplication.h"
#include "GeneratedText.h"
#include "Percentile.h"
#include "Unit1.h"
#include "controls/Forms.h"
#include "system/CodePage.h"

namespace {

using Clock = std::chrono::steady_clock;

QTemporaryDir* Folder = nullptr;

std::string FileOf(int Megabytes) {
  const std::string path = Folder->filePath(QString("doc%1mb.txt").arg(Megabytes)).toStdString();
  if (!std::ifstream(path).good()) WriteGeneratedText(path, static_cast<std::size_t>(Megabytes), "\r\n");
  return path;
}

// The same text in Shift-JIS, as a file from Windows.
std::string ShiftJisFileOf(int Megabytes) {
  const std::string path = Folder->filePath(QString("doc%1mb.sjis.txt").arg(Megabytes)).toStdString();
  if (!std::ifstream(path).good()) {
    std::ifstream in(FileOf(Megabytes), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary) << Utf8ToCodePage(text, CP_SHIFTJIS);
  }
  return path;
}

// The main window with the file read in, shown at 1024x768.
struct Window {
  TBenchStateFolder State;
  // Settle: wait until the lines are all wrapped, else only until the text is in.
  explicit Window(int Megabytes, bool ShiftJis = false, bool Settle = true) {
    Application->SetParams({ShiftJis ? ShiftJisFileOf(Megabytes) : FileOf(Megabytes)});
    Application->CreateForm(Form1);
    Form1->SetBounds(0, 0, 1024, 768);
    Form1->Show();
    while (Form1->Memo1->GetTextLen() == 0) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Settled: the lines are all wrapped once their count stays for a while.
    for (int count = -1; Settle && count != Form1->Memo1->Lines()->Count();) {
      count = Form1->Memo1->Lines()->Count();
      QTest::qWait(100);
    }
  }
  ~Window() { delete Form1; }
};

void Flush(QWidget* W) {
  W->repaint();
  QApplication::processEvents();
}

// One typed character in the middle of the document, handled and painted; the times in ms.
std::vector<double> KeysInTheMiddle(benchmark::State& state) {
  TColorMemo* memo = Form1->Memo1;
  memo->SetSelStart(memo->LineIndex(memo->LineFromChar(memo->GetTextLen() / 2)));
  memo->Perform(EM_SCROLLCARET);
  memo->Window()->setFocus();
  QWidget* target = memo->Window();
  // The first key brings the edit's gap to the caret: not measured here.
  QTest::keyClick(target, 'a');
  Flush(target);
  std::vector<double> ms;
  std::size_t k = 0;
  for (auto _ : state) {
    const char keys[] = "abcdefghij ";
    const auto t0 = Clock::now();
    QTest::keyClick(target, keys[k++ % (sizeof keys - 1)]);
    Flush(target);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
  }
  return ms;
}

void BM_Keystroke(benchmark::State& state) {
  Window w(static_cast<int>(state.range(0)));
  const std::vector<double> ms = KeysInTheMiddle(state);
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_Keystroke)->Arg(10)->Arg(100)->Arg(500)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Ctrl+End from the top, then Ctrl+Home back (not measured), painted each time.
void BM_CtrlEnd(benchmark::State& state) {
  Window w(static_cast<int>(state.range(0)));
  QWidget* target = Form1->Memo1->Window();
  target->setFocus();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
    Flush(target);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
    if (Form1->Memo1->SelStart() != Form1->Memo1->GetTextLen()) state.SkipWithError("caret not at the end");
    QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier);
    Flush(target);
  }
  state.counters["first_ms"] = ms.front();
  state.counters["median_ms"] = Percentile(ms, 0.5);
}
BENCHMARK(BM_CtrlEnd)->Arg(10)->Arg(100)->Arg(500)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Select all and Delete as soon as the text is in, while the rest is still being wrapped,
// handled and painted: the wrap of a text that goes is not waited for.
void BM_DeleteAllAsTheTextShows(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    Window w(static_cast<int>(state.range(0)), false, false);
    QWidget* target = Form1->Memo1->Window();
    target->setFocus();
    Flush(target);
    const auto t0 = Clock::now();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    Flush(target);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
    if (Form1->Memo1->GetTextLen() != 0) state.SkipWithError("the text is not deleted");
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
}
BENCHMARK(BM_DeleteAllAsTheTextShows)->Arg(100)->Arg(500)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A key typed at one end of the document, then one at the other: each edit moves the gap of
// the text from one end to the other.
void BM_KeyAfterJump(benchmark::State& state) {
  Window w(static_cast<int>(state.range(0)));
  QWidget* target = Form1->Memo1->Window();
  target->setFocus();
  std::vector<double> ms;
  bool atEnd = false;
  for (auto _ : state) {
    QTest::keyClick(target, atEnd ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    Flush(target);
    atEnd = !atEnd;
    const auto t0 = Clock::now();
    QTest::keyClick(target, 'x');
    Flush(target);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
}
BENCHMARK(BM_KeyAfterJump)->Arg(10)->Arg(100)->Arg(500)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The same key and a repaint of the whole window in a 10 MB document in UTF-8 (0) and in
// Shift-JIS (1): the document's code page should cost nothing.
void BM_KeystrokeByCodePage(benchmark::State& state) {
  Window w(10, state.range(0) != 0);
  KeysInTheMiddle(state);
}
BENCHMARK(BM_KeystrokeByCodePage)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_PaintByCodePage(benchmark::State& state) {
  Window w(10, state.range(0) != 0);
  TColorMemo* memo = Form1->Memo1;
  memo->SetSelStart(memo->LineIndex(memo->LineFromChar(memo->GetTextLen() / 2)));
  memo->Perform(EM_SCROLLCARET);
  QWidget* target = memo->Window();
  Flush(target);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    memo->Invalidate();
    Flush(target);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}
BENCHMARK(BM_PaintByCodePage)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The typing sounds go nowhere: the keys, not the sound system, are measured.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  Folder = &dir;
  InitializeBenchApplication(dir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
