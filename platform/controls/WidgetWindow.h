#pragma once
// Platform-internal: the window handle of a windowed control, over its Qt widget (a form's
// top-level window or a control's child window).
#include <QPointer>
#include <functional>

#include "controls/WinApi.h"

class QWidget;

class TWidgetWindow : public TWindowHandle {
 public:
  // Gives the control its new bounds from a placement record (its flags honoured).
  using TPlaceBounds = std::function<void(const WINDOWPOS& Pos)>;
  // Messages that reach the window go to OwnProc, the control's WindowProc; PlaceBounds moves
  // and sizes the control, whose widget Widget is.
  TWidgetWindow(TWndMethod OwnProc, QWidget* Widget, TPlaceBounds PlaceBounds);

  QWidget* Widget() const { return FWidget.data(); }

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
  QPointer<QWidget> FWidget;
  TPlaceBounds FPlaceBounds;
};
