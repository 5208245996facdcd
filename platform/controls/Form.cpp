#include "controls/Forms.h"

#include <QApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "controls/EventGuard.h"
#include "controls/FormFrame.h"
#include "controls/FormKeyFilter.h"
#include "controls/Menus.h"
#include "graphics/QtBridge.h"

// ---- TForm ------------------------------------------------------------------------------

namespace {
// How long what waits for the first paint waits at most, in milliseconds.
constexpr int kLongestWaitForPaint = 1000;
// The smallest outer size the window system lets a window have.
constexpr Integer kMinTrackWidth = 112;
constexpr Integer kMinTrackHeight = 27;

QSize DesktopSize() {
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->virtualGeometry().size();
  return QSize(32767, 32767);
}
}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FFrame = new TFormFrame(this);
  FFrame->setAttribute(Qt::WA_DeleteOnClose, false);
  ApplyWindowFlags();
  FWidth = 320;
  FHeight = 240;
  FFrame->resize(FWidth, FHeight);
  AttachWindow(FFrame->Client);
  FFrame->Client->setFocusPolicy(Qt::NoFocus);
  FKeyFilter = std::make_unique<TFormKeyFilter>(this);
  qApp->installEventFilter(FKeyFilter.get());
  Screen->FForms.push_back(this);
}

TForm::~TForm() {
  // The windows go first, the children's before the form's own, while all are still whole.
  DestroyHandle();
  std::erase(Screen->FForms, this);
  qApp->removeEventFilter(FKeyFilter.get());
  // Components (the menu with its bar among them) go while the window still holds them.
  DestroyComponents();
  for (TControl* c : std::vector<TControl*>(FControlsSnapshot())) c->SetParent(nullptr);
  delete FFrame;
}

std::vector<TControl*> TForm::FControlsSnapshot() const {
  std::vector<TControl*> v;
  for (int i = 0; i < ControlCount(); ++i) v.push_back(Controls(i));
  return v;
}

QWidget* TForm::TopWindow() const { return FFrame; }

QWidget* TForm::HandleWidget() const { return FFrame; }

void TForm::SetCaption(const String& Value) {
  FCaption = Value;
  // "[*]" is Qt's modified marker; doubled it shows as written.
  QString title = ToQString(Value);
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  FFrame->setWindowTitle(title);
}

QSize TForm::FrameExtra() const {
  if (!FFrame->isVisible()) return QSize(0, 0);
  const QSize outer = FFrame->frameGeometry().size();
  const QSize inner = FFrame->geometry().size();
  return QSize(std::max(0, outer.width() - inner.width()), std::max(0, outer.height() - inner.height()));
}

void TForm::SyncOuterSize() {
  const QSize extra = FrameExtra();
  const QSize inner(std::max(1, FWidth - extra.width()), std::max(1, FHeight - extra.height()));
  if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) {
    FFrame->setMinimumSize(0, 0);
    FFrame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FFrame->resize(inner);
  } else {
    FFrame->setFixedSize(inner);
  }
  if (QLayout* l = FFrame->layout()) l->activate();
}

void TForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const bool moved = ALeft != FLeft || ATop != FTop;
  // The window system's tracking limits: no smaller than a bare title bar, no larger than
  // the desktop.
  const QSize desktop = DesktopSize();
  AWidth = std::clamp(AWidth, kMinTrackWidth, std::max(kMinTrackWidth, desktop.width()));
  AHeight = std::clamp(AHeight, kMinTrackHeight, std::max(kMinTrackHeight, desktop.height()));
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FFrame->isVisible()) FFrame->PendingOuterSize = true;
  FFrame->PendingClientSize = false;
  SyncOuterSize();
  if (moved) FFrame->move(FLeft, FTop);
  AlignControls();
}

Integer TForm::ClientWidth() const { return FFrame->Client->width(); }
Integer TForm::ClientHeight() const { return FFrame->Client->height(); }

void TForm::SetClientWidth(Integer Value) {
  SetBounds(FLeft, FTop, FWidth - ClientWidth() + Value, FHeight);
  FFrame->PendingClientSize = FFrame->PendingOuterSize;
}

void TForm::SetClientHeight(Integer Value) {
  SetBounds(FLeft, FTop, FWidth, FHeight - ClientHeight() + Value);
  FFrame->PendingClientSize = FFrame->PendingOuterSize;
}

void TForm::WindowResized(Integer NewWidth, Integer NewHeight) {
  // The client area changed because the window did: the form's size is the outer one.
  const QSize extra = FrameExtra();
  if (FFrame->PendingOuterSize) {
    // Until the frame is known, the outer size the form was given stands; a size that
    // differs from it with no frame known is the window system's or the user's.
    const QSize expected(FWidth - extra.width(), FHeight - extra.height());
    if (FFrame->size() != expected) {
      if (!extra.isNull()) {
        FFrame->ApplyPendingSize();
        return;
      }
      FFrame->PendingOuterSize = false;
    }
  }
  if (!FFrame->PendingOuterSize) {
    FWidth = FFrame->width() + extra.width();
    FHeight = FFrame->height() + extra.height();
  }
  AlignControls();
  Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(static_cast<Word>(NewWidth), static_cast<Word>(NewHeight)));
}

