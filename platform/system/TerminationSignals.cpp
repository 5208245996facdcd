#include "system/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {
int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gTaken = 0;
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only what is safe in a signal handler: a write to the pipe, or the default end.
void Handler(int Signal) {
  if (gTaken) {
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
    return;
  }
  gTaken = 1;
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(Signal);
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &number, 1);
  errno = saved;
}
}  // namespace

void WatchTerminationSignals(std::function<void(int Signal)> OnSignal) {
  if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // The notifier goes with the Qt application.
  auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [OnSignal = std::move(OnSignal)] {
    unsigned char number = 0;
    while (::read(gPipe[0], &number, 1) == 1) OnSignal(number);
  });
  struct sigaction action = {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}
