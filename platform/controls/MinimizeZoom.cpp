/*
 * Draws the minimize and restore zoom as a borderless caption-coloured window that a fine-grained
 * timer moves and resizes a little each tick. Start places the window, derives the tick interval
 * from the screen's refresh rate and draws the first frame at once. Tick does not start the clock
 * until the display has exposed the window, then interpolates every edge by elapsed time over
 * Duration. When the time is up, Finish records the run for LastZoom, tears the window down
 * through Stop and only then runs Ended. ZoomToTaskbar and ZoomFromTaskbar pick the caption band
 * and the task-bar button as the two ends, and run Ended at once where ZoomDrawnHere is false.
 */
#include "controls/MinimizeZoom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "controls/DesktopX11.h"
#include "controls/EventGuard.h"

namespace {

// The record of the last zoom that reached its end, written by Finish and returned by LastZoom.
TZoomRun Last;

// The moving caption: filled in the active caption's colour, with a darker edge.
class TZoomWindow : public QWidget {
 public:
  // The flags and attributes keep the window out of the window manager's hands, out of the focus
  // chain and out of mouse input, so the zoom never disturbs the form under it.
  TZoomWindow()
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                             Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
    p.fillRect(rect(), caption);
    // The edge uses the same colour at 150 percent darkness, drawn one pixel inside the right and
    // bottom edges so it stays within rect().
    p.setPen(caption.darker(150));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// Width and height are kept at least 1, so a strip of height 0 still gives a valid 1-pixel-high
// QRect.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, std::max(1, R.Width()), std::max(1, R.Height())); }

// The height of the band that stands for the caption: the window's own title bar where the
// window manager gave it one.
Integer CaptionHeight(QWidget* Window) {
  if (Window) {
    // The gap between the client top and the frame top is the window manager's title bar. Example:
    // geometry top 130 and frame top 100 give 30.
    const int frameTop = Window->geometry().top() - Window->frameGeometry().top();
    // Below 8 pixels the gap is taken to be a thin border, not a title bar, and the style's
    // title-bar height is used instead, never less than 16.
    if (frameTop >= 8) return frameTop;
  }
  return std::max(16, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

// The caption of the window whose top edge lies along the strip.
TRect CaptionBand(const TRect& Strip, QWidget* Window) {
  return Rect(Strip.Left, Strip.Top, Strip.Right, Strip.Top + CaptionHeight(Window));
}

// The task-bar button; where no panel tells, the bottom edge of the screen below the window.
TRect ButtonRect(const TRect& Strip, QWidget* Window) {
  // The icon geometry reported for the window wins. The screen-bottom fallback is used only when
  // none is reported.
  if (auto icon = IconGeometry(Window)) return *icon;
  QScreen* screen = Window && Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const Integer height = CaptionHeight(Window);
  // Fallback example on a 1920 by 1080 screen: a strip from 1850 that is 400 wide gives width 160.
  // Its left is clamped to 1920 - 160 = 1760, and the button spans 1760 to 1920, ending at y 1080.
  const Integer width = std::clamp<Integer>(Strip.Width(), 1, 160);
  const Integer left = std::clamp<Integer>(Strip.Left, area.left(), area.right() + 1 - width);
  const Integer bottom = area.bottom() + 1;
  return Rect(left, bottom - height, left + width, bottom);
}

// Linear interpolation rounded to the nearest pixel. Between(100, 20, 0.5) is 60.
Integer Between(Integer A, Integer B, double T) { return static_cast<Integer>(std::lround(A + (B - A) * T)); }

}  // namespace

// A zoom is drawn here only on X11 and only when CompositorRunning reports no compositor.
bool ZoomDrawnHere() { return QGuiApplication::platformName() == QLatin1String("xcb") && !CompositorRunning(); }

namespace {
void ZoomIfDrawnHere(TCaptionZoom& Zoom, const TRect& From, const TRect& To, std::function<void()> Ended) {
  if (ZoomDrawnHere()) {
    Zoom.Start(From, To, std::move(Ended));
    return;
  }
  // A zoom that is still running is removed without its Ended, and the new Ended runs at once, so
  // the caller goes on in the same order either way.
  Zoom.Stop();
  if (Ended) Ended();
}
}  // namespace

void ZoomToTaskbar(TCaptionZoom& Zoom, const TRect& Strip, QWidget* Window, std::function<void()> Ended) {
  ZoomIfDrawnHere(Zoom, CaptionBand(Strip, Window), ButtonRect(Strip, Window), std::move(Ended));
}

void ZoomFromTaskbar(TCaptionZoom& Zoom, const TRect& Strip, QWidget* Window, std::function<void()> Ended) {
  ZoomIfDrawnHere(Zoom, ButtonRect(Strip, Window), CaptionBand(Strip, Window), std::move(Ended));
}

// State shared by Start, Tick, Finish and Stop. Run holds the ends and frame count of the current
// zoom, while FirstFrame and LastFrame are clock readings of exposed frames, with -1 meaning none
// yet.
struct TCaptionZoom::TState {
  std::unique_ptr<TZoomWindow> Window;  // only while a zoom runs
  QTimer Ticks;
  QElapsedTimer Exposing;  // since the window was asked to show
  QElapsedTimer Clock;     // since the first frame the display could show
  bool ClockStarted = false;
  int Duration = 200;
  TRect Now;  // where the zoom has got to
  std::function<void()> Ended;
  TZoomRun Run;
  qint64 FirstFrame = -1, LastFrame = 0;
};

TCaptionZoom::TCaptionZoom() : F(std::make_unique<TState>()) {
  F->Ticks.setTimerType(Qt::PreciseTimer);
  // Each timeout advances the zoom by one frame. The lambda holds this, and the timer is part of
  // F, which lives exactly as long as this object.
  QObject::connect(&F->Ticks, &QTimer::timeout, [this] { Tick(); });
}

// Stopping first hides and frees the window and drops Ended without running it.
TCaptionZoom::~TCaptionZoom() { Stop(); }

bool TCaptionZoom::Running() const { return F->Window != nullptr; }

void TCaptionZoom::Start(const TRect& From, const TRect& To, std::function<void()> Ended, int Duration) {
  // A running zoom is taken over from where it has got to. Its window is reused and its Ended is
  // replaced, so that Ended never runs.
  const TRect from = Running() ? F->Now : From;
  if (!F->Window) F->Window = std::make_unique<TZoomWindow>();
  F->Ended = std::move(Ended);
  // Duration is at least 1, so the division in Tick never divides by zero.
  F->Duration = std::max(1, Duration);
  F->Now = from;
  F->Run = TZoomRun{from, To, 0, 0};
  F->FirstFrame = -1;
  F->LastFrame = 0;
  F->ClockStarted = false;
  F->Window->setGeometry(ToQRect(from));
  F->Window->show();
  F->Exposing.start();
  QScreen* screen = F->Window->screen() ? F->Window->screen() : QGuiApplication::primaryScreen();
  // Rates under 20 Hz are treated as 60. For example, 60 Hz gives a 16 ms interval, clamped to the
  // range 4 to 33 ms.
  const double rate = screen && screen->refreshRate() >= 20 ? screen->refreshRate() : 60.0;
  F->Ticks.start(std::clamp(static_cast<int>(1000.0 / rate), 4, 33));
  // The first frame is drawn now rather than one interval later.
  Tick();
}

void TCaptionZoom::Tick() {
  if (!F->Window) return;
  const bool exposed = F->Window->windowHandle() && F->Window->windowHandle()->isExposed();
  if (!F->ClockStarted) {
    // The clock starts once the display shows the window (soon, but a busy server may lag).
    if (!exposed && F->Exposing.elapsed() < 250) return;
    F->Clock.start();
    F->ClockStarted = true;
  }
  const TRect& from = F->Run.From;
  const TRect& to = F->Run.To;
  // t runs from 0 to 1 over Duration and stops at 1. At 100 ms of 200, t is 0.5.
  const double t = std::min(1.0, static_cast<double>(F->Clock.elapsed()) / F->Duration);
  F->Now = Rect(Between(from.Left, to.Left, t), Between(from.Top, to.Top, t), Between(from.Right, to.Right, t),
                Between(from.Bottom, to.Bottom, t));
  // TRect's Right and Bottom lie outside the rectangle, so the QRect corner is one pixel in. A
  // width or height that has shrunk to 0 makes r invalid, and a 1 by 1 window is shown instead.
  const QRect r(QPoint(F->Now.Left, F->Now.Top), QPoint(F->Now.Right - 1, F->Now.Bottom - 1));
  F->Window->setGeometry(r.isValid() ? r : QRect(r.topLeft(), QSize(1, 1)));
  // repaint draws at once rather than queueing an update, so each frame appears before the next
  // tick.
  F->Window->repaint();
  // Only frames drawn while the window is exposed count as shown. The first of them sets
  // FirstFrame.
  if (exposed) {
    ++F->Run.Frames;
    F->LastFrame = F->Clock.elapsed();
    if (F->FirstFrame < 0) F->FirstFrame = F->LastFrame;
  }
  if (t >= 1.0) Finish();
}

void TCaptionZoom::Finish() {
  // The time from the first to the last shown frame, or 0 when none was shown.
  F->Run.Milliseconds = F->FirstFrame < 0 ? 0 : static_cast<int>(F->LastFrame - F->FirstFrame);
  Last = F->Run;
  // Ended is moved out before Stop, because Stop clears it. It runs after the window is gone,
  // through Guarded.
  std::function<void()> ended = std::move(F->Ended);
  Stop();
  if (ended) Guarded(ended);
}

void TCaptionZoom::Stop() {
  F->Ticks.stop();
  F->Ended = nullptr;
  if (F->Window) {
    // The window is hidden before it is freed, so it leaves the screen at once. Running then
    // reports false.
    F->Window->hide();
    F->Window.reset();
  }
}

const TZoomRun& LastZoom() { return Last; }

bool ZoomShown() {
  // Any visible TZoomWindow among the top-level widgets counts, whichever TCaptionZoom made it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<TZoomWindow*>(w) && w->isVisible()) return true;
  return false;
}
