/*
 * Implements the control tree: plain controls keep their bounds, font, visibility and parent, and
 * windowed controls mirror these into a Qt widget and keep a list of children. Setters store the
 * value and then call a virtual hook, which windowed controls use to update the widget. Changes
 * that affect layout re-run the parent's AlignControls. Qt resize events reach WindowResized
 * through an event filter, which stores the size, lays out the children again and sends WM_SIZE
 * through WindowProc. Window handles are created lazily, parent before child, and destroyed child
 * before parent, with WM_CREATE and WM_DESTROY around them.
 */
#include "controls/Controls.h"

#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

#include "controls/ControlAccessible.h"
#include "controls/EventGuard.h"
#include "controls/WidgetWindow.h"
#include "graphics/QtBridge.h"

// ---- TControl ------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  // Perform always calls WindowProc, so a replaced procedure sees every message sent with Perform.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  // Assign in TakeParentFont also fires OnChange; FTakingParentFont keeps that copy from clearing
  // ParentFont.
  FFont->OnChange = [this](TObject*) {
    // A font of its own: the control no longer follows its parent's.
    if (!FTakingParentFont) FParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() {
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = AParent;
  if (FParent) FParent->InsertControl(this);
  // With ParentFont on, joining a parent copies its font at once; with no parent the font stays as
  // it was.
  TakeParentFont();
}

void TControl::SetParentFont(bool Value) {
  FParentFont = Value;
  TakeParentFont();
}

void TControl::TakeParentFont() {
  if (!FParent || !FParentFont) return;
  FTakingParentFont = true;
  FFont->Assign(FParent->Font());
  FTakingParentFont = false;
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (FParent) FParent->AlignControls();
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  VisibleChanged();
  if (FParent) FParent->AlignControls();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  EnabledChanged();
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  // Negative sizes are clamped to zero: SetBounds(10, 10, -5, 20) stores width 0 and height 20.
  FWidth = std::max(0, AWidth);
  FHeight = std::max(0, AHeight);
  BoundsChanged();
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  ColorChanged();
}

void TControl::SetCursor(TCursor Value) { FCursor = Value; }

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Result starts at 0, so a message that no handler answers returns 0.
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message) { DefaultHandler(Message); }

// ---- TWinControl ---------------------------------------------------------------------

// Watches the window for events that every windowed control turns into messages.
class TWindowEventBridge : public QObject {
 public:
  explicit TWindowEventBridge(TWinControl* Control) : FControl(Control) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Resize) {
      auto* re = static_cast<QResizeEvent*>(Event);
      Guarded([&] { FControl->WindowResized(re->size().width(), re->size().height()); });
    }
    // The base returns false, so the widget still receives the resize event itself.
    return QObject::eventFilter(Watched, Event);
  }

 private:
  TWinControl* FControl;
};

struct TWinControl::WindowHolder {
  // QPointer becomes null if Qt deletes the widget, for example together with a parent widget, so
  // Window() then returns nullptr.
  QPointer<QWidget> Widget;
  std::unique_ptr<TWindowEventBridge> Bridge;
};

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FWindow(std::make_unique<WindowHolder>()) {
  FColor = clBtnFace;
}

TWinControl::~TWinControl() {
  // Handles go first, each child's before this one's.
  DestroyHandle();
  // Children first, while this window still exists for them to leave.
  DestroyComponents();
  // Iterates a copy, because SetParent(nullptr) removes each child from FControls during the loop.
  for (TControl* c : std::vector<TControl*>(FControls)) c->SetParent(nullptr);
  if (FWindow->Widget) {
    // The filter is removed before the widget is deleted; the bridge itself is freed later, with
    // the holder.
    FWindow->Widget->removeEventFilter(FWindow->Bridge.get());
    delete FWindow->Widget.data();
  }
}

QWidget* TWinControl::Window() const { return FWindow->Widget.data(); }

