#pragma once
// Waiting on what another process or the desktop does, with the program's events handled meanwhile.
#include <functional>

// Polls until Done, or false after a generous limit in seconds.
bool WaitFor(const std::function<bool()>& Done, int Seconds = 90);
