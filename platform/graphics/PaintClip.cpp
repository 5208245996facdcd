/*
 * Reports a device context's clip bounds as a TRect, borrowing its painter just for the query.
 */
#include "graphics/PaintClip.h"

#include <QPainter>
#include <climits>

TRect PaintClipRect(HDC DC) {
  QPainter* p = DC ? DC->BeginRead() : nullptr;
  if (!p) return TRect{};
  // Half-range limits keep Right minus Left within INT_MAX, so width arithmetic cannot overflow.
  TRect r{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
  if (p->hasClipping()) {
    const QRect c = p->clipBoundingRect().toAlignedRect();
    r = TRect{c.left(), c.top(), c.left() + c.width(), c.top() + c.height()};
  }
  DC->EndDraw(QRect());
  return r;
}
