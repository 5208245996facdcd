#pragma once
// SIGTERM, SIGHUP and SIGINT (a shutdown, a closed terminal, Ctrl+C) handled in the event
// loop, where the program may do real work: the signal handler only notes the signal on a
// pipe that the loop watches.
#include <functional>

// From now on the first of the three signals calls OnSignal with its number in the event
// loop of the running Qt application. Those that follow it (a logout sends SIGTERM and SIGHUP
// at once, a closed terminal SIGHUP twice) wait for the program to end as the first asked; one
// that comes when the first was noted kTerminationGrace seconds ago or more, or a third
// SIGINT, ends the program at once as it would without a handler: the first is not being
// answered. A new watch replaces the one before and starts afresh.
void WatchTerminationSignals(std::function<void(int Signal)> OnSignal);

// How long the answer to the first signal may take before a further one ends the program.
constexpr int kTerminationGrace = 5;
