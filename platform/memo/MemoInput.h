#pragma once
// Text that comes into the memo: the text of the key being handled, which WM_CHAR types, and
// what an input method composes and commits, with the answers to its questions about the
// text around the caret. Platform-internal.
#include <QString>
#include <QVariant>
#include <optional>

#include "memo/MemoPane.h"

class QInputMethodEvent;

class TMemoInput {
 public:
  explicit TMemoInput(TMemoPane& Pane) : FPane(Pane) {}

  // The text of the key being handled.
  QString PendingText;

  // WM_CHAR: types the key's text, or for a Plain key the character Key the handlers made of
  // Original (0: nothing).
  void Char(char Key, char Original, bool Plain);
  // Whether the key's text is a plain character, which the handlers may change.
  bool PlainKey() const { return PendingText.size() == 1 && PendingText[0].unicode() < 0x80; }
  void MethodEvent(const QInputMethodEvent& Event);
  // The answer to an input method's question, or nothing where the window's own answer holds.
  std::optional<QVariant> Query(Qt::InputMethodQuery Query, bool Enabled) const;
  // Whether the memo takes input changed (read-only, enabled): the input method, which asked
  // when the window got the focus, is told at once, or it stays off for the window.
  void AcceptanceChanged() const;

 private:
  TMemoPane& FPane;
  // Where the selection a composition took away began, byte for byte: its commit lands there,
  // as typing over the selection would, even when a stray lead byte before it now reads as one
  // character with what follows and the caret stands before that byte. -1: none.
  Integer FCommitAt = -1;
};
