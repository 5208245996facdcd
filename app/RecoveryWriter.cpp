/*
 * Runs posted jobs one at a time, in the order they were posted, on a worker thread started by the
 * constructor. Post, Busy, Wait, TakeFailure and the timing getters share the queue, the running
 * flag, the last failure and the timings under FLock. FWake wakes the worker and FDone wakes Wait.
 * The destructor sets FStop, but the worker empties the queue before it returns, so join waits for
 * every job already posted.
 */
#include "RecoveryWriter.h"

#include <exception>
#include <utility>

// FThread is declared last, so every other member is initialised before Run starts using them.
TRecoveryWriter::TRecoveryWriter() : FThread(&TRecoveryWriter::Run, this) {}

TRecoveryWriter::~TRecoveryWriter() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FWake.notify_one();
  FThread.join();
}

void TRecoveryWriter::Post(std::function<void()> Job) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FJobs.push_back(std::move(Job));
  }
  FWake.notify_one();
}

bool TRecoveryWriter::Busy() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FRunning || !FJobs.empty();
}

void TRecoveryWriter::Wait() {
  std::unique_lock<std::mutex> lock(FLock);
  // FRunning is set under the same lock that pops the job, so Wait never sees an empty queue and a
  // false flag while a job is about to run.
  FDone.wait(lock, [this] { return !FRunning && FJobs.empty(); });
}

String TRecoveryWriter::TakeFailure() {
  std::lock_guard<std::mutex> lock(FLock);
  return std::exchange(FFailure, String());
}

TRecoveryWriter::TClock::time_point TRecoveryWriter::LastEnd() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLastEnd;
}

TRecoveryWriter::TClock::duration TRecoveryWriter::LastDuration() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLastDuration;
}

void TRecoveryWriter::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
    // What was asked for before the end is still done: it may be the last copy of the text.
    if (FJobs.empty()) return;
    std::function<void()> job = std::move(FJobs.front());
    FJobs.pop_front();
    FRunning = true;
    // Unlocked while the job runs, so Post, Busy and the getters need not wait for a long write.
    lock.unlock();
    const auto start = TClock::now();
    String failure;
    try {
      job();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // The text goes with the job, before the next one is taken.
    job = nullptr;
    const auto end = TClock::now();
    lock.lock();
    FRunning = false;
    FLastEnd = end;
    FLastDuration = end - start;
    // A success does not clear an earlier failure; only TakeFailure does, and a newer failure
    // replaces an older one.
    if (!failure.empty()) FFailure = failure;
    // notify_all, because more than one thread may be blocked in Wait.
    FDone.notify_all();
  }
}
