// TAnimateWindow through the real platform: forms, window procedures, and the messages that the
// desktop sends (a minimize of the window, a restore from the task bar, a request to come up).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "AnimWnd/AnimWnd.h"
#include "TestApplication.h"
#include "Unit1.h"
#include "system/CodePage.h"

namespace {

const char* const kOnePerForm = "AnimateWindowはフォームに一つしか置けません";

struct Events {
  int Minimized = 0;
  int Restored = 0;
  std::vector<TObject*> Senders;
  // The application window's rectangle when OnMinimize ran.
  TRect AppRectAtMinimize;
};

// Where the next THookedForm writes down its events.
Events* NextLog = nullptr;

// A form laid out with one TAnimateWindow, as the form loader builds it.
class THookedForm : public TForm {
 public:
  explicit THookedForm(TComponent* AOwner) : TForm(AOwner) {
    Events* Log = NextLog;
    ComponentState |= csLoading;
    AnimateWindow1 = new TAnimateWindow(this);
    AnimateWindow1->Name = "AnimateWindow1";
    AnimateWindow1->SetParentComponent(this);
    if (Log) {
      AnimateWindow1->OnMinimize = [Log](TObject* Sender) {
        ++Log->Minimized;
        Log->Senders.push_back(Sender);
        GetWindowRect(Application->Handle(), &Log->AppRectAtMinimize);
      };
      AnimateWindow1->OnRestore = [Log](TObject* Sender) {
        ++Log->Restored;
        Log->Senders.push_back(Sender);
      };
    }
    SetBounds(120, 90, 400, 300);
    for (int i = 0; i < ComponentCount(); ++i) Components(i)->Loaded();
    Loaded();
  }
  TAnimateWindow* AnimateWindow1;
};

// A form created by the application, writing its events to Log; the first becomes the main form.
THookedForm* CreateHookedForm(Events* Log) {
  NextLog = Log;
  THookedForm* form = nullptr;
  Application->CreateForm(form);
  NextLog = nullptr;
  return form;
}

THookedForm* CreateMainForm(Events* Log) {
  EXPECT_EQ(Application->MainForm(), nullptr);
  return CreateHookedForm(Log);
}

// The desktop iconifies or restores the window itself, then the program hears of it.
void DesktopMinimize(TForm* Form) {
  Form->TopWindow()->windowHandle()->showMinimized();
  QApplication::processEvents();
}
void DesktopRestore(TForm* Form) {
  Form->TopWindow()->windowHandle()->showNormal();
  QApplication::processEvents();
}

WNDPROC ProcOf(HWND Wnd) { return reinterpret_cast<WNDPROC>(GetWindowLong(Wnd, GWL_WNDPROC)); }

struct AnimateWindow : ::testing::Test {
  void SetUp() override {
    InitializeTestApplication();
    AppProc = ProcOf(Application->Handle());
  }
  void TearDown() override {
    ShowWindow(Application->Handle(), SW_RESTORE);
    EXPECT_EQ(ProcOf(Application->Handle()), AppProc) << "the application window is left hooked";
    EXPECT_EQ(AnimatedForms->Count(), 0);
  }
  WNDPROC AppProc = nullptr;
};

TEST_F(AnimateWindow, MinimizeByTheDesktopAndRestoreFromTheTaskBarFireEachEventOnce) {
  Events log;
  THookedForm* main = CreateMainForm(&log);
  ASSERT_EQ(Application->MainForm(), main);
  EXPECT_NE(ProcOf(Application->Handle()), AppProc);
  TForm* other = nullptr;
  Application->CreateForm(other);
  main->Show();
  other->Show();
  QApplication::processEvents();
  const TRect formRect = [&] {
    TRect r;
    GetWindowRect(main->Handle(), &r);
    return r;
  }();

  DesktopMinimize(main);
  EXPECT_EQ(log.Minimized, 1);
  EXPECT_EQ(log.Restored, 0);
  EXPECT_EQ(IsIconic(Application->Handle()), TRUE);
  EXPECT_TRUE(main->TopWindow()->isMinimized());
  EXPECT_FALSE(other->TopWindow()->isVisible());
  // By then the application window lay along the top edge of the form.
  EXPECT_EQ(log.AppRectAtMinimize, Rect(formRect.Left, formRect.Top, formRect.Right, formRect.Top));

  DesktopRestore(main);
  EXPECT_EQ(log.Minimized, 1);
  EXPECT_EQ(log.Restored, 1);
  EXPECT_EQ(IsIconic(Application->Handle()), FALSE);
  EXPECT_FALSE(main->TopWindow()->isMinimized());
  EXPECT_TRUE(other->TopWindow()->isVisible());
  TRect app;
  GetWindowRect(Application->Handle(), &app);
  EXPECT_EQ(app, Rect(0, 0, 0, 0));
  EXPECT_EQ(log.Senders, (std::vector<TObject*>{Application, Application}));

  // Posted messages left over change nothing.
  QApplication::processEvents();
  EXPECT_EQ(log.Minimized, 1);
  EXPECT_EQ(log.Restored, 1);
  delete other;
  delete main;
}

TEST_F(AnimateWindow, OnlyTheExactCommandWordsAreAnimated) {
  Events log;
  THookedForm* main = CreateMainForm(&log);
  main->Show();
  const HWND app = Application->Handle();
  struct Case {
    bool toForm;
    WPARAM minimize, restore;
    int events;
  } cases[] = {
      {true, SC_MINIMIZE, SC_RESTORE, 1},
      {false, SC_MINIMIZE, SC_RESTORE, 1},
      // Low bits set: the platform's own handling still minimizes and restores, unanimated.
      {true, SC_MINIMIZE | 2, SC_RESTORE | 1, 0},
      {false, SC_MINIMIZE | 0xF, SC_RESTORE | 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.minimize << (c.toForm ? " to the form" : " to the application"));
    log = Events{};
    SendMessage(c.toForm ? main->Handle() : app, WM_SYSCOMMAND, c.minimize, 0);
    EXPECT_EQ(IsIconic(app), TRUE);
    EXPECT_EQ(log.Minimized, c.events);
    SendMessage(app, WM_SYSCOMMAND, c.restore, 0);
    EXPECT_EQ(IsIconic(app), FALSE);
    EXPECT_EQ(log.Restored, c.events);
  }
  delete main;
}

TEST_F(AnimateWindow, ARaiseRequestWhileMinimizedRestoresTheApplication) {
  Events log;
  THookedForm* main = CreateMainForm(&log);
  main->Show();
  const HWND app = Application->Handle();
  SendMessage(main->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_EQ(IsIconic(app), TRUE);
  // Other flags besides no-size and no-move are no raise request.
  SetWindowPos(main->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  QApplication::processEvents();
  EXPECT_EQ(IsIconic(app), TRUE);
  SetWindowPos(main->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  // Posted: the restore comes from the message loop.
  EXPECT_EQ(IsIconic(app), TRUE);
  EXPECT_EQ(log.Restored, 0);
  QApplication::processEvents();
  EXPECT_EQ(IsIconic(app), FALSE);
  EXPECT_EQ(log.Restored, 1);
  EXPECT_FALSE(main->TopWindow()->isMinimized());
  delete main;
}

TEST_F(AnimateWindow, AComponentOnASecondaryFormMinimizesTheWholeApplicationAfterIt) {
  Events mainLog, secondLog;
  THookedForm* main = CreateMainForm(&mainLog);
  THookedForm* second = CreateHookedForm(&secondLog);
  main->Show();
  second->Show();
  const HWND app = Application->Handle();
  SendMessage(second->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // The command still goes on to the form; the application follows from the message loop.
  EXPECT_TRUE(second->TopWindow()->isMinimized());
  EXPECT_EQ(IsIconic(app), FALSE);
  QApplication::processEvents();
  EXPECT_EQ(IsIconic(app), TRUE);
  EXPECT_TRUE(main->TopWindow()->isMinimized());
  // Animated by the main form's component, which hooked the application window.
  EXPECT_EQ(mainLog.Minimized, 1);
  EXPECT_EQ(secondLog.Minimized, 0);
  delete second;
  delete main;
}

TEST_F(AnimateWindow, OnePerFormAndANewOneAfterTheFirstIsGone) {
  TForm owner(nullptr);
  auto* first = new TAnimateWindow(&owner);
  const WNDPROC hooked = ProcOf(Application->Handle());
  try {
    new TAnimateWindow(&owner);
    FAIL() << "a second component on the form was made";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kOnePerForm);
  }
  EXPECT_EQ(AnimatedForms->Count(), 1);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(ProcOf(Application->Handle()), hooked);
  delete first;
  EXPECT_EQ(AnimatedForms->Count(), 0);
  EXPECT_EQ(ProcOf(Application->Handle()), AppProc);
  auto* again = new TAnimateWindow(&owner);
  EXPECT_EQ(AnimatedForms->IndexOf(&owner), 0);
  delete again;
}

TEST_F(AnimateWindow, TheFormIsHookedWhileTheHookWindowsWindowExistsAndUnhookedAfter) {
  std::vector<UINT> seen;
  TForm form(nullptr);
  const HWND first = form.Handle();
  const WNDPROC own = ProcOf(first);
  auto* animate = new TAnimateWindow(&form);
  EXPECT_EQ(ProcOf(first), own) << "no hook before the hook window is the form's child";
  animate->SetParentComponent(&form);
  EXPECT_NE(ProcOf(first), own);
  // A window created again is hooked again: a minimize command to this form, which is not the
  // main form, goes on to it and is posted on to the application window.
  form.RecreateWnd();
  const HWND second = form.Handle();
  form.WindowProc = [&](TMessage& m) { seen.push_back(m.Msg); };
  const HWND app = Application->Handle();
  SendMessage(second, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(seen, std::vector<UINT>{WM_SYSCOMMAND});
  QApplication::processEvents();
  EXPECT_EQ(IsIconic(app), TRUE);
  // With no main form to zoom towards, the restore is the platform's own.
  SendMessage(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(IsIconic(app), FALSE);
  delete animate;
  SendMessage(second, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  QApplication::processEvents();
  EXPECT_EQ(IsIconic(app), FALSE) << "the hook is off";
  EXPECT_EQ(seen, (std::vector<UINT>{WM_SYSCOMMAND, WM_SYSCOMMAND}));
}

TEST_F(AnimateWindow, InDesignModeOnlyTheRegistrationApplies) {
  TForm form(nullptr);
  form.ComponentState |= csDesigning;
  const HWND wnd = form.Handle();
  const WNDPROC own = ProcOf(wnd);
  auto* animate = new TAnimateWindow(&form);
  animate->SetParentComponent(&form);
  EXPECT_EQ(ProcOf(wnd), own);
  EXPECT_EQ(ProcOf(Application->Handle()), AppProc);
  EXPECT_EQ(form.ControlCount(), 0);
  EXPECT_THROW(new TAnimateWindow(&form), Exception);
  delete animate;
}

TEST_F(AnimateWindow, AnOwnerThatIsNoFormFailsWhenTheHookWindowIsCreated) {
  TForm host(nullptr);
  host.Show();
  TComponent owner(nullptr);
  auto* animate = new TAnimateWindow(&owner);
  EXPECT_THROW(animate->SetParentComponent(&host), EInvalidCast);
  delete animate;
}

TEST_F(AnimateWindow, TheMainWindowCarriesOneWithoutHandlers) {
  SetSystemCodePage(CP_UTF8);
  QTemporaryDir dir;
  Application->SetExeName(dir.filePath("typewriter").toStdString());
  Application->SetParams({});
  Application->CreateForm(Form1);
  ASSERT_NE(Form1->AnimateWindow1, nullptr);
  EXPECT_EQ(Form1->AnimateWindow1->Name, "AnimateWindow1");
  EXPECT_FALSE(Form1->AnimateWindow1->OnMinimize);
  EXPECT_FALSE(Form1->AnimateWindow1->OnRestore);
  EXPECT_EQ(AnimatedForms->IndexOf(Form1), 0);
  EXPECT_NE(ProcOf(Application->Handle()), AppProc);
  Form1->Show();
  QApplication::processEvents();
  DesktopMinimize(Form1);
  EXPECT_EQ(IsIconic(Application->Handle()), TRUE);
  DesktopRestore(Form1);
  EXPECT_EQ(IsIconic(Application->Handle()), FALSE);
  EXPECT_TRUE(Form1->TopWindow()->isVisible());
  delete Form1;
}

}  // namespace
