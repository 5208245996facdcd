#pragma once
// The program's TApplication inside a benchmark, made as the program's start makes it, with the
// typing sounds; memo.ini is read from beside an executable in Folder, as the window thinks.
#include <QTemporaryDir>

#include "controls/Forms.h"

extern int qInitResources_sounds();

inline void InitializeBenchApplication(const QTemporaryDir& Folder) {
  static int qtArgc = 1;
  static char arg0[] = "typewriter";
  static char* qtArgv[] = {arg0, nullptr};
  Application->Initialize(qtArgc, qtArgv);
  qInitResources_sounds();
  Application->SetExeName(Folder.filePath("typewriter").toStdString());
}
