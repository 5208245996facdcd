// The main window on a real X server under a real window manager (openbox, its own iconify
// animation off): the window manager minimizes it and brings it back, as its buttons and a
// task bar do, and the program animates both. Run by with_openbox.sh, which starts the desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <functional>

#include "TestApplication.h"
#include "Waiting.h"
#include "Unit1.h"
#include "controls/DesktopX11.h"
#include "controls/MinimizeZoom.h"
#include "system/CodePage.h"

namespace {

// Runs a tool of the desktop while the program goes on handling events.
void RunTool(const QString& Tool, const QStringList& Args) {
  QProcess process;
  process.start(Tool, Args);
  ASSERT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; })) << Tool.toStdString() << " did not end";
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

void XdoTool(const QString& Command, QWidget* Window) {
  RunTool(QStringLiteral("xdotool"), {Command, QString::number(Window->winId())});
}

// Runs a line of the shell with the window's id as $1: requests that follow each other closely.
void XdoScript(const QString& Script, QWidget* Window) {
  RunTool(QStringLiteral("sh"), {QStringLiteral("-c"), Script, QStringLiteral("sh"), QString::number(Window->winId())});
}

class Desktop : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  int Minimized = 0;
  int Restored = 0;
  QWidget* Window = nullptr;

  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server (with_openbox.sh)";
    SetSystemCodePage(CP_UTF8);
    InitializeTestApplication();
    Application->SetExeName(dir.filePath("typewriter").toStdString());
    Application->SetParams({});
    Application->CreateForm(Form1);
    Form1->AnimateWindow1->OnMinimize = [this](TObject* Sender) {
      EXPECT_EQ(Sender, Application);
      ++Minimized;
    };
    Form1->AnimateWindow1->OnRestore = [this](TObject* Sender) {
      EXPECT_EQ(Sender, Application);
      ++Restored;
    };
    Form1->SetBounds(100, 80, 500, 350);
    Form1->Show();
    Window = Form1->TopWindow();
    // Framed and shown by the window manager.
    ASSERT_TRUE(WaitFor([&] { return Window->isVisible() && Window->frameGeometry() != Window->geometry(); }))
        << "the window manager never framed the window";
  }
  void TearDown() override { delete Form1; }

  TRect WindowRect() {
    TRect r;
    GetWindowRect(Form1->Handle(), &r);
    return r;
  }

  void MinimizeAndRestore() {
    const TRect before = WindowRect();
    const int minimized = Minimized, restored = Restored;
    XdoTool(QStringLiteral("windowminimize"), Window);
    ASSERT_TRUE(WaitFor([&] { return Minimized > minimized && Window->isMinimized(); })) << "not minimized";
    EXPECT_EQ(IsIconic(Application->Handle()), TRUE);
    // The zoom goes on from the event loop.
    ASSERT_TRUE(WaitFor([] { return !ZoomShown(); }));
    EXPECT_EQ(Minimized, minimized + 1);
    // The zoom ran from the strip along the window's top edge.
    EXPECT_GT(LastZoom().Frames, 0);
    EXPECT_EQ(LastZoom().From.Left, before.Left);
    EXPECT_EQ(LastZoom().From.Top, before.Top);
    EXPECT_EQ(LastZoom().From.Right, before.Right);

    XdoTool(QStringLiteral("windowactivate"), Window);
    ASSERT_TRUE(WaitFor([&] { return Restored > restored && !Window->isMinimized() && Window->isVisible(); }))
        << "not restored";
    ASSERT_TRUE(WaitFor([] { return !ZoomShown(); }));
    EXPECT_EQ(IsIconic(Application->Handle()), FALSE);
    EXPECT_EQ(Restored, restored + 1);
    EXPECT_GT(LastZoom().Frames, 0);
    EXPECT_EQ(LastZoom().To.Left, before.Left);
    EXPECT_EQ(LastZoom().To.Top, before.Top);
    // Nothing further arrives later.
    WaitFor([] { return false; }, 1);
    EXPECT_EQ(Minimized, minimized + 1);
    EXPECT_EQ(Restored, restored + 1);
  }
};

