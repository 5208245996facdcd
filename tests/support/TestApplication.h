#pragma once
// Initializes the program's TApplication inside a test executable, as the program's start does.
class QTemporaryDir;

void InitializeTestApplication();

// Starts as the program would with no file named, its settings beside a program in Folder,
// and shows the main window (Form1) with its first events handled.
void ShowMainWindow(const QTemporaryDir& Folder);
