/*
 * Implements the device context in two modes: a borrowed painter used for every operation, or a
 * Begin/End pair that opens a painter per operation and reports the touched rectangle afterwards.
 * Before drawing, the attached glyph batch is flushed or covered, so later drawing lands over it.
 */
#include "graphics/DeviceContext.h"

#include <QFont>

#include "graphics/GlyphBatch.h"

TDeviceContext::TDeviceContext(QPainter* Painter) : FPainter(Painter) {}

TDeviceContext::TDeviceContext(std::function<QPainter*()> Begin, std::function<void(const QRect&)> End)
    : FBegin(std::move(Begin)), FEnd(std::move(End)) {}

TDeviceContext::~TDeviceContext() = default;

const QFont& TDeviceContext::SelectedFont() const {
  // A context with no font selected yet reports a default-constructed QFont.
  static const QFont none;
  return FFont ? *FFont : none;
}

void TDeviceContext::SelectFont(const QFont& Font) {
  if (FFont)
    *FFont = Font;
  else
    FFont = std::make_unique<QFont>(Font);
}

QPainter* TDeviceContext::BeginRead() { return FPainter ? FPainter : (FBegin ? FBegin() : nullptr); }

QPainter* TDeviceContext::BeginDraw() {
  QPainter* p = BeginRead();
  if (p && FBatch) FBatch->Flush(*p);
  return p;
}

QPainter* TDeviceContext::BeginText(const QRect& Covered) {
  QPainter* p = BeginRead();
  if (p && FBatch) FBatch->Cover(*p, Covered);
  return p;
}

void TDeviceContext::EndDraw(const QRect& Touched) {
  // A borrowed painter needs no ending; End runs only in the per-operation mode.
  if (!FPainter && FEnd) FEnd(Touched);
}
