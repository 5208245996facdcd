#include "TestApplication.h"

#include "controls/Forms.h"

void InitializeTestApplication() {
  // Qt keeps references to argc and argv for the whole run.
  static int argc = 1;
  static char arg0[] = "typewriter";
  static char* argv[] = {arg0, nullptr};
  Application->Initialize(argc, argv);
}
