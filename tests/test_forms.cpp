// Forms and the application object: sizes, closing, the error box, message boxes, display check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QWidget>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ModalAnswer.h"
#include "TestApplication.h"
#include "controls/Forms.h"
#include "controls/Menus.h"
#include "controls/StatusBar.h"

namespace {

// Shared setup for the Forms tests. The title is set so the error box's caption can be compared,
// and ModalAnswer is reset so each test starts with no queued answers and no seen dialogs.
struct Fixture : ::testing::Test {
  void SetUp() override {
    InitializeTestApplication();
    Application->SetTitle("Morva TypeWriter");
    ModalAnswer::Reset();
  }
  // A non-zero Pending count means an answer queued for a dialog was never taken, so a dialog the
  // test expected never opened.
  void TearDown() override { EXPECT_EQ(ModalAnswer::Pending(), 0); }
};

using Forms = Fixture;

TEST_F(Forms, ClientAreaIsBelowTheMenuBarAndAlignedChildrenFillIt) {
  TForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  auto* item = new TMenuItem(&form);
  item->SetCaption("File");
  menu->Items()->Add(item);
  form.SetMenu(menu);
  auto* bar = new TStatusBar(&form);
  bar->SetParent(&form);
  form.SetBounds(0, 0, 400, 300);
  form.Show();
  // Lets Qt lay out the shown window and its menu bar before any size is read.
  QApplication::processEvents();
  EXPECT_EQ(form.Width(), 400);
  EXPECT_EQ(form.Height(), 300);
  const int menuHeight = menu->MenuBar()->height();
  EXPECT_GT(menuHeight, 0);
  // SetBounds gives the outer size, frame included, while ClientHeight below leaves out the menu
  // bar.
  EXPECT_EQ(form.TopWindow()->frameGeometry().height(), 300);  // frame included
  EXPECT_EQ(form.ClientHeight(), form.TopWindow()->height() - menuHeight);
  // The status bar lies at the bottom of the client area: its top is 17 pixels above the client
  // area's bottom edge.
  EXPECT_EQ(bar->Top(), form.ClientHeight() - 17);
  EXPECT_EQ(bar->Width(), form.ClientWidth());
  // A resize by the window system shows in the form's size and in the layout.
  form.TopWindow()->resize(500, 350);
  QApplication::processEvents();
  EXPECT_EQ(form.Width(), form.TopWindow()->frameGeometry().width());
  EXPECT_EQ(form.Height(), form.TopWindow()->frameGeometry().height());
  // The widget is now 350 high, so the client area is 350 minus the menu bar, and the bar's top is
  // 17 above that.
  EXPECT_EQ(bar->Top(), 350 - menuHeight - 17);
}

TEST_F(Forms, CloseRunsTheQueryThenOnCloseAndHides) {
  TForm form(nullptr);
  std::vector<std::string> log;
  bool allow = false;
  form.OnCloseQuery = [&](TObject*, bool& can) {
    log.push_back("query");
    can = allow;
  };
  // OnClose receives caHide as its default action, and the window is then hidden.
  form.OnClose = [&](TObject*, TCloseAction& action) {
    log.push_back("close");
    EXPECT_EQ(action, caHide);
  };
  form.Show();
  // Close asks OnCloseQuery first; with allow false the query refuses, OnClose is not run and the
  // window stays visible.
  form.Close();
  EXPECT_TRUE(form.TopWindow()->isVisible());
  allow = true;
  // Closing the Qt window itself goes through the same query, so the log holds the query twice but
  // OnClose only once, after the allowed query.
  form.TopWindow()->close();  // the title bar's close button
  EXPECT_FALSE(form.TopWindow()->isVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"query", "query", "close"}));
}

TEST_F(Forms, AnExceptionFromAHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
  // A bare component owns the menu, so no form is involved, and the box must come from the
  // application's handling of the exception thrown inside the triggered action.
  TComponent owner(nullptr);
  auto* menu = new TMainMenu(&owner);
  auto* item = new TMenuItem(&owner);
  item->SetCaption("Boom");
  item->OnClick = [](TObject*) { throw EFOpenError("Cannot open file \"/x/y.txt\""); };
  menu->Items()->Add(item);
  // The answer is queued before the trigger because the error box is modal and must be answered
  // before trigger returns.
  ModalAnswer::Press(QMessageBox::Ok);
  item->Action()->trigger();
  ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
  const SeenModal& box = ModalAnswer::Seen()[0];
  EXPECT_EQ(box.Title, QString("Morva TypeWriter"));
  // The box adds a full stop: the thrown text ends with a quote, the shown text with a period.
  EXPECT_EQ(box.Text, QString("Cannot open file \"/x/y.txt\"."));
  EXPECT_EQ(box.Icon, QMessageBox::Critical);
}