TEST_F(Desktop, TheWindowManagersMinimizeAndActivateAreAnimated) {
  ASSERT_TRUE(ZoomDrawnHere()) << "openbox composites nothing: the program draws the zoom";
  MinimizeAndRestore();
  // With no panel the zoom ends at the bottom edge of the screen below the window.
  const TRect button = LastZoom().From;
  EXPECT_EQ(button.Bottom, Screen->Height());
  EXPECT_EQ(button.Left, WindowRect().Left);
}

TEST_F(Desktop, AButtonThatAPanelNamesIsWhereTheZoomGoes) {
  const TRect button = Rect(600, 740, 760, 768);
  // As a panel tells the window manager where the window's button is.
  RunTool(QStringLiteral("xprop"),
          {QStringLiteral("-id"), QString::number(Window->winId()), QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON_GEOMETRY"),
           QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WM_ICON_GEOMETRY"),
           QStringLiteral("600,740,160,28")});
  ASSERT_TRUE(WaitFor([&] { return IconGeometry(Window).has_value(); }));
  EXPECT_EQ(*IconGeometry(Window), button);
  MinimizeAndRestore();
  EXPECT_EQ(LastZoom().From, button);
}

TEST_F(Desktop, AnActivationSoonAfterAMinimizeEndsShownAndTakesTyping) {
  const HWND app = Application->Handle();
  Form1->Memo1->SetFocus();
  // 0, 60 and 120 ms: within the minimize's zoom or just after the desktop has iconified.
  for (const char* delay : {"0", "0.06", "0.12"}) {
    SCOPED_TRACE(std::string("activated ") + delay + " s after the minimize");
    Minimized = Restored = 0;
    Form1->Memo1->SetText("");
    XdoScript(QStringLiteral("xdotool windowminimize $1; sleep %1; xdotool windowactivate $1").arg(delay), Window);
    ASSERT_TRUE(WaitFor([&] {
      return !Window->isMinimized() && Window->isVisible() && Window->isActiveWindow() && !IsIconic(app) && !ZoomShown();
    })) << "not shown";
    // Whatever the desktop still reports changes nothing.
    WaitFor([] { return false; }, 1);
    EXPECT_FALSE(Window->isMinimized());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(IsIconic(app), FALSE);
    EXPECT_FALSE(ZoomShown());
    // Each request the program saw took effect once: both, or neither where the desktop had
    // brought the window back before the program looked.
    EXPECT_EQ(Restored, Minimized);
    EXPECT_LE(Minimized, 1);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("abc")});
    EXPECT_TRUE(WaitFor([&] { return Form1->Memo1->Text() == "abc"; }, 30)) << "typed: " << Form1->Memo1->Text();
  }
}

TEST_F(Desktop, AMinimizeDuringTheRestoreEndsMinimized) {
  const HWND app = Application->Handle();
  XdoTool(QStringLiteral("windowminimize"), Window);
  ASSERT_TRUE(WaitFor([&] { return Minimized == 1 && Window->isMinimized() && !ZoomShown(); }));
  XdoScript(QStringLiteral("xdotool windowactivate $1; sleep 0.06; xdotool windowminimize $1"), Window);
  ASSERT_TRUE(WaitFor([&] { return Restored > 0 && Minimized > Restored && Window->isMinimized() && IsIconic(app) && !ZoomShown(); }))
      << "not restored and minimized again: " << Restored << " restores, " << Minimized << " minimizes";
  WaitFor([] { return false; }, 1);
  EXPECT_TRUE(Window->isMinimized());
  EXPECT_EQ(IsIconic(app), TRUE);
  EXPECT_FALSE(ZoomShown());
  EXPECT_EQ(Minimized, 2);
  EXPECT_EQ(Restored, 1);
}

}  // namespace
