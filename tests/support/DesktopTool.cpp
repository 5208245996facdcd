/*
 * Runs a tool and returns its trimmed UTF-8 standard output.
 */
#include "DesktopTool.h"

#include <QProcess>

#include "Waiting.h"

QString ToolOutput(const QString& Program, const QStringList& Args) {
  QProcess tool;
  tool.start(Program, Args);
  if (!WaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30)) {
    // A tool still running is killed and reaped.
    tool.kill();
    tool.waitForFinished();
    return {};
  }
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}
