#include "AnimWnd.h"

#include "rtl/Consts.h"

namespace {
const char* const kOnePerForm = "AnimateWindowはフォームに一つしか置けません";

// The unit's list lives from its initialization to its finalization.
struct TAnimWndUnit {
  TAnimWndUnit() { AnimatedForms = new TList(); }
  ~TAnimWndUnit() {
    delete AnimatedForms;
    AnimatedForms = nullptr;
  }
};
}  // namespace

TList* AnimatedForms = nullptr;
static TAnimWndUnit AnimWndUnit;

// ---- TAnimateWindow ------------------------------------------------------------------------

TComponent* TAnimateWindow::Registrable(TComponent* AOwner) {
  if (AnimatedForms->IndexOf(AOwner) >= 0) throw Exception(kOnePerForm);
  return AOwner;
}

TAnimateWindow::TAnimateWindow(TComponent* AOwner) : TComponent(Registrable(AOwner)) {
  HookedForm = AOwner;
  if (!(ComponentState & csDesigning)) {
    HookWnd = new TAnimateHookWnd(this);
    HookWnd->Animator = this;
    // Created with the first form, which is about to become the main form.
    if (!Application->MainForm()) {
      AppHookProc = MakeObjectInstance([this](TMessage& m) { AppWndProc(m); });
      OldAppProc = reinterpret_cast<WNDPROC>(GetWindowLong(Application->Handle(), GWL_WNDPROC));
      SetWindowLong(Application->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(AppHookProc));
    }
  }
  AnimatedForms->Add(AOwner);
  if (HookedForm) HookedForm->FreeNotification(this);
}

TAnimateWindow::~TAnimateWindow() {
  if (!(ComponentState & csDesigning) && AppHookProc) {
    SetWindowLong(Application->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OldAppProc));
    FreeObjectInstance(AppHookProc);
    AppHookProc = nullptr;
  }
  if (AnimatedForms && AnimatedForms->IndexOf(HookedForm) >= 0) AnimatedForms->Remove(HookedForm);
  // The base destruction would free the owned hook window; freed here, just before it, this
  // component is still whole when the hook window's WM_DESTROY takes the form's hook off.
  delete HookWnd;
  HookWnd = nullptr;
}

void TAnimateWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !HookedForm || AComponent != HookedForm) return;
  if (AnimatedForms && AnimatedForms->IndexOf(HookedForm) >= 0) AnimatedForms->Remove(HookedForm);
  HookedForm = nullptr;
}

void TAnimateWindow::SetParentComponent(TComponent* Value) {
  TComponent::SetParentComponent(Value);
  if (!(ComponentState & csDesigning))
    if (auto* parent = dynamic_cast<TWinControl*>(Value)) HookWnd->SetParent(parent);
}

HWND TAnimateWindow::FormHandle() const {
  auto* form = dynamic_cast<TForm*>(HookedForm);
  if (!form) throw EInvalidCast(SInvalidCast);
  return form->Handle();
}

void TAnimateWindow::HookForm() {
  const HWND form = FormHandle();
  FormHookProc = MakeObjectInstance([this](TMessage& m) { FormWndProc(m); });
  OldFormProc = reinterpret_cast<WNDPROC>(GetWindowLong(form, GWL_WNDPROC));
  SetWindowLong(form, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FormHookProc));
}

void TAnimateWindow::UnhookForm() {
  // Nothing to take off where hooking failed.
  if (!FormHookProc) return;
  if (HookedForm) SetWindowLong(FormHandle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OldFormProc));
  FreeObjectInstance(FormHookProc);
  FormHookProc = nullptr;
}

void TAnimateWindow::AppWndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOMMAND) {
    if (Message.WParam == SC_MINIMIZE)
      AnimatedMinimize();
    else if (Message.WParam == SC_RESTORE)
      AnimatedRestore();
  }
  Message.Result = CallWindowProc(OldAppProc, Application->Handle(), Message.Msg, Message.WParam, Message.LParam);
}

void TAnimateWindow::FormWndProc(TMessage& Message) {
  const HWND form = FormHandle();
  if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_MINIMIZE) {
    if (Application->MainForm() == HookedForm)
      AnimatedMinimize();
    else
      PostMessage(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (Message.Msg == WM_WINDOWPOSCHANGING && Message.LParam &&
             reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags == (SWP_NOSIZE | SWP_NOMOVE) &&
             IsIconic(Application->Handle())) {
    PostMessage(Application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  Message.Result = CallWindowProc(OldFormProc, form, Message.Msg, Message.WParam, Message.LParam);
}

void TAnimateWindow::AnimatedMinimize() {
  const HWND app = Application->Handle();
  // A request that changes nothing (the desktop's late echo of one) fires no event.
  if (IsIconic(app)) return;
  if (!IsWindowEnabled(app)) EnableWindow(app, TRUE);
  TRect r;
  GetWindowRect(FormHandle(), &r);
  SetForegroundWindow(app);
  // The application window now lies along the top edge of the form.
  SetWindowPos(app, nullptr, r.Left, r.Top, r.Right - r.Left, 0, SWP_NOZORDER);
  DefWindowProc(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ShowWindow(app, SW_MINIMIZE);
  if (OnMinimize) OnMinimize(Application);
}

void TAnimateWindow::AnimatedRestore() {
  TForm* main = Application->MainForm();
  // Nothing to restore towards once the application has no main form left, nor when it is
  // restored already.
  const HWND app = Application->Handle();
  if (!main || !IsIconic(app)) return;
  WINDOWPLACEMENT formPlace{};
  formPlace.length = sizeof(WINDOWPLACEMENT);
  GetWindowPlacement(main->Handle(), &formPlace);
  WINDOWPLACEMENT appPlace{};
  appPlace.length = sizeof(WINDOWPLACEMENT);
  GetWindowPlacement(app, &appPlace);
  // A strip of height 0 along the top edge of where the main form will appear.
  appPlace.rcNormalPosition = formPlace.rcNormalPosition;
  appPlace.rcNormalPosition.Bottom = appPlace.rcNormalPosition.Top;
  SetWindowPlacement(app, &appPlace);
  SetForegroundWindow(app);
  DefWindowProc(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  ShowWindow(app, SW_RESTORE);
  SetWindowPos(app, nullptr, 0, 0, 0, 0, SWP_NOZORDER);
  if (!main->Visible()) {
    ShowWindow(main->Handle(), SW_RESTORE);
    main->SetVisible(true);
  }
  if (OnRestore) OnRestore(Application);
}

// ---- TAnimateHookWnd -----------------------------------------------------------------------

TAnimateHookWnd::TAnimateHookWnd(TComponent* AOwner) : TWinControl(AOwner) {}

TAnimateHookWnd::~TAnimateHookWnd() {
  // While this is still the hook window, so that its WM_DESTROY takes the hook off.
  DestroyHandle();
}

void TAnimateHookWnd::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CREATE: WMCreate(Message); break;
    case WM_DESTROY: WMDestroy(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TAnimateHookWnd::WMCreate(TMessage& Message) {
  TWinControl::Dispatch(Message);
  Animator->HookForm();
}

void TAnimateHookWnd::WMDestroy(TMessage& Message) {
  Animator->UnhookForm();
  TWinControl::Dispatch(Message);
}
