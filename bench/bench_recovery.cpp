// Typing into the main window while its recovery copy is kept: 30 keys a second for eight
// seconds into a document read from its file (10 MB, 100 MB; 1 GB too with
// TYPEWRITER_BENCH_GB=1 in the environment), so that copies of it are written meanwhile, against the same typing
// with no copies kept. Each key's time runs from the key press until its events have been
// handled: a copy should cost the window's thread nothing that grows with the document. Then:
//   stall_us       the longest turn of the event loop while typing (a copy's timer included)
//   first_flush_ms a key just after the read, and the copy written at once as on SIGTERM
//   flush_ms       the same after the typing
//   peak_per_file  the process's peak memory above the empty editor's, per byte of the file
//   copy_bytes     the size of the copy on disk
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchApplication.h"
#include "GeneratedText.h"
#include "Recovery.h"
#include "Unit1.h"
#include "controls/Forms.h"

namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/self/status, in kB.
long StatusKb(const char* Field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string want = std::string(Field) + ":";
  while (std::getline(status, line))
    if (line.starts_with(want)) return std::atol(line.c_str() + want.size());
  return 0;
}

// The generated text as a file, kept for the run (removed with the process's temporary folder).
std::string FileOf(int Megabytes) {
  static QTemporaryDir folder(QDir::tempPath() + "/bench_recovery-XXXXXX");
  const std::string path = folder.filePath(QString("doc%1mb.txt").arg(Megabytes)).toStdString();
  if (!std::ifstream(path).good()) WriteGeneratedText(path, static_cast<std::size_t>(Megabytes), "\r\n");
  return path;
}

void Typing(benchmark::State& state, bool KeepCopies) {
  const int megabytes = static_cast<int>(state.range(0));
  const std::string path = FileOf(megabytes);
  QTemporaryDir dir;
  setenv("XDG_STATE_HOME", QFile::encodeName(dir.path()).constData(), 1);
  Application->SetExeName(dir.filePath("typewriter").toStdString());
  const long emptyKb = StatusKb("VmRSS");
  Application->SetParams({path});
  Application->CreateForm(Form1);
  Form1->Show();
  while (Form1->Memo1->GetTextLen() == 0 || Form1->Reading()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!KeepCopies) Form1->Memo1->OnChange = nullptr;
  Form1->Memo1->SetSelStart(Form1->Memo1->GetTextLen() / 2);
  Form1->Memo1->ScrollCaret();
  Form1->Memo1->Window()->setFocus();
  QApplication::processEvents();
  QWidget* target = Form1->Memo1->Window();
  if (KeepCopies) {
    // The first copy after the read: whatever is taken of the file's text once is in it.
    QTest::keyClick(target, 'y');
    const auto t0 = Clock::now();
    Form1->Recovery->Flush();
    state.counters["first_flush_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  std::vector<double> us;
  double stall = 0;
  auto next = Clock::now();
  std::size_t k = 0;
  for (auto _ : state) {
    next += std::chrono::milliseconds(33);
    while (Clock::now() < next) {
      // The copy's timer fires here, between keys: the longest turn of the event loop is what
      // a key that meets the copy would wait.
      const auto t0 = Clock::now();
      QApplication::processEvents();
      stall = std::max(stall, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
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
  state.counters["stall_us"] = std::max(stall, us.back());
  const QDir copies(QString::fromStdString(TRecovery::FolderPath()));
  state.counters["copies"] = static_cast<double>(copies.entryList({"*.recovery"}).size());
  if (KeepCopies) {
    QTest::keyClick(target, 'z');
    const auto t0 = Clock::now();
    Form1->Recovery->Flush();
    state.counters["flush_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const QStringList names = copies.entryList({"*.recovery"});
    state.counters["copy_bytes"] = names.isEmpty() ? 0.0 : static_cast<double>(QFileInfo(copies.filePath(names[0])).size());
  }
  state.counters["peak_per_file"] =
      static_cast<double>(StatusKb("VmHWM") - emptyKb) * 1024.0 / static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
  delete Form1;
}

void BM_TypeDocument_KeepingCopies(benchmark::State& state) { Typing(state, true); }
void BM_TypeDocument_NoCopies(benchmark::State& state) { Typing(state, false); }
// Registered as the run starts: the largest only when asked for (it needs 3 GB free, and time).
const bool kRegistered = [] {
  const char* gb = std::getenv("TYPEWRITER_BENCH_GB");
  for (auto* b : {benchmark::RegisterBenchmark("BM_TypeDocument_KeepingCopies", BM_TypeDocument_KeepingCopies),
                  benchmark::RegisterBenchmark("BM_TypeDocument_NoCopies", BM_TypeDocument_NoCopies)}) {
    b->Arg(10)->Arg(100)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);
    if (gb && std::string(gb) == "1") b->Arg(1000);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithApplication(argc, argv); }
