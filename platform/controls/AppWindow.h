#pragma once
// Platform-internal: the application window behind Application->Handle(). It has no window of
// its own on the desktop; it stands for the program's presence there (its task-bar button)
// and owns the forms: minimizing it iconifies the main form and hides the other forms,
// restoring it brings them back as they were.
#include <QPointer>
#include <functional>
#include <vector>

#include "controls/MinimizeZoom.h"
#include "controls/WinApi.h"

class QWidget;

class TAppWindow : public TWindowHandle {
 public:
  // What the window needs of the application that it stands for.
  struct THost {
    TWndMethod WndProc;                              // the application's own window procedure
    std::function<QWidget*()> MainWindow;            // the main form's top-level window, or nullptr
    std::function<std::vector<QWidget*>()> Windows;  // every form's top-level window
    std::function<void()> ActivateMainForm;          // brings a shown main form to the front
  };
  explicit TAppWindow(THost Host);

  // WM_SYSCOMMAND with SC_MINIMIZE / SC_RESTORE: minimizes or restores the application with
  // the animation that goes with it, between the window's rectangle and the task-bar button.
  // Either takes effect at once; the animation goes on from the event loop (the forms come
  // back when it ends), and a request that comes meanwhile takes it over.
  LRESULT DefaultHandling(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  TRect Bounds() const override { return FBounds; }
  void Place(const WINDOWPOS& Pos) override;
  // SW_MINIMIZE and SW_RESTORE minimize and restore without animation.
  void Show(int CmdShow) override;
  bool Iconic() const override { return FIconic; }
  bool Visible() const override { return true; }
  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool Value) override { FEnabled = Value; }
  // Brings the main form to the front where it is shown.
  void Activate() override;

 private:
  void HideForms();
  void ShowForms();
  // Shows the forms that minimizing hid and brings the main form to the front.
  void FormsBack();
  THost FHost;
  TRect FBounds;
  // As last asked: the forms may still wait for the restore's animation to end.
  bool FIconic = false;
  // Restored, with the forms still hidden until the animation has ended.
  bool FShowPending = false;
  bool FEnabled = true;
  // The forms that minimizing hid, to be shown again on restore.
  std::vector<QPointer<QWidget>> FHidden;
  TCaptionZoom FZoom;
};
