#include "graphics/DeviceContext.h"

#include <QFont>

TDeviceContext::TDeviceContext(QPainter* Painter) : FPainter(Painter) {}

TDeviceContext::TDeviceContext(std::function<QPainter*()> Begin, std::function<void(const QRect&)> End)
    : FBegin(std::move(Begin)), FEnd(std::move(End)) {}

TDeviceContext::~TDeviceContext() = default;

const QFont& TDeviceContext::SelectedFont() const {
  static const QFont none;
  return FFont ? *FFont : none;
}

void TDeviceContext::SelectFont(const QFont& Font) {
  if (FFont)
    *FFont = Font;
  else
    FFont = std::make_unique<QFont>(Font);
}

QPainter* TDeviceContext::BeginDraw() { return FPainter ? FPainter : (FBegin ? FBegin() : nullptr); }

void TDeviceContext::EndDraw(const QRect& Touched) {
  if (!FPainter && FEnd) FEnd(Touched);
}
