// The start sequence: application, title, main window, message loop.
#include <cstdio>

#include "ColMemo/ColorMemo.h"
#include "CommandLine.h"
#include "SettingsPlace.h"
#include "Unit1.h"
#include "Unit2.h"
#include "controls/Forms.h"
#include "system/DisplayLoss.h"
#include "system/TerminationSignals.h"

// The program's resources (icon, sounds, pictures) are linked in from the Qt resource file.
extern int qInitResources_typewriter();
// The typing sounds.
extern int qInitResources_sounds();
// The color memo's hot-spot cursor.
extern int qInitResources_colmemo();

int TypeWriterMain(int argc, char** argv) {
  std::vector<String> files;
  String out, err;
  if (const auto status = ReadCommandLine(argc, argv, files, out, err)) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return *status;
  }
  // The hint names the program as it was started, so that it can be pasted as it stands.
  const String program = argc > 0 ? argv[0] : "typewriter";
  String why;
  if (!TApplication::DisplayAvailable(why, program)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    return 1;
  }
  qInitResources_typewriter();
  qInitResources_sounds();
  qInitResources_colmemo();
  // Qt sees the program's name only: the arguments are the program's own.
  Application->Initialize(argc, argv);
  Application->SetParams(files);
  // The app id of the desktop entry: a Wayland compositor matches the window to it.
  Application->SetDesktopFileName(AppId);
  RegisterHotSpotCursor();
  Application->SetTitle("Morva TypeWriter");
  // Before the window: a signal during the start's questions ends the start.
  WatchTerminationSignals([](int) {
    if (Form1)
      Form1->EndOnSignal();
    else
      Application->Terminate();
  });
  WatchDisplayLoss([] {
    if (Form1) Form1->EndOnLostDisplay();
  });
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->Run();
  return 0;
}