TEST_F(Forms, MessageBoxButtonsIconsAndAnswers) {
  struct Case {
    // In each case, press is the scripted button, answer the expected MessageBox return, buttons
    // the expected button count and first the expected default.
    UINT flags;
    QMessageBox::StandardButton press;
    int answer;
    int buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton first;
  } cases[] = {
      {MB_OKCANCEL | MB_ICONQUESTION, QMessageBox::Ok, IDOK, 2, QMessageBox::Question, QMessageBox::Ok},
      {MB_OKCANCEL | MB_ICONQUESTION, QMessageBox::Cancel, IDCANCEL, 2, QMessageBox::Question, QMessageBox::Ok},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, 2, QMessageBox::Question, QMessageBox::Yes},
      {MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::Yes, IDYES, 3, QMessageBox::Warning, QMessageBox::Yes},
      {MB_OK | MB_ICONSTOP, QMessageBox::Ok, IDOK, 1, QMessageBox::Critical, QMessageBox::Ok},
  };
  for (const Case& c : cases) {
    // Reset on every pass so that Seen holds only this call's box.
    ModalAnswer::Reset();
    ModalAnswer::Press(c.press);
    EXPECT_EQ(Application->MessageBox("text", "caption", c.flags), c.answer);
    ASSERT_EQ(ModalAnswer::Seen().size(), 1u);
    const SeenModal& m = ModalAnswer::Seen()[0];
    EXPECT_EQ(m.Buttons.size(), c.buttons);
    EXPECT_EQ(m.Icon, c.icon);
    EXPECT_EQ(m.Title, QString("caption"));
    EXPECT_EQ(m.Default, c.first) << "the first button is the default";
  }
  // Esc answers Cancel.
  ModalAnswer::Reset();
  // Cancel stands for Esc rather than a button press; with MB_OKCANCEL it must still give
  // IDCANCEL.
  ModalAnswer::Cancel();
  EXPECT_EQ(Application->MessageBox("text", "caption", MB_OKCANCEL), IDCANCEL);
  // The standard buttons speak Japanese.
  ModalAnswer::Reset();
  ModalAnswer::Press(QMessageBox::Cancel);
  Application->MessageBox("text", "caption", MB_OKCANCEL);
  EXPECT_TRUE(ModalAnswer::Seen()[0].Buttons.contains(QString::fromUtf8("キャンセル")));
}

TEST_F(Forms, TheExecutablesPathIsTheRunningProgramsUnlessATestSetsIt) {
  // An empty name makes ExeName fall back to the running program. The paths are compared
  // canonically because /proc/self/exe is a symlink.
  Application->SetExeName("");
  EXPECT_EQ(QFileInfo(QString::fromStdString(Application->ExeName())).canonicalFilePath(),
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
  EXPECT_EQ(ParamStr(0), Application->ExeName());
  Application->SetExeName("/opt/tw/typewriter");
  EXPECT_EQ(ParamStr(0), "/opt/tw/typewriter");
  // Set back to empty so later tests see the real path again.
  Application->SetExeName("");
}

TEST(Display, WithoutADisplayTheProgramSaysSoInsteadOfAborting) {
  // Saves one environment variable when built and restores or unsets it when destroyed, so the
  // environment is put back even when an ASSERT returns early.
  struct Env {
    const char* name;
    std::string saved;
    bool had;
    explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
      if (had) saved = std::getenv(n);
    }
    ~Env() {
      if (had) setenv(name, saved.c_str(), 1);
      else unsetenv(name);
    }
  } qpa("QT_QPA_PLATFORM"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  String why;
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // With none of the three variables set there is no display, and the reason must name xvfb-run.
  EXPECT_FALSE(TApplication::DisplayAvailable(why));
  EXPECT_NE(why.find("xvfb-run"), std::string::npos);
  setenv("DISPLAY", ":987", 1);  // no such server here
  EXPECT_FALSE(TApplication::DisplayAvailable(why));
  // A server that listens only on the abstract socket (no file under /tmp/.X11-unix, as in a
  // container sharing the host's network) is reachable all the same.
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X986";
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr),
                 static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())), 0);
  ASSERT_EQ(listen(server, 1), 0);
  // Display 986 matches the X986 name bound above; the ".0" screen suffix must not stop the
  // lookup.
  setenv("DISPLAY", ":986.0", 1);
  EXPECT_TRUE(TApplication::DisplayAvailable(why)) << why;
  close(server);
  // With the offscreen platform a display counts as available even though the socket is closed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EXPECT_TRUE(TApplication::DisplayAvailable(why));
}

}  // namespace
