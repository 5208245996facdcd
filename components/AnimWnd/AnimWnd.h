#pragma once
// TAnimateWindow: minimizing and restoring the application go through the system's default
// handling of the application window, which animates them between the form's top edge and the
// task-bar button. It hooks the window procedures of the form and of the application window;
// TAnimateHookWnd, a child window without size, follows the form's window and hooks it.
#include "controls/Controls.h"
#include "controls/Forms.h"
#include "controls/WinApi.h"
#include "rtl/List.h"

class TAnimateWindow;

// The owners of every existing TAnimateWindow, one entry per component.
extern TList* AnimatedForms;

class TAnimateHookWnd : public TWinControl {
 public:
  explicit TAnimateHookWnd(TComponent* AOwner);
  ~TAnimateHookWnd() override;

  TAnimateWindow* Animator = nullptr;

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  void WMCreate(TMessage& Message);
  void WMDestroy(TMessage& Message);
};

class TAnimateWindow : public TComponent {
 public:
  // Fails with an exception when the owner already has one.
  explicit TAnimateWindow(TComponent* AOwner);
  ~TAnimateWindow() override;

  void SetParentComponent(TComponent* Value) override;
  // A hooked form that goes before the component (one that is owned elsewhere) leaves it.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Called after an animated minimize / restore, with the Application object as Sender.
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

 private:
  friend class TAnimateHookWnd;
  // The owner, checked against the one-per-form rule before anything is built.
  static TComponent* Registrable(TComponent* AOwner);
  void HookForm();
  void UnhookForm();
  void AppWndProc(TMessage& Message);
  void FormWndProc(TMessage& Message);
  void AnimatedMinimize();
  void AnimatedRestore();
  HWND FormHandle() const;

  TComponent* HookedForm = nullptr;
  WNDPROC FormHookProc = nullptr;
  WNDPROC OldFormProc = nullptr;
  WNDPROC AppHookProc = nullptr;
  WNDPROC OldAppProc = nullptr;
  TAnimateHookWnd* HookWnd = nullptr;
};
