#pragma once
// Platform-internal: menu shortcuts and key preview. The form sees every key press meant for its
// window before the focused control does.
#include <QObject>
#include <QPointer>
#include <QWidget>

class TForm;

class TFormKeyFilter : public QObject {
 public:
  explicit TFormKeyFilter(TForm* Form) : FForm(Form) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TForm* FForm;
  const QEvent* FLastEvent = nullptr;
  QPointer<QWidget> FLastReceiver;
};
