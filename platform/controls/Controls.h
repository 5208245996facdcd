#pragma once
// Controls and windowed controls. A TWinControl owns a Qt widget as its window; Qt events
// become messages that pass through the control's replaceable window procedure.
#include <functional>
#include <memory>
#include <vector>

#include "controls/Cursors.h"
#include "controls/Messages.h"
#include "controls/VirtualKeys.h"
#include "controls/WinApi.h"
#include "graphics/Font.h"
#include "rtl/Classes.h"

class QWidget;
class TWinControl;
class TWindowEventBridge;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  virtual Integer ClientWidth() const { return FWidth; }
  virtual Integer ClientHeight() const { return FHeight; }
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  // True while the control shows its parent's font; setting a font of its own clears it.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TCursor Cursor() const { return FCursor; }
  virtual void SetCursor(TCursor Value);

  // Sends a message to the control's window procedure and returns its result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // The window procedure; replaceable, by default WndProc.
  TWndMethod WindowProc;

  virtual void Invalidate() {}
  virtual void Update() {}
  void Repaint() { Invalidate(); Update(); }

 protected:
  // The default window procedure: hands the message to Dispatch.
  virtual void WndProc(TMessage& Message);
  // Message handlers: a descendant overrides Dispatch, handles its messages and calls the
  // base for the rest, which ends in DefaultHandler.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message) {}
  virtual void FontChanged() {}
  virtual void ColorChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void BoundsChanged() {}

  TWinControl* FParent = nullptr;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;

 private:
  friend class TWinControl;
  // Copies the parent's font while ParentFont holds.
  void TakeParentFont();
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FTakingParentFont = false;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer ClientWidth() const override;
  Integer ClientHeight() const override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(Index); }

  bool Focused() const;
  virtual void SetFocus();
  bool CanFocus() const;

  void Invalidate() override;
  void Update() override;

  // Lays out the children by their Align within the client area, in the library's order:
  // top, bottom, left, right, then client.
  virtual void AlignControls();

  // Platform-internal: the Qt widget that is this control's window (nullptr before it exists).
  QWidget* Window() const;

  // The window handle; asking for it creates the window (its parent's first). A child's
  // window is created with its parent's and destroyed before it; each gets WM_CREATE and
  // WM_DESTROY through its window procedure. A control that handles WM_DESTROY destroys its
  // window in its own destructor, while it is still itself. A control that is being destroyed,
  // or whose parent is, gets no window: its handle stays none.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void DestroyHandle();
  void RecreateWnd();

 protected:
  // Makes Widget this control's window: applies the stored properties, puts it into the
  // parent's window, and routes its resize events as WM_SIZE through WindowProc.
  void AttachWindow(QWidget* Widget);
  void FontChanged() override;
  void ColorChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void SetCursor(TCursor Value) override;
  // Called when the window has been resized by Qt (before WM_SIZE goes out).
  virtual void WindowResized(Integer NewWidth, Integer NewHeight);
  virtual void CreateHandle();
  // The Qt widget that the window handle stands for.
  virtual QWidget* HandleWidget() const { return Window(); }
  // Messages that no handler took go to the system's default handling of the window.
  void DefaultHandler(TMessage& Message) override;

 private:
  friend class TControl;
  friend class TWindowEventBridge;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  std::vector<TControl*> FControls;
  struct WindowHolder;
  std::unique_ptr<WindowHolder> FWindow;
  HWND FHandle = nullptr;
};