void TForm::SetBorderIcons(TBorderIcons Value) {
  FBorderIcons = Value;
  ApplyWindowFlags();
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  ApplyWindowFlags();
  SyncOuterSize();
}

void TForm::SetFormStyle(TFormStyle Value) {
  FFormStyle = Value;
  ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) ? Qt::Tool : Qt::Window;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (FBorderIcons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin && FBorderStyle != bsDialog) {
    if (FBorderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (FBorderIcons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  // The help button only shows where neither minimize nor maximize does.
  if ((FBorderIcons & biHelp) && !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
    flags |= Qt::WindowContextHelpButtonHint;
  if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  const bool shown = FFrame->isVisible();
  FFrame->setWindowFlags(flags);
  if (shown) FFrame->show();
}

void TForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu && FMenu->MenuBar()) {
    FFrame->layout()->setMenuBar(nullptr);
    FMenu->MenuBar()->setParent(nullptr);
  }
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(this);
  if (FMenu && FMenu->MenuBar()) FFrame->layout()->setMenuBar(FMenu->MenuBar());
  SyncOuterSize();
  AlignControls();
}

void TForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) {
    FFrame->layout()->setMenuBar(nullptr);
    FMenu = nullptr;
  }
  if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

TWinControl* TForm::ActiveControl() const { return FActiveControl; }

void TForm::SetActiveControl(TWinControl* Value) {
  if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = Value;
  if (FActiveControl) FActiveControl->FreeNotification(this);
  if (Value && FFrame->isVisible()) Value->SetFocus();
}

void TForm::SetFocus() {
  FFrame->activateWindow();
  if (FActiveControl && FActiveControl->CanFocus())
    FActiveControl->SetFocus();
  else if (QWidget* w = FFrame->focusWidget())
    w->setFocus(Qt::ActiveWindowFocusReason);
  else
    FFrame->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::Hide() { SetVisible(false); }

void TForm::AfterFirstPaint(std::function<void()> Proc) {
  if (!FPainted) {
    // A window that is never exposed (hidden, started iconified) does not hold things back long.
    if (FAfterPaint.empty()) QTimer::singleShot(kLongestWaitForPaint, FFrame, [this] { if (!FPainted) FirstPainted(); });
    FAfterPaint.push_back(std::move(Proc));
    return;
  }
  QMetaObject::invokeMethod(FFrame, [Proc = std::move(Proc)] { Guarded(Proc); }, Qt::QueuedConnection);
}

void TForm::FirstPainted() {
  FPainted = true;
  const std::vector<std::function<void()>> procs = std::move(FAfterPaint);
  FAfterPaint.clear();
  for (const auto& proc : procs) Guarded(proc);
}

void TForm::SetVisible(bool Value) { TControl::SetVisible(Value); }

void TForm::VisibleChanged() {
  if (FVisible) {
    HandleNeeded();
    FFrame->show();
    FFrame->ApplyPendingSize();
    AlignControls();
    if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
  } else {
    FFrame->hide();
  }
}

void TForm::BringToFront() {
  // A request to come to the top, which the window hears of first.
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::DesktopStateChanged(bool WasMinimized, bool IsMinimized) {
  HWND app = Application->Handle();
  const bool main = this == Application->MainForm();
  if (IsMinimized && !WasMinimized) {
    // The main form of a minimized application is iconified along with it.
    if (main && IsIconic(app)) return;
    SendMessage(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (WasMinimized && !IsMinimized && main && IsIconic(app)) {
    // Brought back from its task-bar button: that is the application's button.
    SendMessage(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

void TForm::DesktopActivated() {
  // An iconified window becomes active only on its way back, which its state change reports.
  if (!HandleAllocated() || !FFrame->isVisible() || FFrame->isMinimized()) return;
  WINDOWPOS pos{Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
  SendMessage(Handle(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

bool TForm::DoClose() {
  if (FClosing) return false;
  FClosing = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FClosing};

  bool canClose = false;
  Guarded([&] { canClose = CloseQuery(); });
  if (!canClose) return false;
  TCloseAction action = caHide;
  bool failed = true;
  Guarded([&] {
    if (OnClose) OnClose(this, action);
    failed = false;
  });
  if (failed || action == caNone) return false;
  if (this == Application->MainForm()) {
    Hide();
    Application->Terminate();
    return true;
  }
  if (action == caMinimize) {
    FFrame->showMinimized();
    return false;
  }
  Hide();
  return true;
}

void TForm::Close() { DoClose(); }

void TForm::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

bool TForm::HandleKey(Word& Key, TShiftState Shift) {
  if (FMenu) {
    if (TMenuItem* item = FMenu->FindItem(ShortCut(Key, Shift))) {
      Guarded([item] { item->Click(); });
      return true;
    }
  }
  if (KeyPreview) {
    Guarded([&] { KeyDown(Key, Shift); });
    if (Key == 0) return true;
  }
  return false;
}

void TForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SYSCOMMAND) {
    WMSysCommand(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TForm::WMSysCommand(TMessage& Message) {
  // Minimizing the main form minimizes the application; any other form minimizes alone.
  if ((Message.WParam & 0xFFF0) == SC_MINIMIZE && this == Application->MainForm())
    Application->Minimize();
  else
    TWinControl::Dispatch(Message);
}
