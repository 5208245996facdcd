/*
 * Starts the application object inside a test. InitializeTestApplication gives it a fixed argument
 * vector. ShowMainWindow adds the code page, a program path, empty parameters and a cleared dialog
 * queue, then shows the main form.
 */
#include "TestApplication.h"

#include <QApplication>
#include <QTemporaryDir>

#include "ModalAnswer.h"
#include "Unit1.h"
#include "controls/Forms.h"
#include "system/CodePage.h"

void InitializeTestApplication() {
  // Qt keeps references to argc and argv for the whole run.
  static int argc = 1;
  // Static storage too, so the argument text outlives this call; argv ends with a null pointer, as
  // C expects.
  static char arg0[] = "typewriter";
  static char* argv[] = {arg0, nullptr};
  Application->Initialize(argc, argv);
}

void ShowMainWindow(const QTemporaryDir& Folder) {
  SetSystemCodePage(CP_UTF8);
  InitializeTestApplication();
  // The program's path lies inside the test's folder, so whatever it keeps beside itself goes
  // there.
  Application->SetExeName(Folder.filePath("typewriter").toStdString());
  Application->SetParams({});
  // The queue is reset before the form is created, so a dialog opened during creation is recorded
  // as unexpected.
  ModalAnswer::Reset();
  Application->CreateForm(Form1);
  Form1->Show();
  // Handles the events that showing queued, before the test goes on.
  QApplication::processEvents();
}
