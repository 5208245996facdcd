// The start sequence: application, title, main window, message loop.
#include <cstdio>

#include "Forms.h"
#include "Unit1.h"

// The program's resources (icon, sounds, pictures) are linked in from the Qt resource file.
extern int qInitResources_typewriter();

int TypeWriterMain(int argc, char** argv) {
  String why;
  if (!TApplication::DisplayAvailable(why)) {
    std::fprintf(stderr, "typewriter: %s\n", why.c_str());
    return 1;
  }
  qInitResources_typewriter();
  Application->Initialize(argc, argv);
  Application->SetTitle("Morva TypeWriter");
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
