#include "controls/MinimizeZoom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "controls/DesktopX11.h"

namespace {

TZoomRun Last;

// The moving caption: filled in the active caption's colour, with a darker edge.
class TZoomWindow : public QWidget {
 public:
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
    p.setPen(caption.darker(150));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, std::max(1, R.Width()), std::max(1, R.Height())); }

// The height of the band that stands for the caption: the window's own title bar where the
// window manager gave it one.
Integer CaptionHeight(QWidget* Window) {
  if (Window) {
    const int frameTop = Window->geometry().top() - Window->frameGeometry().top();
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
  if (auto icon = IconGeometry(Window)) return *icon;
  QScreen* screen = Window && Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const Integer height = CaptionHeight(Window);
  const Integer width = std::clamp<Integer>(Strip.Width(), 1, 160);
  const Integer left = std::clamp<Integer>(Strip.Left, area.left(), area.right() + 1 - width);
  const Integer bottom = area.bottom() + 1;
  return Rect(left, bottom - height, left + width, bottom);
}

Integer Between(Integer A, Integer B, double T) { return static_cast<Integer>(std::lround(A + (B - A) * T)); }

}  // namespace

bool ZoomDrawnHere() { return QGuiApplication::platformName() == QLatin1String("xcb") && !CompositorRunning(); }

void ZoomToTaskbar(const TRect& Strip, QWidget* Window) {
  if (!ZoomDrawnHere()) return;
  ZoomCaption(CaptionBand(Strip, Window), ButtonRect(Strip, Window));
}

void ZoomFromTaskbar(const TRect& Strip, QWidget* Window) {
  if (!ZoomDrawnHere()) return;
  ZoomCaption(ButtonRect(Strip, Window), CaptionBand(Strip, Window));
}

TZoomRun ZoomCaption(const TRect& From, const TRect& To, int Duration) {
  TZoomRun run;
  run.From = From;
  run.To = To;
  TZoomWindow zoom;
  zoom.setGeometry(ToQRect(From));
  zoom.show();
  // The clock starts once the display shows the window (soon, but a busy server may lag).
  QElapsedTimer exposing;
  exposing.start();
  while (!(zoom.windowHandle() && zoom.windowHandle()->isExposed()) && exposing.elapsed() < 250) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(2);
  }

  QScreen* screen = zoom.screen() ? zoom.screen() : QGuiApplication::primaryScreen();
  const double rate = screen && screen->refreshRate() >= 20 ? screen->refreshRate() : 60.0;
  const int interval = std::clamp(static_cast<int>(1000.0 / rate), 4, 33);

  QElapsedTimer clock;
  clock.start();
  qint64 firstFrame = -1, lastFrame = 0;
  QEventLoop loop;
  bool done = false;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  ticks.setInterval(interval);
  auto step = [&] {
    const double t = std::min(1.0, static_cast<double>(clock.elapsed()) / Duration);
    const QRect r(QPoint(Between(From.Left, To.Left, t), Between(From.Top, To.Top, t)),
                  QPoint(Between(From.Right, To.Right, t) - 1, Between(From.Bottom, To.Bottom, t) - 1));
    zoom.setGeometry(r.isValid() ? r : QRect(r.topLeft(), QSize(1, 1)));
    zoom.repaint();
    if (zoom.windowHandle() && zoom.windowHandle()->isExposed()) {
      ++run.Frames;
      lastFrame = clock.elapsed();
      if (firstFrame < 0) firstFrame = lastFrame;
    }
    if (t >= 1.0) {
      done = true;
      loop.quit();
    }
  };
  QObject::connect(&ticks, &QTimer::timeout, &loop, step);
  ticks.start();
  step();
  // Paints and the window system go on meanwhile; keys and clicks wait for the end.
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  ticks.stop();
  zoom.hide();
  run.Milliseconds = firstFrame < 0 ? 0 : static_cast<int>(lastFrame - firstFrame);
  Last = run;
  return run;
}

const TZoomRun& LastZoom() { return Last; }
