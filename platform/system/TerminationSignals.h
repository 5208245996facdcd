#pragma once
// SIGTERM, SIGHUP and SIGINT (a shutdown, a closed terminal, Ctrl+C) handled in the event
// loop, where the program may do real work: the signal handler only notes the signal on a
// pipe that the loop watches.
#include <functional>

// From now on the three signals call OnSignal with the signal's number in the event loop of
// the running Qt application. A second one that comes after the first ends the program at
// once, as it would without a handler: the first is still being answered, or was not heard.
void WatchTerminationSignals(std::function<void(int Signal)> OnSignal);
