// Reading a document's file as the reader thread does (TDocumentRead: pieces, line breaks, the
// first NUL and the code page in one pass): 100 MB of UTF-8 Japanese and the same text in
// Shift-JIS, read from the page cache. Files are generated once beside the binary.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "GeneratedText.h"
#include "system/CodePage.h"
#include "system/DocumentReader.h"

namespace {

std::string FileOf(bool ShiftJis, int Megabytes) {
  const std::string utf8 = "bench_read_" + std::to_string(Megabytes) + "mb.utf8.txt";
  if (!std::ifstream(utf8).good()) WriteGeneratedText(utf8, static_cast<std::size_t>(Megabytes), "\n");
  if (!ShiftJis) return utf8;
  const std::string sjis = "bench_read_" + std::to_string(Megabytes) + "mb.sjis.txt";
  if (!std::ifstream(sjis).good()) {
    std::ifstream in(utf8, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(sjis, std::ios::binary) << Utf8ToCodePage(text, CP_SHIFTJIS);
  }
  return sjis;
}

void BM_ReadDocument(benchmark::State& state) {
  const std::string path = FileOf(state.range(0) != 0, 100);
  for (auto _ : state) {
    TDocumentRead read;
    const auto start = std::chrono::steady_clock::now();
    read.Run(path);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(read.Text.data());
  }
}
// Arg 0: UTF-8, 1: Shift-JIS.
BENCHMARK(BM_ReadDocument)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