void TWinControl::AttachWindow(QWidget* Widget) {
  InstallControlAccessibility();
  FWindow->Widget = Widget;
  FWindow->Bridge = std::make_unique<TWindowEventBridge>(this);
  Widget->installEventFilter(FWindow->Bridge.get());
  // If the parent has no window yet, the widget stays unparented here.
  if (FParent && FParent->Window()) Widget->setParent(FParent->Window());
  Widget->setGeometry(FLeft, FTop, FWidth, FHeight);
  Widget->setFont(ToQFont(*Font()));
  Widget->setEnabled(FEnabled);
  Widget->setCursor(CursorFor(FCursor));
  // A child is shown only when its parent's window is already visible; without a parent,
  // visibility is left unchanged.
  if (FParent) Widget->setVisible(FVisible && FParent->Window() && FParent->Window()->isVisible());
}

void TWinControl::SetParent(TWinControl* AParent) {
  // Taking a control out of the tree first destroys its handle and its children's handles.
  if (!AParent) DestroyHandle();
  TControl::SetParent(AParent);
  if (QWidget* w = Window()) {
    w->setParent(AParent ? AParent->Window() : nullptr);
    w->setGeometry(FLeft, FTop, FWidth, FHeight);
    if (AParent) w->setVisible(FVisible);
  }
  if (AParent) AParent->AlignControls();
  // A control that joins a parent which already has a handle gets its own handle at once.
  if (AParent && AParent->HandleAllocated()) HandleNeeded();
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // A window made now would outlive its control or hook what is being taken apart.
  for (const TWinControl* c = this; c; c = c->FParent)
    if (c->ComponentState & csDestroying) return;
  // Creating the parent's handle also creates this child's handle, so FHandle is checked again
  // before CreateHandle.
  if (FParent) FParent->HandleNeeded();
  if (!FHandle) CreateHandle();
}

void TWinControl::CreateHandle() {
  // A control without a window of its own gets a bare QWidget; inside a parent's window, the
  // accessibility factory treats it as a client area.
  if (!Window()) AttachWindow(new QWidget);
  // The callback applies a WINDOWPOS to the bounds and keeps the old position or size where
  // SWP_NOMOVE or SWP_NOSIZE is set. For example, SWP_NOMOVE with cx 200 and cy 100 keeps Left and
  // Top and sets the size to 200x100.
  FHandle = new TWidgetWindow([this](TMessage& m) { WindowProc(m); }, HandleWidget(), [this](const WINDOWPOS& Pos) {
    const bool move = !(Pos.flags & SWP_NOMOVE);
    const bool size = !(Pos.flags & SWP_NOSIZE);
    if (move || size)
      SetBounds(move ? Pos.x : FLeft, move ? Pos.y : FTop, size ? Pos.cx : FWidth, size ? Pos.cy : FHeight);
  });
  SendMessage(FHandle, WM_CREATE, 0, 0);
  // Iterates a copy so that changes to FControls during creation leave the loop intact; FHandle is
  // rechecked in case a handler has destroyed this handle.
  for (TControl* c : std::vector<TControl*>(FControls))
    if (auto* w = dynamic_cast<TWinControl*>(c); w && FHandle) w->HandleNeeded();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* c : std::vector<TControl*>(FControls))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  SendMessage(FHandle, WM_DESTROY, 0, 0);
  delete FHandle;
  FHandle = nullptr;
}

// Only an existing handle is recreated; a control without one stays without one.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  HandleNeeded();
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Without a handle the Result stays as the caller set it, which is 0 from Perform.
  if (FHandle) Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (QWidget* w = Window()) {
    // A top-level window takes only the size; Left and Top stay in the control and are not applied
    // to the window.
    if (w->isWindow())
      w->resize(FWidth, FHeight);
    else
      w->setGeometry(FLeft, FTop, FWidth, FHeight);
  }
  AlignControls();
}

