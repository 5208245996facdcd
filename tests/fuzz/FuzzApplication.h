#pragma once
// Targets that make controls, fonts or canvases need a running QApplication on the offscreen
// platform. It lives until the process ends; it is never torn down between inputs.
#include <QApplication>
#include <cstdlib>

inline void StartFuzzApplication() {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}
