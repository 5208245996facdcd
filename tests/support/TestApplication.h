#pragma once
// Initializes the program's TApplication inside a test executable, as the program's start does.
void InitializeTestApplication();
