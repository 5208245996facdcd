#pragma once
// TStatusBar: the strip along the bottom of a form; here with one simple panel.
#include "controls/Controls.h"

class QHBoxLayout;
class QLabel;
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
  // A short text at the right end of the simple panel, beside the progress bar (empty at
  // first: none).
  String SideText() const { return FSideText; }
  void SetSideText(const String& Value);

 private:
  void UpdateText();
  // The row at the right of the panel that holds the progress bar and the side text.
  QHBoxLayout* RightRow();
  bool FSimplePanel = false;
  String FSimpleText;
  Integer FProgress = -1;
  QProgressBar* FProgressBar = nullptr;
  String FSideText;
  QLabel* FSideLabel = nullptr;
  QHBoxLayout* FRightRow = nullptr;
};
