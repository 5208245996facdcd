#include "controls/ControlAccessible.h"

#include <QAccessibleWidget>

namespace {
class TStatusAccessible : public QAccessibleWidget {
 public:
  explicit TStatusAccessible(TStatusPanel* Panel) : QAccessibleWidget(Panel, QAccessible::StatusBar) {}
  QString text(QAccessible::Text Type) const override {
    if (Type == QAccessible::Name && widget()->accessibleName().isEmpty()) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(Type);
  }
};

// A plain window that holds controls (a form's client area, a panel): its child windows, without
// those that are hidden (a control whose Visible is off is no part of the window the user sees).
class TClientAccessible : public QAccessibleWidget {
 public:
  explicit TClientAccessible(QWidget* Client) : QAccessibleWidget(Client, QAccessible::Client) {}
  int childCount() const override { return static_cast<int>(Shown().size()); }
  QAccessibleInterface* child(int Index) const override {
    const QList<QWidget*> shown = Shown();
    return Index >= 0 && Index < shown.size() ? QAccessible::queryAccessibleInterface(shown[Index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    return Child ? static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(Child->object()))) : -1;
  }

 private:
  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QObject* o : widget()->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden()) shown.append(w);
    return shown;
  }
};

QAccessibleInterface* ControlFactory(const QString&, QObject* Object) {
  if (auto* panel = dynamic_cast<TStatusPanel*>(Object)) return new TStatusAccessible(panel);
  // Only a plain widget: every other kind keeps the view Qt gives it.
  auto* w = qobject_cast<QWidget*>(Object);
  if (w && w->metaObject() == &QWidget::staticMetaObject && !w->isWindow()) return new TClientAccessible(w);
  return nullptr;
}
}  // namespace

void InstallControlAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(ControlFactory);
    return true;
  }();
  (void)installed;
}
