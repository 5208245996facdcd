#pragma once
// Platform-internal: the pop-up menu of an entry's sub-entries.
#include <QMenu>

class TPopupMenuWidget : public QMenu {
 public:
  TPopupMenuWidget();

 protected:
  void initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const override;
};
