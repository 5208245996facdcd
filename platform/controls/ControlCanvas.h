#pragma once
// Drawing on a control's window: the control canvas, and the caret that such drawing hides.
#include "graphics/Canvas.h"

class TControl;
class TWinControl;

// A canvas on a control. Its Handle is the paint's context while one is set (SetHandle), and
// otherwise a context of the control's own window, so drawing lands over what the control shows.
class TControlCanvas : public TCanvas {
 public:
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  HDC Handle() override;

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
};

// The caret of a control that has one (the memo): hiding nests, as in the system.
BOOL HideCaret(TWinControl* Control);
BOOL ShowCaret(TWinControl* Control);

// Controls that offer a device context of their window outside a paint derive from this.
class TDeviceContextSource {
 public:
  virtual ~TDeviceContextSource() = default;
  virtual HDC WindowDC() = 0;
  virtual bool HideCaretOnce() { return false; }
  virtual bool ShowCaretOnce() { return false; }
};
