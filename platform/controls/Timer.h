#pragma once
// TTimer: calls OnTimer every Interval milliseconds while it is enabled, in the event loop.
// It is made disabled.
#include <memory>

#include "rtl/Classes.h"

class QTimer;

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const;
  // Enabling starts the count of Interval afresh.
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  // A new interval starts the count afresh when the timer is enabled.
  void SetInterval(Cardinal Value);

  TNotifyEvent OnTimer;

 private:
  Cardinal FInterval = 1000;
  std::unique_ptr<QTimer> FTimer;
};
