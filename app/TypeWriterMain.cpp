// The start sequence: application, title, main window, message loop.
#include <cstdio>

#include "ColMemo/ColorMemo.h"
#include "Unit1.h"
#include "Unit2.h"
#include "controls/Forms.h"

// The program's resources (icon, sounds, pictures) are linked in from the Qt resource file.
extern int qInitResources_typewriter();
// The typing sounds.
extern int qInitResources_sounds();
// The color memo's hot-spot cursor.
extern int qInitResources_colmemo();

int TypeWriterMain(int argc, char** argv) {
  String why;
  if (!TApplication::DisplayAvailable(why)) {
    std::fprintf(stderr, "typewriter: %s\n", why.c_str());
    return 1;
  }
  qInitResources_typewriter();
  qInitResources_sounds();
  qInitResources_colmemo();
  Application->Initialize(argc, argv);
  RegisterHotSpotCursor();
  Application->SetTitle("Morva TypeWriter");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->Run();
  return 0;
}
