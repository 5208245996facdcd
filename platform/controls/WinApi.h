#pragma once
// Window handles and the system's window functions: replaceable window procedures, sent and
// posted messages, and the position, placement and state of a window. A handle stands for a
// form's window, a control's window or the application window.
#include <functional>

#include "controls/Messages.h"
#include "rtl/Types.h"

class TWindowHandle;
using HWND = TWindowHandle*;
// A callable window procedure (a thunk made by MakeObjectInstance, or a window's own).
class TWindowProcInstance;
using WNDPROC = TWindowProcInstance*;
using LONG_PTR = std::intptr_t;
using TWndMethod = std::function<void(TMessage& Message)>;

constexpr int GWL_WNDPROC = -4;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags and insert-after values.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;

// The record that WM_WINDOWPOSCHANGING points to (its LParam).
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  Integer x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};

struct WINDOWPLACEMENT {
  UINT length = 0;
  UINT flags = 0;
  UINT showCmd = 0;
  TPoint ptMinPosition;
  TPoint ptMaxPosition;
  TRect rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// Window procedures.
LONG_PTR GetWindowLong(HWND Wnd, int Index);
// Returns the previous value.
LONG_PTR SetWindowLong(HWND Wnd, int Index, LONG_PTR NewLong);
LRESULT CallWindowProc(WNDPROC PrevWndFunc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// What the system does with a message that the window's procedure leaves to it.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Runs the window's current procedure now.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queues the message; the user-interface thread's message loop delivers it later, unless the
// window is gone by then. FALSE for a handle that is no window.
BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// A window procedure that calls Method: a thunk of the object that Method belongs to.
WNDPROC MakeObjectInstance(TWndMethod Method);
void FreeObjectInstance(WNDPROC ObjectInstance);

// State, position and placement.
BOOL IsWindow(HWND Wnd);
BOOL IsIconic(HWND Wnd);
BOOL IsWindowVisible(HWND Wnd);
BOOL IsWindowEnabled(HWND Wnd);
BOOL EnableWindow(HWND Wnd, BOOL Enable);
BOOL GetWindowRect(HWND Wnd, TRect* Rect);
BOOL SetForegroundWindow(HWND Wnd);
BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY, UINT Flags);
BOOL ShowWindow(HWND Wnd, int CmdShow);
BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement);
BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement);

// Platform-internal: a window of the platform. Its procedure starts as DefaultProc and can be
// replaced; the virtual members are what the system does to the window itself.
class TWindowHandle {
 public:
  // The window's own procedure, owned by the handle.
  explicit TWindowHandle(TWndMethod OwnProc);
  virtual ~TWindowHandle();
  TWindowHandle(const TWindowHandle&) = delete;
  TWindowHandle& operator=(const TWindowHandle&) = delete;

  WNDPROC Proc() const { return FProc; }
  void SetProc(WNDPROC Value) { FProc = Value; }

  virtual LRESULT DefaultHandling(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual TRect Bounds() const = 0;
  // Moves and sizes the window as the record says (its flags honoured); no messages.
  virtual void Place(const WINDOWPOS& Pos) = 0;
  virtual void Show(int CmdShow) = 0;
  virtual bool Iconic() const = 0;
  virtual bool Visible() const = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool Value) = 0;
  virtual void Activate() = 0;
  // The rectangle the window has when it is neither minimized nor maximized.
  virtual TRect NormalBounds() const { return Bounds(); }
  virtual void SetNormalBounds(const TRect& Value);

 private:
  WNDPROC FOwnProc;
  WNDPROC FProc;
};
