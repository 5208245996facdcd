#pragma once
// Platform-internal: menu shortcuts and key preview. The form sees every key press meant for its
// window before the focused control does, and the key presses an input method took for itself
// as VK_PROCESSKEY; none while the menu bar has the keyboard.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "controls/InputMethodKeys.h"

class TForm;

class TFormKeyFilter : public QObject {
 public:
  explicit TFormKeyFilter(TForm* Form);
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TForm* FForm;
  const QEvent* FLastEvent = nullptr;
  QPointer<QWidget> FLastReceiver;
  TInputMethodKeys FInputMethodKeys;
  bool FComposing = false;  // the input method shows a composition in the window
};
