/*
 * Reads the main form's memo text in two ways: through Qt's accessibility interface on its window,
 * and through the clipboard after the form's Select All item and then N4 are clicked.
 */
#include "MainWindowText.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "Unit1.h"

QString ScreenReaderText() {
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Form1->Memo1->Window());
  // With no accessible interface or no text support, a marker string comes back, so a test's
  // comparison shows it instead of crashing.
  if (!reader || !reader->textInterface()) return "(no accessible text)";
  return reader->textInterface()->text(0, reader->textInterface()->characterCount()).replace("\r\n", "\n");
}

QString CopiedText() {
  // Select All runs first, so what lands on the clipboard covers the whole text.
  Form1->SelectAll1->Click();
  Form1->N4->Click();
  return QGuiApplication::clipboard()->text();
}
