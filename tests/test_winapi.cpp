// The window functions of the platform: window procedures and their replacement, sent and
// posted messages, the windows of child controls, and the application window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "TestApplication.h"
#include "controls/Forms.h"
#include "controls/WinApi.h"

namespace {

// Shared by both logging classes and cleared in SetUp, so each test sees only the creations and
// destructions it caused, in the order they were dispatched.
std::vector<std::string> Log;

// A windowed control that writes down the creation and destruction of its window.
class TLoggingControl : public TWinControl {
 public:
  TLoggingControl(TComponent* AOwner, std::string Name) : TWinControl(AOwner), FName(std::move(Name)) {}
  // Destroying the handle here, while the object is still a TLoggingControl, lets WM_DESTROY reach
  // the overriding Dispatch and be logged.
  ~TLoggingControl() override { DestroyHandle(); }

 protected:
  // Logs before passing the message on, so a control's entry comes before anything the base class
  // does with the message.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_CREATE) Log.push_back(FName + " created");
    if (Message.Msg == WM_DESTROY) Log.push_back(FName + " destroyed");
    TWinControl::Dispatch(Message);
  }

 private:
  std::string FName;
};

class TLoggingForm : public TForm {
 public:
  using TForm::TForm;
  // Same reason as TLoggingControl's destructor: the form's WM_DESTROY must reach this Dispatch.
  ~TLoggingForm() override { DestroyHandle(); }

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_CREATE) Log.push_back("form created");
    if (Message.Msg == WM_DESTROY) Log.push_back("form destroyed");
    TForm::Dispatch(Message);
  }
};

struct WinApi : ::testing::Test {
  void SetUp() override {
    InitializeTestApplication();
    Log.clear();
  }
  // Several tests minimize the application window, and Application is shared by all of them.
  void TearDown() override {
    // Every test leaves the application as it found it.
    ShowWindow(Application->Handle(), SW_RESTORE);
  }
};

TEST_F(WinApi, ChildWindowsAreCreatedWithTheFormsAndDestroyedBeforeIt) {
  auto* form = new TLoggingForm(nullptr);
  auto* child = new TLoggingControl(form, "child");
  child->SetParent(form);
  // Creating controls and setting the parent makes no window; the first Show creates the form's
  // window and then its child windows.
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_TRUE(Log.empty());
  form->Show();
  EXPECT_EQ(Log, (std::vector<std::string>{"form created", "child created"}));
  // A control placed on a form whose window exists gets its window at once.
  auto* late = new TLoggingControl(form, "late");
  late->SetParent(form);
  EXPECT_EQ(Log.back(), "late created");
  Log.clear();
  form->RecreateWnd();
  // RecreateWnd tears down the children before the form, then rebuilds in the reverse order,
  // keeping the children in the order they were parented.
  EXPECT_EQ(Log, (std::vector<std::string>{"child destroyed", "late destroyed", "form destroyed", "form created",
                                           "child created", "late created"}));
  Log.clear();
  delete form;
  EXPECT_EQ(Log, (std::vector<std::string>{"child destroyed", "late destroyed", "form destroyed"}));
}

TEST_F(WinApi, AReplacedProcedureSeesTheMessagesAndPassesThemOn) {
  std::vector<UINT> hooked, reached;
  TForm form(nullptr);
  const HWND wnd = form.Handle();
  form.WindowProc = [&](TMessage& m) { reached.push_back(m.Msg); };
  // Keeps the current window procedure so the hook can chain to it and the test can put it back
  // afterwards.
  const auto old = reinterpret_cast<WNDPROC>(GetWindowLong(wnd, GWL_WNDPROC));
  ASSERT_NE(old, nullptr);
  WNDPROC hook = MakeObjectInstance([&](TMessage& m) {
    hooked.push_back(m.Msg);
    // The hook adds one to the chained result, so the 1 expected from SendMessage shows that the
    // hook ran and the form's procedure left 0.
    m.Result = CallWindowProc(old, wnd, m.Msg, m.WParam, m.LParam) + 1;
  });
  // SetWindowLong returns the previous procedure, which must be the one read above.
  EXPECT_EQ(SetWindowLong(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hook)), reinterpret_cast<LONG_PTR>(old));
  EXPECT_EQ(SendMessage(wnd, WM_USER, 0, 0), 1);
  // Perform goes to the control's own procedure and passes the window's by.
  form.Perform(WM_USER + 1);
  // Only WM_USER went through the window procedure; WM_USER + 1 reached WindowProc without passing
  // the hook.
  EXPECT_EQ(hooked, std::vector<UINT>{WM_USER});
  EXPECT_EQ(reached, (std::vector<UINT>{WM_USER, WM_USER + 1}));
  // The original is restored before the hook's instance is freed, so the window never points at a
  // released procedure.
  SetWindowLong(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  FreeObjectInstance(hook);
  EXPECT_EQ(GetWindowLong(wnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(old));
}

TEST_F(WinApi, PostedMessagesArriveLaterAndNotAtAWindowThatHasGone) {
  auto* form = new TForm(nullptr);
  std::vector<WPARAM> seen;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_USER) seen.push_back(m.WParam);
  };
  const HWND wnd = form->Handle();
  EXPECT_EQ(PostMessage(wnd, WM_USER, 1, 0), TRUE);
  EXPECT_EQ(PostMessage(wnd, WM_USER, 2, 0), TRUE);
  // Posting only queues; nothing is delivered until the Qt event loop runs, and it then delivers
  // in posting order, 1 then 2.
  EXPECT_TRUE(seen.empty());
  QApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
  PostMessage(wnd, WM_USER, 3, 0);
  delete form;
  QApplication::processEvents();
  // Message 3 was queued before the form was deleted and is dropped rather than delivered.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(IsWindow(wnd), FALSE);
  EXPECT_EQ(PostMessage(wnd, WM_USER, 4, 0), FALSE);
}

