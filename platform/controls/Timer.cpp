/*
 * Wraps a QTimer that fires OnTimer on each timeout. Enabled reads the QTimer's state, and the
 * interval is kept both in FInterval and on the QTimer.
 */
#include "controls/Timer.h"

#include <QTimer>

#include "controls/EventGuard.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>()) {
  FTimer->setInterval(static_cast<int>(FInterval));
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    // Guarded wraps the handler, and a timeout with no OnTimer set does nothing.
    if (OnTimer) Guarded([this] { OnTimer(this); });
  });
}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const { return FTimer->isActive(); }

void TTimer::SetEnabled(bool Value) {
  if (Value)
    FTimer->start(static_cast<int>(FInterval));
  else
    FTimer->stop();
}

void TTimer::SetInterval(Cardinal Value) {
  FInterval = Value;
  FTimer->setInterval(static_cast<int>(Value));
}
