#pragma once
// Platform-internal: the window handle of a windowed control, over its Qt widget (a form's
// top-level window or a control's child window).
#include <QPointer>

#include "controls/WinApi.h"

class QWidget;
class TWinControl;

class TWidgetWindow : public TWindowHandle {
 public:
  // Messages that reach the window go to the control's WindowProc.
  TWidgetWindow(TWinControl* Control, QWidget* Widget);

  QWidget* Widget() const { return FWidget.data(); }
  TWinControl* Control() const { return FControl; }

  LRESULT DefaultHandling(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  TRect Bounds() const override;
  void Place(const WINDOWPOS& Pos) override;
  void Show(int CmdShow) override;
  bool Iconic() const override;
  bool Visible() const override;
  bool Enabled() const override;
  void SetEnabled(bool Value) override;
  void Activate() override;

 private:
  TWinControl* FControl;
  QPointer<QWidget> FWidget;
};
