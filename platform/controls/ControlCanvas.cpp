/*
 * Supplies a control canvas's device context from its control's window outside a paint, and passes
 * caret hiding to controls that offer such a context.
 */
#include "controls/ControlCanvas.h"

#include "controls/Controls.h"

void TControlCanvas::SetControl(TControl* Value) {
  if (Value == FControl) return;
  FControl = Value;
  // Drops the old control's context, so Handle fetches one from the new control.
  FHandle = nullptr;
}

void TControlCanvas::CreateHandle() {}

HDC TControlCanvas::Handle() {
  if (FHandle) return TCanvas::Handle();
  auto* source = dynamic_cast<TDeviceContextSource*>(FControl);
  HDC dc = source ? source->WindowDC() : nullptr;
  if (dc) dc->SelectFont(QtFont());
  return dc;
}

BOOL HideCaret(TWinControl* Control) {
  auto* source = dynamic_cast<TDeviceContextSource*>(Control);
  return source && source->HideCaretOnce() ? 1 : 0;
}

BOOL ShowCaret(TWinControl* Control) {
  auto* source = dynamic_cast<TDeviceContextSource*>(Control);
  return source && source->ShowCaretOnce() ? 1 : 0;
}