TEST_F(WinApi, TheApplicationWindowMinimizesTheFormsAndRestoresThemAsTheyWere) {
  TForm* main = nullptr;
  TForm* tool = nullptr;
  TForm* hidden = nullptr;
  // CreateForm fills in the pointer; the first form created becomes MainForm, as checked below.
  Application->CreateForm(main);
  Application->CreateForm(tool);
  Application->CreateForm(hidden);
  ASSERT_EQ(Application->MainForm(), main);
  main->Show();
  tool->Show();
  const HWND app = Application->Handle();
  EXPECT_EQ(IsIconic(app), FALSE);
  // Minimizing the application iconifies the main form's top window and hides every other form's,
  // including one never shown.
  SendMessage(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(IsIconic(app), TRUE);
  EXPECT_TRUE(main->TopWindow()->isMinimized());
  EXPECT_FALSE(tool->TopWindow()->isVisible());
  EXPECT_FALSE(hidden->TopWindow()->isVisible());
  // The forms are still shown as far as the program is concerned.
  EXPECT_TRUE(tool->Visible());
  SendMessage(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(IsIconic(app), FALSE);
  EXPECT_FALSE(main->TopWindow()->isMinimized());
  EXPECT_TRUE(tool->TopWindow()->isVisible());
  // Restoring brings back only the forms that were visible before minimizing.
  EXPECT_FALSE(hidden->TopWindow()->isVisible());
  delete hidden;
  delete tool;
  delete main;
  // Deleting the main form clears MainForm.
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(WinApi, MinimizingTheMainFormMinimizesTheApplicationAnotherFormAlone) {
  TForm* main = nullptr;
  TForm* other = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(other);
  main->Show();
  other->Show();
  // A form other than the main one is minimized on its own; the application stays restored.
  SendMessage(other->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(other->TopWindow()->isMinimized());
  EXPECT_EQ(IsIconic(Application->Handle()), FALSE);
  SendMessage(other->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(other->TopWindow()->isMinimized());
  // Minimizing the main form minimizes the whole application, hiding the other form.
  SendMessage(main->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(IsIconic(Application->Handle()), TRUE);
  EXPECT_FALSE(other->TopWindow()->isVisible());
  delete other;
  delete main;
}

TEST_F(WinApi, PositionPlacementAndStateOfTheApplicationWindow) {
  const HWND app = Application->Handle();
  // A height of 0 gives a rect whose bottom equals its top: 10 + 300 = 310 on the right, 20 at the
  // bottom.
  SetWindowPos(app, nullptr, 10, 20, 300, 0, SWP_NOZORDER);
  TRect r;
  ASSERT_EQ(GetWindowRect(app, &r), TRUE);
  EXPECT_EQ(r, Rect(10, 20, 310, 20));
  WINDOWPLACEMENT p{};
  EXPECT_EQ(GetWindowPlacement(app, &p), FALSE) << "a record without its length is refused";
  p.length = sizeof p;
  ASSERT_EQ(GetWindowPlacement(app, &p), TRUE);
  // 44 bytes: length, flags and showCmd (12), two points (16) and a rect (16).
  EXPECT_EQ(p.length, 44u);
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWNORMAL));
  EXPECT_EQ(p.rcNormalPosition, r);
  p.rcNormalPosition = Rect(5, 6, 105, 6);
  SetWindowPlacement(app, &p);
  GetWindowRect(app, &r);
  EXPECT_EQ(r, Rect(5, 6, 105, 6));
  // Puts the shared application window back at the origin with no size for later tests.
  SetWindowPos(app, nullptr, 0, 0, 0, 0, SWP_NOZORDER);
  EXPECT_EQ(IsWindowEnabled(app), TRUE);
  EnableWindow(app, FALSE);
  EXPECT_EQ(IsWindowEnabled(app), FALSE);
  EnableWindow(app, TRUE);
  EXPECT_EQ(IsWindowEnabled(app), TRUE);
  // A null handle gives 0 from both calls.
  EXPECT_EQ(GetWindowLong(nullptr, GWL_WNDPROC), 0);
  EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
}

}  // namespace
