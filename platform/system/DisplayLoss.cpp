#include "system/DisplayLoss.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>

#include <QCoreApplication>
#include <QString>
#include <QThread>

namespace {
QtMessageHandler gPrevious = nullptr;
std::function<void()> gOnLost;
std::atomic<bool> gAsked{false}, gDone{false};
std::counting_semaphore<64> gFinished{0};
// Long enough to write a large document's copy.
constexpr auto kLongestWait = std::chrono::seconds(10);

// The warnings of Qt 6's xcb and Wayland plugins just before they end the program.
bool SaysConnectionBroke(const QString& Message) {
  return Message.startsWith(QLatin1String("The X11 connection broke")) ||
         Message.startsWith(QLatin1String("The Wayland connection broke")) ||
         Message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

// In the event loop's thread, once.
void Lost() {
  if (gDone.exchange(true)) return;
  if (gOnLost) gOnLost();
  gFinished.release(64);
}

void Handler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  gPrevious(Type, Context, Message);
  if (Type == QtDebugMsg || Type == QtInfoMsg || !SaysConnectionBroke(Message)) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The plugin's own thread and the event loop's may both find it; whichever is the event
  // loop's does the work, at once (it ends the program when this returns).
  if (QThread::currentThread() == app->thread()) {
    Lost();
    return;
  }
  if (!gAsked.exchange(true)) QMetaObject::invokeMethod(app, [] { Lost(); }, Qt::QueuedConnection);
  gFinished.try_acquire_for(kLongestWait);
}
}  // namespace

void WatchDisplayLoss(std::function<void()> OnLost) {
  gOnLost = std::move(OnLost);
  if (!gPrevious) gPrevious = qInstallMessageHandler(Handler);
}
