#pragma once
// A device context (HDC): a surface being drawn on, and the font selected into it.
#include <functional>
#include <memory>

class QPainter;
class QFont;
class QRect;

// During a window paint it stands for the paint; outside a paint, a control hands out one that
// draws onto its window. Platform-internal members.
class TDeviceContext {
 public:
  // Draws through Painter, which stays owned by the caller.
  explicit TDeviceContext(QPainter* Painter);
  // Opens a painter per drawing operation: Begin gives it, End gets what was touched.
  TDeviceContext(std::function<QPainter*()> Begin, std::function<void(const QRect&)> End);
  ~TDeviceContext();

  // The font selected into the context (the last canvas font that drew here).
  const QFont& SelectedFont() const;
  void SelectFont(const QFont& Font);

  QPainter* BeginDraw();
  void EndDraw(const QRect& Touched);

 private:
  QPainter* FPainter = nullptr;
  std::function<QPainter*()> FBegin;
  std::function<void(const QRect&)> FEnd;
  std::unique_ptr<QFont> FFont;
};
using HDC = TDeviceContext*;
