/*
 * Keeps a registry of live window handles, each with a serial number, and implements the window
 * functions over it: each function first checks the handle against the registry and answers 0 or
 * FALSE for one that is not there. A window procedure is a TWindowProcInstance around a method; a
 * handle owns the one it was made with, can have it replaced, and SendMessage runs whichever is
 * current. PostMessage queues delivery on the Qt application object and drops it if the window has
 * gone meanwhile. State and placement calls forward to the handle's virtual members.
 */
#include "controls/WinApi.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdint>
#include <unordered_map>

#include "controls/EventGuard.h"

class TWindowProcInstance {
 public:
  explicit TWindowProcInstance(TWndMethod Method) : FMethod(std::move(Method)) {}
  // Result starts at 0, so a method that leaves it alone answers 0.
  LRESULT Call(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    FMethod(m);
    return m.Result;
  }

 private:
  TWndMethod FMethod;
};

namespace {

// Every live window with a serial number, so that a message posted to a window that has gone
// (and whose address may have been taken again) is dropped.
std::unordered_map<HWND, std::uint64_t>& Windows() {
  static std::unordered_map<HWND, std::uint64_t> windows;
  return windows;
}
std::uint64_t NextSerial = 1;

}  // namespace

TWindowHandle::TWindowHandle(TWndMethod OwnProc) : FOwnProc(MakeObjectInstance(std::move(OwnProc))), FProc(FOwnProc) {
  // A fresh serial at construction; NextSerial starts at 1 and only grows, so a handle made at a
  // freed address gets a different serial from the one before it.
  Windows()[this] = NextSerial++;
}

TWindowHandle::~TWindowHandle() {
  // Deregistered before its own procedure is freed; a procedure installed with SetWindowLong is
  // not freed here.
  Windows().erase(this);
  FreeObjectInstance(FOwnProc);
}

LRESULT TWindowHandle::DefaultHandling(UINT Msg, WPARAM WParam, LPARAM LParam) { return 0; }

void TWindowHandle::SetNormalBounds(const TRect& Value) {
  WINDOWPOS pos;
  pos.x = Value.Left;
  pos.y = Value.Top;
  pos.cx = Value.Width();
  pos.cy = Value.Height();
  // Placed directly, with no WM_WINDOWPOSCHANGING, keeping z-order and activation as they are.
  pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
  Place(pos);
}

// ---- window procedures -------------------------------------------------------------------

BOOL IsWindow(HWND Wnd) { return Wnd && Windows().count(Wnd) ? TRUE : FALSE; }

LONG_PTR GetWindowLong(HWND Wnd, int Index) {
  if (!IsWindow(Wnd) || Index != GWL_WNDPROC) return 0;
  return reinterpret_cast<LONG_PTR>(Wnd->Proc());
}

LONG_PTR SetWindowLong(HWND Wnd, int Index, LONG_PTR NewLong) {
  // 0 is refused, so the window always keeps a procedure; the old one is returned so a replacement
  // can pass messages on with CallWindowProc.
  if (!IsWindow(Wnd) || Index != GWL_WNDPROC || NewLong == 0) return 0;
  const LONG_PTR old = reinterpret_cast<LONG_PTR>(Wnd->Proc());
  Wnd->SetProc(reinterpret_cast<WNDPROC>(NewLong));
  return old;
}

LRESULT CallWindowProc(WNDPROC PrevWndFunc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // With no previous procedure the message gets the system's default handling.
  if (!PrevWndFunc) return DefWindowProc(Wnd, Msg, WParam, LParam);
  return PrevWndFunc->Call(Msg, WParam, LParam);
}

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!IsWindow(Wnd)) return 0;
  return Wnd->DefaultHandling(Msg, WParam, LParam);
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!IsWindow(Wnd)) return 0;
  return CallWindowProc(Wnd->Proc(), Wnd, Msg, WParam, LParam);
}

BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto it = Windows().find(Wnd);
  // FALSE also when no Qt application exists to run the queued call.
  if (!Wnd || it == Windows().end() || !QCoreApplication::instance()) return FALSE;
  const std::uint64_t serial = it->second;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [=] {
        auto now = Windows().find(Wnd);
        // The window is gone, or its address now belongs to a later window with another serial.
        if (now == Windows().end() || now->second != serial) return;
        Guarded([&] { SendMessage(Wnd, Msg, WParam, LParam); });
      },
      Qt::QueuedConnection);
  // TRUE means queued, not delivered.
  return TRUE;
}

WNDPROC MakeObjectInstance(TWndMethod Method) { return new TWindowProcInstance(std::move(Method)); }

void FreeObjectInstance(WNDPROC ObjectInstance) { delete ObjectInstance; }

// ---- state, position and placement -------------------------------------------------------

BOOL IsIconic(HWND Wnd) { return IsWindow(Wnd) && Wnd->Iconic() ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND Wnd) { return IsWindow(Wnd) && Wnd->Visible() ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND Wnd) { return IsWindow(Wnd) && Wnd->Enabled() ? TRUE : FALSE; }

BOOL EnableWindow(HWND Wnd, BOOL Enable) {
  if (!IsWindow(Wnd)) return FALSE;
  const bool wasDisabled = !Wnd->Enabled();
  Wnd->SetEnabled(Enable != FALSE);
  // Answers whether the window was disabled before the call.
  return wasDisabled ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND Wnd, TRect* Rect) {
  if (!IsWindow(Wnd) || !Rect) return FALSE;
  *Rect = Wnd->Bounds();
  return TRUE;
}

BOOL SetForegroundWindow(HWND Wnd) {
  if (!IsWindow(Wnd)) return FALSE;
  Wnd->Activate();
  return TRUE;
}

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY, UINT Flags) {
  if (!IsWindow(Wnd)) return FALSE;
  WINDOWPOS pos{Wnd, InsertAfter, X, Y, CX, CY, Flags};
  // The window hears of the change first and may alter the record.
  SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The procedure may have destroyed the window while handling the message.
  if (!IsWindow(Wnd)) return FALSE;
  Wnd->Place(pos);
  return TRUE;
}

BOOL ShowWindow(HWND Wnd, int CmdShow) {
  if (!IsWindow(Wnd)) return FALSE;
  const bool wasVisible = Wnd->Visible();
  Wnd->Show(CmdShow);
  // Answers the visibility before the command.
  return wasVisible ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement) {
  if (!IsWindow(Wnd) || !Placement || Placement->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  Placement->flags = 0;
  // Minimized wins over visible and maximizing is not reported; minimized and maximized positions
  // are given as -1,-1.
  Placement->showCmd = Wnd->Iconic() ? SW_SHOWMINIMIZED : Wnd->Visible() ? SW_SHOWNORMAL : SW_HIDE;
  Placement->ptMinPosition = Point(-1, -1);
  Placement->ptMaxPosition = Point(-1, -1);
  Placement->rcNormalPosition = Wnd->NormalBounds();
  return TRUE;
}

BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement) {
  if (!IsWindow(Wnd) || !Placement || Placement->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  Wnd->SetNormalBounds(Placement->rcNormalPosition);
  switch (Placement->showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      if (!Wnd->Iconic()) Wnd->Show(SW_MINIMIZE);
      break;
    case SW_HIDE: Wnd->Show(SW_HIDE); break;
    default:
      // Any other command restores a minimized window and leaves the rest as they are, a hidden
      // one hidden.
      if (Wnd->Iconic()) Wnd->Show(SW_RESTORE);
      break;
  }
  return TRUE;
}
