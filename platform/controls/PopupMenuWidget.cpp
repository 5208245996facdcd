/*
 * A pop-up QMenu that draws with the shared TMenuFaceStyle, which puts each action's face into its
 * style option.
 */
#include "controls/PopupMenuWidget.h"

#include "controls/MenuFaceStyle.h"

TPopupMenuWidget::TPopupMenuWidget() { setStyle(TMenuFaceStyle::Instance()); }

void TPopupMenuWidget::initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const {
  QMenu::initStyleOption(Option, Action);
  TMenuFaceStyle::ShowFace(Option, Action);
}
