#pragma once
// TStatusBar: the strip along the bottom of a form; here with one simple panel.
#include "controls/Controls.h"

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* AOwner);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  String SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);

 private:
  void UpdateText();
  bool FSimplePanel = false;
  String FSimpleText;
};
