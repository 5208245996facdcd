/*
 * Keeps the installed handler in a function-local static. HandleEventException rethrows the
 * current exception to tell std::exception apart from anything else, which is shown as an
 * Exception built from SUnknownError. With no handler installed, the message goes to stderr.
 */
#include "controls/EventGuard.h"

#include <QTimer>
#include <cstdio>

#include "rtl/Consts.h"
#include "rtl/SysUtils.h"

namespace {
TEventExceptionHandler& Shower() {
  static TEventExceptionHandler shower;
  return shower;
}

void Show(const std::exception& E) {
  if (Shower())
    Shower()(E);
  else
    std::fprintf(stderr, "%s\n", E.what());
}
}  // namespace

void SetEventExceptionHandler(TEventExceptionHandler Handler) { Shower() = std::move(Handler); }

void HandleEventException() {
  try {
    throw;
  } catch (const std::exception& e) {
    Show(e);
  } catch (...) {
    Show(Exception(SUnknownError));
  }
}

void HandleEventExceptionLater() {
  // The exception_ptr keeps the exception alive after the catch block; the zero-delay timer
  // rethrows it on a later pass of the event loop.
  std::exception_ptr error = std::current_exception();
  QTimer::singleShot(0, [error] {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      HandleEventException();
    }
  });
}