Integer TWinControl::ClientWidth() const {
  // The client size is the widget's whole size; no frame or border is subtracted.
  if (QWidget* w = Window()) return w->width();
  return FWidth;
}

Integer TWinControl::ClientHeight() const {
  if (QWidget* w = Window()) return w->height();
  return FHeight;
}

void TWinControl::WindowResized(Integer NewWidth, Integer NewHeight) {
  // A child widget reports its own position; a top-level window's size is not stored here, so
  // FWidth and FHeight keep the values that SetBounds set.
  if (QWidget* w = Window(); w && !w->isWindow()) {
    FLeft = w->x();
    FTop = w->y();
  }
  if (!Window() || !Window()->isWindow()) {
    FWidth = NewWidth;
    FHeight = NewHeight;
  }
  AlignControls();
  Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(static_cast<Word>(NewWidth), static_cast<Word>(NewHeight)));
}

bool TWinControl::Focused() const {
  QWidget* w = Window();
  return w && w->hasFocus();
}

void TWinControl::SetFocus() {
  if (QWidget* w = Window()) w->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::CanFocus() const {
  QWidget* w = Window();
  // Qt's isVisible is false while any ancestor is hidden, so a control in a hidden parent cannot
  // take focus.
  return w && w->isEnabled() && w->isVisible();
}

void TWinControl::Invalidate() {
  if (QWidget* w = Window()) w->update();
}

void TWinControl::Update() {
  if (QWidget* w = Window()) w->repaint();
}

void TWinControl::FontChanged() {
  if (QWidget* w = Window()) w->setFont(ToQFont(*Font()));
  // Only children with ParentFont on copy the new font; TakeParentFont returns early for the rest.
  for (TControl* c : FControls) c->TakeParentFont();
}

void TWinControl::ColorChanged() { Invalidate(); }

void TWinControl::VisibleChanged() {
  // A top-level window is hidden here when Visible goes off, but it is not shown when Visible
  // comes back on.
  if (QWidget* w = Window(); w && (!w->isWindow() || !FVisible)) w->setVisible(FVisible);
}

void TWinControl::EnabledChanged() {
  if (QWidget* w = Window()) w->setEnabled(FEnabled);
}

void TWinControl::SetCursor(TCursor Value) {
  TControl::SetCursor(Value);
  if (QWidget* w = Window()) w->setCursor(CursorFor(Value));
}

void TWinControl::InsertControl(TControl* AControl) {
  FControls.push_back(AControl);
  AlignControls();
}

void TWinControl::RemoveControl(TControl* AControl) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AlignControls();
}

void TWinControl::AlignControls() {
  TRect r = ClientRect();
  // place calls SetBounds only when something differs, so a layout that already fits does not
  // cascade into the children's own AlignControls.
  auto place = [](TControl* c, Integer l, Integer t, Integer w, Integer h) {
    if (c->Left() != l || c->Top() != t || c->Width() != w || c->Height() != h) c->SetBounds(l, t, w, h);
  };
  // The passes run in this fixed order whatever the order of FControls, which only decides the
  // order within a pass. In a 200x100 client, a 20-high alTop control gets (0,0,200,20), and an
  // alClient control then gets (0,20,200,80).
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : FControls) {
      // Hidden controls take no space and keep their bounds.
      if (c->Align() != pass || !c->Visible()) continue;
      switch (pass) {
        case alTop:
          place(c, r.Left, r.Top, r.Width(), c->Height());
          r.Top += c->Height();
          break;
        case alBottom:
          place(c, r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          place(c, r.Left, r.Top, c->Width(), r.Height());
          r.Left += c->Width();
          break;
        case alRight:
          place(c, r.Right - c->Width(), r.Top, c->Width(), r.Height());
          r.Right -= c->Width();
          break;
        case alClient:
          // When the edges have overlapped, the clamp keeps sizes from going negative; several
          // alClient controls all get the same remaining rectangle, since r is not shrunk.
          place(c, r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
          break;
        default: break;
      }
    }
  }
}
