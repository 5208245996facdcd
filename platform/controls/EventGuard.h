#pragma once
// Event handlers run from Qt's event loop must not let an exception escape into Qt: the
// application shows it in its error box instead, and the event loop goes on.
#include <exception>
#include <functional>

// Shows the exception being handled (call inside a catch block) in the application's error box.
void HandleEventException();
// The same, from inside a paint: the error box comes up once the paint has ended.
void HandleEventExceptionLater();

// Who shows an exception that escaped an event handler: the application installs its error box
// here, so that the windows below it need not know it.
using TEventExceptionHandler = std::function<void(const std::exception& E)>;
void SetEventExceptionHandler(TEventExceptionHandler Handler);

template <class F>
void Guarded(F&& Handler) {
  try {
    Handler();
  } catch (...) {
    HandleEventException();
  }
}
