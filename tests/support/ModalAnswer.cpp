/*
 * Answers modal dialogs in tests by polling: a 15 ms timer looks at the active modal widget,
 * records a description of each new one, and runs the oldest queued handler on it. When nothing is
 * queued, the modal is marked unexpected and rejected or closed. All functions share one static
 * State, which holds the queue, the record and the last modal handled. Because an answer is taken
 * only when a modal appears, answers are queued before the call that opens the dialog.
 */
#include "ModalAnswer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>

namespace {

// Last is a QPointer, so a destroyed modal reads as null and cannot block the next one from being
// noticed.
struct State {
  std::deque<ModalAnswer::Handler> Queue;
  std::vector<SeenModal> Seen;
  QPointer<QWidget> Last;
  QTimer* Timer = nullptr;
};

State& S() {
  static State s;
  return s;
}

// Only message boxes and file dialogs get their details copied. A font dialog sets only Kind, and
// any other widget is "other".
SeenModal Describe(QWidget* w) {
  SeenModal m;
  m.Title = w->windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(w)) {
    m.Kind = "message";
    m.Text = box->text();
    m.Icon = box->icon();
    for (QAbstractButton* b : box->buttons()) m.Buttons << b->text();
    if (box->defaultButton()) {
      m.DefaultButton = box->defaultButton()->text();
      m.Default = box->standardButton(box->defaultButton());
    }
  } else if (auto* fd = qobject_cast<QFileDialog*>(w)) {
    m.Kind = "file";
    // The proposed name is read from the name field, found by object name; without that child Text
    // stays empty.
    if (auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) m.Text = edit->text();
    m.Directory = fd->directory().absolutePath();
    m.Filters = fd->nameFilters();
    m.SelectedFilter = fd->selectedNameFilter();
  } else if (qobject_cast<QFontDialog*>(w)) {
    m.Kind = "font";
  } else {
    m.Kind = "other";
  }
  return m;
}

void Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // Each modal is handled once: later ticks return here while it stays open, even if its handler
  // left it open.
  if (!modal || !modal->isVisible() || modal == S().Last) return;
  S().Last = modal;
  SeenModal seen = Describe(modal);
  // An unasked modal is still recorded, then dismissed, so the code that opened it returns instead
  // of waiting for a user.
  if (S().Queue.empty()) {
    seen.Kind = "unexpected " + seen.Kind;
    S().Seen.push_back(seen);
    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    else modal->close();
    return;
  }
  S().Seen.push_back(seen);
  // The handler is removed before it runs, so anything it opens or queues sees the queue already
  // advanced.
  ModalAnswer::Handler answer = std::move(S().Queue.front());
  S().Queue.pop_front();
  answer(modal);
}

void EnsureTimer() {
  if (S().Timer) return;
  // The timer is parented to the application. Its ticks also fire inside a dialog's own modal
  // event loop, which is how answers reach a dialog while its opener is blocked.
  S().Timer = new QTimer(qApp);
  S().Timer->setInterval(15);
  QObject::connect(S().Timer, &QTimer::timeout, Poll);
  S().Timer->start();
}

}  // namespace

namespace ModalAnswer {

void Push(Handler Answer) {
  EnsureTimer();
  S().Queue.push_back(std::move(Answer));
}

// If the widget is no message box or lacks that button, a dialog is rejected instead; any other
// widget is left open.
void Press(QMessageBox::StandardButton Button) {
  Push([Button](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box && box->button(Button)) {
      box->button(Button)->click();
      return;
    }
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
}

void ChooseFile(const QString& Path) {
  Push([Path](QWidget* w) {
    auto* fd = qobject_cast<QFileDialog*>(w);
    if (!fd) {
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    // Typed into the name field, as a user does; a full path is taken as it is. Typing
    // also moves the selection off a proposed file that exists.
    fd->selectFile(Path);
    if (auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      edit->setText(Path);
    else
      fd->selectFile(Path);
    // Confirms through the accept slot called by name. If the dialog refuses the name and stays
    // open, this answer is used up anyway.
    QMetaObject::invokeMethod(fd, "accept");
  });
}

void Cancel() {
  Push([](QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    else w->close();
  });
}

std::vector<SeenModal>& Seen() { return S().Seen; }
int Pending() { return static_cast<int>(S().Queue.size()); }

// Also starts the timer, so unasked dialogs are closed even when a test queues nothing. Last is
// kept, so a modal still open from before is not handled again.
void Reset() {
  EnsureTimer();
  S().Queue.clear();
  S().Seen.clear();
}

void ExpectAllAnswered() {
  // A leftover answer means a dialog never came; an "unexpected" kind means one came unasked.
  EXPECT_EQ(Pending(), 0) << "a dialog that was expected never came";
  for (const SeenModal& m : Seen())
    EXPECT_FALSE(m.Kind.startsWith("unexpected")) << "unexpected dialog: " << m.Text.toStdString();
}

}  // namespace ModalAnswer
