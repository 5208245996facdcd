// The real program's window as the desktop sees it, on a real X server (with_openbox.sh): its
// X class is the one its desktop entry names, so a dock groups the window with the entry, and
// Shift+F10 opens the memo's context menu at the caret, where the Menu key opens it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DesktopTool.h"
#include "Waiting.h"

#if !defined(TYPEWRITER_EXE) || !defined(DESKTOP_ENTRY)
#error "TYPEWRITER_EXE names the program under test, DESKTOP_ENTRY its built desktop entry"
#endif

namespace {

class Window : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QProcess program;
  QString window;

  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server (with_openbox.sh)";
    // A copy of its own, so that memo.ini goes beside it in the scratch folder.
    ASSERT_TRUE(QFile::copy(TYPEWRITER_EXE, dir.filePath("typewriter")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_STATE_HOME", dir.filePath("state"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(dir.filePath("typewriter"), {});
    ASSERT_TRUE(program.waitForStarted());
    WaitFor([&] { return !(window = Windows({"--name", "Untitled.txt"}).value(0)).isEmpty(); }, 60);
    ASSERT_FALSE(window.isEmpty()) << "the window did not come up";
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  }

  // The program's visible windows, those that match when given, by xdotool's search.
  QStringList Windows(const QStringList& Match = {}) {
    return ToolOutput("xdotool", QStringList{"search", "--onlyvisible", "--pid", QString::number(program.processId())} + Match)
        .split('\n', Qt::SkipEmptyParts);
  }
  // The program's open pop-up menu (its one visible window besides the main window), or empty.
  QString PopupMenu() {
    for (const QString& w : Windows())
      if (w != window) return w;
    return {};
  }
  // Where a window is on the screen.
  QPoint Position(const QString& Id) {
    const QRegularExpressionMatch m =
        QRegularExpression("Position: (-?\\d+),(-?\\d+)").match(ToolOutput("xdotool", {"getwindowgeometry", Id}));
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
  }
  // The menu a key opens, where it opened, and closed again.
  QPoint MenuOpenedBy(const QString& Key) {
    ToolOutput("xdotool", {"windowactivate", "--sync", window});
    ToolOutput("xdotool", {"key", Key});
    QString popup;
    if (!WaitFor([&] { return !(popup = PopupMenu()).isEmpty(); }, 60)) return QPoint(-1, -1);
    const QPoint at = Position(popup);
    ToolOutput("xdotool", {"key", "Escape"});
    WaitFor([&] { return PopupMenu().isEmpty(); }, 60);
    return at;
  }
};

TEST_F(Window, ItsClassIsTheOneItsDesktopEntryNames) {
  // WM_CLASS(STRING) = "instance", "class"
  const QRegularExpressionMatch m = QRegularExpression("WM_CLASS\\(STRING\\) = \"([^\"]*)\", \"([^\"]*)\"")
                                        .match(ToolOutput("xprop", {"-id", window, "WM_CLASS"}));
  ASSERT_TRUE(m.hasMatch()) << "no WM_CLASS on the window";
  QFile entry(DESKTOP_ENTRY);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << DESKTOP_ENTRY;
  const QString startup = QRegularExpression("^StartupWMClass=(.*)$", QRegularExpression::MultilineOption)
                              .match(QString::fromUtf8(entry.readAll()))
                              .captured(1);
  EXPECT_EQ(m.captured(2), startup) << "the window's class is not the desktop entry's StartupWMClass";
  EXPECT_EQ(m.captured(1), "typewriter");
}

TEST_F(Window, ShiftF10OpensTheMemosContextMenuAtTheCaretAsTheMenuKeyDoes) {
  // The caret of the empty memo is at its top-left corner.
  const QPoint byMenuKey = MenuOpenedBy("Menu");
  ASSERT_NE(byMenuKey, QPoint(-1, -1)) << "the Menu key opened no menu";
  const QPoint byShiftF10 = MenuOpenedBy("shift+F10");
  ASSERT_NE(byShiftF10, QPoint(-1, -1)) << "Shift+F10 opened no menu";
  EXPECT_EQ(byShiftF10, byMenuKey);
  const QPoint corner = Position(window);
  EXPECT_LT((byShiftF10 - corner).manhattanLength(), 120) << "the menu is not at the caret";
}

}  // namespace
