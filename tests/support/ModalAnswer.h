#pragma once
// Answers modal dialogs and message boxes the way a user would: a timer watches for the
// active modal widget and runs the next queued answer on it (presses a button, picks a file).
// Every modal seen is recorded, so a test can check its caption, text, icon and buttons.
// A modal that appears with no answer queued is recorded as unexpected and closed, so a
// test fails instead of hanging.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

struct SeenModal {
  QString Kind;         // "message", "file", "font", "other" or "unexpected"
  QString Title;        // window title
  QString Text;         // message text; for a file dialog the proposed file name
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;  // message box: button texts in order
  QString DefaultButton;
  QMessageBox::StandardButton Default = QMessageBox::NoButton;
  QString Directory;    // file dialog: the folder it shows
  QStringList Filters;  // file dialog: its name filters
  QString SelectedFilter;
};

namespace ModalAnswer {
using Handler = std::function<void(QWidget* Modal)>;

// Queues an answer for the next modal widget that appears.
void Push(Handler Answer);
// A message box: press the button of this kind.
void Press(QMessageBox::StandardButton Button);
// A file dialog: type this path into its name field and confirm.
void ChooseFile(const QString& Path);
// Any dialog: cancel it (Esc / Cancel).
void Cancel();

std::vector<SeenModal>& Seen();
int Pending();
// Clears the queue and the record.
void Reset();
// Fails the test when a queued answer found no dialog, or a dialog came that no answer was
// queued for.
void ExpectAllAnswered();
}  // namespace ModalAnswer
