#include "controls/StatusBar.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <algorithm>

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

void TStatusBar::SetProgress(Integer Percent) {
  Percent = std::clamp<Integer>(Percent, -1, 100);
  if (Percent == FProgress) return;
  FProgress = Percent;
  auto* label = static_cast<QLabel*>(Window());
  if (!label) return;
  if (!FProgressBar && Percent >= 0) {
    // Made when first needed: most status bars never show one.
    auto* layout = new QHBoxLayout(label);
    layout->setContentsMargins(0, 1, 1, 1);
    layout->addStretch(1);
    FProgressBar = new QProgressBar(label);
    FProgressBar->setRange(0, 100);
    FProgressBar->setTextVisible(false);
    FProgressBar->setMaximumWidth(160);
    layout->addWidget(FProgressBar);
  }
  if (!FProgressBar) return;
  FProgressBar->setVisible(Percent >= 0);
  if (Percent >= 0) FProgressBar->setValue(Percent);
}

void TStatusBar::UpdateText() {
  if (auto* label = static_cast<QLabel*>(Window())) label->setText(FSimplePanel ? ToQString(FSimpleText) : QString());
}
