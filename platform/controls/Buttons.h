#pragma once
// TButton: a push button.
#include "controls/Controls.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Fires OnClick, as pressing the button does.
  virtual void Click();
  TNotifyEvent OnClick;
  Integer TabOrder = 0;

 private:
  String FCaption;
};
