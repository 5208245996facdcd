/*
 * A status bar whose window is a single sunken QLabel holding the simple panel's text. A progress
 * bar and a side label are made only when first needed. They go into a horizontal layout laid on
 * the label itself, behind a stretch, so they sit at the right end over the text.
 */
#include "controls/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "controls/ControlAccessible.h"
#include "graphics/QtBridge.h"

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
  FAlign = alBottom;
  // The bar docks at the bottom, 17 pixels high.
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
  // Values are kept within -1 to 100. For example, 150 becomes 100 and -5 becomes -1, which hides
  // the bar.
  Percent = std::clamp<Integer>(Percent, -1, 100);
  // A repeated value changes nothing and makes no widget.
  if (Percent == FProgress) return;
  FProgress = Percent;
  if (!FProgressBar && Percent >= 0) {
    // Made when first needed: most status bars never show one.
    QHBoxLayout* row = RightRow();
    if (!row) return;
    FProgressBar = new QProgressBar(Window());
    FProgressBar->setRange(0, 100);
    FProgressBar->setTextVisible(false);
    FProgressBar->setMaximumWidth(160);
    // Index 1 is just after the stretch at index 0, so the progress bar stays to the left of a
    // side label that was added earlier at the end. The row then reads stretch, progress bar, side
    // label.
    row->insertWidget(1, FProgressBar);
  }
  if (!FProgressBar) return;
  FProgressBar->setVisible(Percent >= 0);
  if (Percent >= 0) FProgressBar->setValue(Percent);
}

void TStatusBar::SetSideText(const String& Value) {
  if (Value == FSideText) return;
  FSideText = Value;
  // An empty text never creates the label. Emptying a shown text hides the label rather than
  // deleting it.
  if (!FSideLabel && !Value.empty()) {
    QHBoxLayout* row = RightRow();
    if (!row) return;
    FSideLabel = new QLabel(Window());
    FSideLabel->setTextFormat(Qt::PlainText);
    FSideLabel->setContentsMargins(6, 0, 4, 0);
    row->addWidget(FSideLabel);
  }
  if (FSideLabel) {
    FSideLabel->setText(ToQString(Value));
    FSideLabel->setVisible(!Value.empty());
  }
}

QHBoxLayout* TStatusBar::RightRow() {
  auto* label = static_cast<QLabel*>(Window());
  if (!label) return nullptr;
  if (!FRightRow) {
    // The layout is installed on the label, so the label lays out its own children. The leading
    // stretch pushes them to the right.
    FRightRow = new QHBoxLayout(label);
    FRightRow->setContentsMargins(0, 1, 1, 1);
    FRightRow->setSpacing(0);
    FRightRow->addStretch(1);
  }
  return FRightRow;
}

void TStatusBar::UpdateText() {
  // The label shows SimpleText only while SimplePanel is set, and is empty otherwise.
  if (auto* label = static_cast<QLabel*>(Window())) label->setText(FSimplePanel ? ToQString(FSimpleText) : QString());
}
