#pragma once
// TStatusBar: the strip along the bottom of a form; here with one simple panel.
#include "controls/Controls.h"

class QProgressBar;

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* AOwner);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  String SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  // A progress bar at the right of the simple panel, in percent from 0 to 100; -1 (at
  // first) shows none.
  Integer Progress() const { return FProgress; }
  void SetProgress(Integer Percent);

 private:
  void UpdateText();
  bool FSimplePanel = false;
  String FSimpleText;
  Integer FProgress = -1;
  QProgressBar* FProgressBar = nullptr;
};
