#include "system/TerminationSignals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace {
int gPipe[2] = {-1, -1};
// Lock-free, so the handler may use them: which signal came first (0: none yet), when, and how
// many SIGINTs came.
std::atomic<int> gFirst{0};
std::atomic<long> gFirstAt{0};
std::atomic<int> gInterrupts{0};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long>::is_always_lock_free);

long Now() {
  struct timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec;
}

// The signal's default action: the program ends by it once the handler returns.
void EndBy(int Signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(Signal, &action, nullptr);
  ::raise(Signal);
}

// Async-signal-safe calls only. The other two signals are blocked while it runs on one
// thread; the exchange makes the first one first even when another thread takes the next.
void Handler(int Signal) {
  const int saved = errno;
  const bool interrupt = Signal == SIGINT && gInterrupts.fetch_add(1) + 1 >= 3;
  int none = 0;
  if (gFirst.compare_exchange_strong(none, Signal)) {
    gFirstAt.store(std::max(Now(), 1L));
    const unsigned char number = static_cast<unsigned char>(Signal);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &number, 1);
  } else if (const long at = gFirstAt.load(); interrupt || (at != 0 && Now() - at >= kTerminationGrace)) {
    // (A signal on another thread may come before the first has noted its time: at is 0.)
    EndBy(Signal);
  }
  errno = saved;
}
}  // namespace

void WatchTerminationSignals(std::function<void(int Signal)> OnSignal) {
  if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // The notifier goes with the Qt application, or with the next watch.
  static QPointer<QSocketNotifier> notifier;
  delete notifier;
  for (unsigned char stale = 0; ::read(gPipe[0], &stale, 1) == 1;) {
  }
  gFirst = 0;
  gFirstAt = 0;
  gInterrupts = 0;
  notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier.data(), &QSocketNotifier::activated, notifier.data(), [OnSignal = std::move(OnSignal)] {
    unsigned char number = 0;
    while (::read(gPipe[0], &number, 1) == 1) OnSignal(number);
  });
  struct sigaction action = {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}
