/*
 * Wraps a Qt push button: the caption sets its text, and a press fires OnClick.
 */
#include "controls/Buttons.h"

#include <QPushButton>

#include "controls/EventGuard.h"
#include "graphics/QtBridge.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 75;
  FHeight = 25;
  auto* button = new QPushButton();
  // A press reaches OnClick through the virtual Click, so an override of Click sees real presses
  // too.
  QObject::connect(button, &QPushButton::clicked, [this] { Guarded([this] { Click(); }); });
  AttachWindow(button);
}

void TButton::SetCaption(const String& Value) {
  FCaption = Value;
  static_cast<QPushButton*>(Window())->setText(ToQString(Value));
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}
