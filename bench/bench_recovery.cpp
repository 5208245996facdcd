// Typing into the main window while its recovery copy is kept: 30 keys a second for eight
// seconds into a 10 MB document, so that copies of it are written meanwhile, against the same
// typing with no copies kept. Each key's time runs from the key press until its events have
// been handled; the copy is written on a thread of its own, so the two should not differ.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Recovery.h"
#include "Unit1.h"
#include "BenchApplication.h"
#include "controls/Forms.h"

namespace {

using Clock = std::chrono::steady_clock;

// 10 MB of lines in ASCII.
AnsiString Document() {
  const AnsiString line = "The quick brown fox jumps over the lazy dog; <b>keys</b> are painted over the text.\r\n";
  AnsiString doc;
  doc.reserve(10u << 20);
  while (doc.size() + line.size() <= (10u << 20)) doc += line;
  return doc;
}

void Typing(benchmark::State& state, bool KeepCopies) {
  QTemporaryDir dir;
  setenv("XDG_STATE_HOME", QFile::encodeName(dir.path()).constData(), 1);
  Application->SetExeName(dir.filePath("typewriter").toStdString());
  Application->SetParams({});
  Application->CreateForm(Form1);
  Form1->Show();
  if (!KeepCopies) Form1->Memo1->OnChange = nullptr;
  Form1->Memo1->SetText(Document());
  Form1->Memo1->SetSelStart(Form1->Memo1->GetTextLen() / 2);
  Form1->Memo1->ScrollCaret();
  Form1->Memo1->Window()->setFocus();
  QApplication::processEvents();
  QWidget* target = Form1->Memo1->Window();
  std::vector<double> us;
  auto next = Clock::now();
  std::size_t k = 0;
  for (auto _ : state) {
    next += std::chrono::milliseconds(33);
    while (Clock::now() < next) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    const auto t0 = Clock::now();
    QTest::keyClick(target, "abcdefghij "[k++ % 11]);
    QApplication::processEvents();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  state.counters["copies"] = static_cast<double>(QDir(QString::fromStdString(TRecovery::FolderPath())).entryList({"*.recovery"}).size());
  delete Form1;
}

void BM_TypeLargeDocument_KeepingCopies(benchmark::State& state) { Typing(state, true); }
BENCHMARK(BM_TypeLargeDocument_KeepingCopies)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);

void BM_TypeLargeDocument_NoCopies(benchmark::State& state) { Typing(state, false); }
BENCHMARK(BM_TypeLargeDocument_NoCopies)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithApplication(argc, argv); }
