#pragma once
// The start of a benchmark that needs the program's application: Qt on the offscreen platform
// (unless another is asked for), the application object, then the benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "controls/Forms.h"

inline int RunBenchmarksWithApplication(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Qt keeps references to them for the whole run.
  static int qtArgc = 1;
  static char* qtArgv[] = {argv[0], nullptr};
  Application->Initialize(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
