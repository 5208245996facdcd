#include "controls/StatusBar.h"

#include "controls/ControlAccessible.h"
#include "graphics/QtBridge.h"

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
  FAlign = alBottom;
  FHeight = 17;
  auto* label = new TStatusPanel();
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setContentsMargins(2, 0, 2, 0);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setAutoFillBackground(true);
  AttachWindow(label);
}

void TStatusBar::SetSimplePanel(bool Value) {
  FSimplePanel = Value;
  UpdateText();
}

void TStatusBar::SetSimpleText(const String& Value) {
  FSimpleText = Value;
  UpdateText();
}

void TStatusBar::UpdateText() {
  if (auto* label = static_cast<QLabel*>(Window())) label->setText(FSimplePanel ? ToQString(FSimpleText) : QString());
}
