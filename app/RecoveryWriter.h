#pragma once
// Writes and removes recovery copies in the order they are asked for, on a thread of its own,
// so that writing a large document never holds up typing.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "rtl/Types.h"

class TRecoveryWriter {
 public:
  using TClock = std::chrono::steady_clock;

  TRecoveryWriter();
  // Finishes what was asked for, then ends the thread.
  ~TRecoveryWriter();
  TRecoveryWriter(const TRecoveryWriter&) = delete;
  TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

  // Runs Job after those asked for before it. What it throws is kept for Failure().
  void Post(std::function<void()> Job);
  // True while a job waits or runs.
  bool Busy() const;
  // Waits until every job asked for has run.
  void Wait();
  // The message of the last job that failed since the last call, or empty.
  String TakeFailure();
  // When the last job ended and how long it took.
  TClock::time_point LastEnd() const;
  TClock::duration LastDuration() const;

 private:
  void Run();

  mutable std::mutex FLock;
  std::condition_variable FWake, FDone;
  std::deque<std::function<void()>> FJobs;
  bool FRunning = false, FStop = false;
  String FFailure;
  TClock::time_point FLastEnd{};
  TClock::duration FLastDuration{};
  std::thread FThread;
};
