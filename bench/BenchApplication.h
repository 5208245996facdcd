#pragma once
// The program's application inside a benchmark, made as the program's start makes it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "controls/Forms.h"

extern int qInitResources_sounds();

// The application with the typing sounds. memo.ini is read from beside an executable in Folder,
// as the window thinks, and the recovery copies of the text typed here stay in Folder, out of the
// user's own state folder.
inline void InitializeBenchApplication(const QTemporaryDir& Folder) {
  static int qtArgc = 1;
  static char arg0[] = "typewriter";
  static char* qtArgv[] = {arg0, nullptr};
  Application->Initialize(qtArgc, qtArgv);
  qInitResources_sounds();
  Application->SetExeName(Folder.filePath("typewriter").toStdString());
  setenv("XDG_STATE_HOME", QFile::encodeName(Folder.path()).constData(), 1);
}

// A state folder of its own for one window of the program: the recovery copy of what a benchmark
// typed into one window is not offered to the next one (its question would wait for ever).
struct TBenchStateFolder {
  QTemporaryDir Dir;
  TBenchStateFolder() { setenv("XDG_STATE_HOME", QFile::encodeName(Dir.path()).constData(), 1); }
};

// Qt on the offscreen platform (unless another is asked for), the application object, then the
// benchmarks.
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
