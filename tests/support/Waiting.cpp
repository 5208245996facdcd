/*
 * Polls a condition while keeping the event loop running, and gives up once the time limit has
 * passed.
 */
#include "Waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

bool WaitFor(const std::function<bool()>& Done, int Seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!Done()) {
    if (clock.elapsed() > Seconds * 1000) return false;
    // Each round handles events for up to 50 ms and then sleeps 10 ms. Done is checked first, so a
    // condition that is already true returns at once.
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}
