#include "controls/MenuFaceStyle.h"

#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <cmath>

#include "graphics/Bitmap.h"
#include "graphics/QtBridge.h"

namespace {

// The bitmap an entry shows, or a null image for a text entry (or a bitmap that is gone).
QImage FaceImage(const QAction* Action) {
  const HBITMAP handle = Action ? Action->data().value<qulonglong>() : 0;
  TBitmap* bitmap = handle ? TBitmap::FromHandle(handle) : nullptr;
  return bitmap && !bitmap->Empty() ? bitmap->Image() : QImage();
}

// The face as the option's icon: its size is the bitmap's own (at the screen's resolution
// the image has more pixels), and its pixmap the image as it is, whatever size is asked.
class TFaceIcon : public QIconEngine {
 public:
  explicit TFaceIcon(const QImage& Face) : FFace(Face) {}
  QSize Size() const { return FFace.deviceIndependentSize().toSize(); }
  QIconEngine* clone() const override { return new TFaceIcon(FFace); }
  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode, QIcon::State) override { Painter->drawImage(Rect, FFace); }
  QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return QPixmap::fromImage(FFace); }
  QSize actualSize(const QSize&, QIcon::Mode, QIcon::State) override { return Size(); }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {Size()}; }
  QString key() const override { return QStringLiteral("TFaceIcon"); }

 private:
  QImage FFace;
};

// The entry's bitmap as it is at each call.
class TActionFaceIcon : public QIconEngine {
 public:
  explicit TActionFaceIcon(const QAction* Action) : FAction(Action) {}
  QSize Size() const { return FaceImage(FAction).deviceIndependentSize().toSize(); }
  QIconEngine* clone() const override { return new TActionFaceIcon(FAction); }
  bool isNull() override { return FaceImage(FAction).isNull(); }
  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode, QIcon::State) override {
    Painter->drawImage(Rect, FaceImage(FAction));
  }
  QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return QPixmap::fromImage(FaceImage(FAction)); }
  QSize actualSize(const QSize&, QIcon::Mode, QIcon::State) override { return Size(); }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {Size()}; }
  QString key() const override { return QStringLiteral("TActionFaceIcon"); }

 private:
  QPointer<const QAction> FAction;
};

constexpr int kRightMargin = 8;

const QStyleOptionMenuItem* Face(bool Kind, const QStyleOption* Option) {
  const auto* item = Kind ? qstyleoption_cast<const QStyleOptionMenuItem*>(Option) : nullptr;
  return item && !item->icon.isNull() ? item : nullptr;
}

QSize FaceSize(const QStyleOptionMenuItem& Item) {
  const QList<QSize> sizes = Item.icon.availableSizes();
  return sizes.isEmpty() ? QSize() : sizes.first();
}

// The face's pixels, with the ratio of device pixels to its size.
QImage FacePixels(const QStyleOptionMenuItem& Item) {
  const QSize size = FaceSize(Item);
  QImage face = Item.icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
  if (size.width() > 0) face.setDevicePixelRatio(double(face.width()) / size.width());
  return face;
}

// Draws the face with its top-left corner at At, its pixels on the device's pixels: one for
// one where the face is at the screen's resolution, smoothly scaled where it is not.
void DrawFace(QPainter& Painter, const QPoint& At, const QSize& Size, const QImage& Face) {
  const QTransform device = Painter.deviceTransform();
  if (!device.isScaling()) {
    Painter.drawImage(At, Face);
    return;
  }
  const QPointF corner = device.map(QPointF(At));
  const QPoint topLeft(qRound(corner.x()), qRound(corner.y()));
  QImage shown = Face;
  if (qAbs(device.m11() - Face.devicePixelRatio()) > 1e-6)
    shown = Face.scaled((QSizeF(Size) * device.m11()).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  shown.setDevicePixelRatio(1);
  Painter.setWorldTransform(device.inverted() * Painter.worldTransform());
  Painter.drawImage(topLeft, shown);
}

// A bar entry under the mouse or chosen from the keyboard is highlighted, as when open;
// some styles would show nothing until it opens.
QStyleOptionMenuItem Lit(const QStyleOptionMenuItem& Item, const QWidget* Widget) {
  QStyleOptionMenuItem lit(Item);
  if ((lit.state & QStyle::State_Selected) && (lit.state & QStyle::State_Enabled) && qobject_cast<const QMenuBar*>(Widget))
    lit.state |= QStyle::State_Sunken;
  return lit;
}

QStyleOptionMenuItem Plain(const QStyleOptionMenuItem& Item) {
  QStyleOptionMenuItem plain(Item);
  plain.icon = QIcon();
  plain.text.clear();
  return plain;
}

// The face as it would be without the menu colour it was drawn on: every pixel split into the
// least opaque colour that, laid over the menu colour, gives that pixel again. Laid over the
// highlight instead, the menu colour is gone even from the soft edges of the title's letters,
// which were blended with it and would show as a light halo.
QImage WithoutMenuColour(QImage Face, QRgb Menu) {
  // Pixel for pixel, whatever the face's resolution.
  const qreal ratio = Face.devicePixelRatio();
  Face.setDevicePixelRatio(1);
  // What the face shows on the menu (a transparent pixel shows the menu colour).
  QImage shown(Face.size(), QImage::Format_RGB32);
  shown.fill(Menu);
  QPainter(&shown).drawImage(0, 0, Face);
  QImage out(Face.size(), QImage::Format_ARGB32_Premultiplied);
  const int m[3] = {qRed(Menu), qGreen(Menu), qBlue(Menu)};
  for (int y = 0; y < shown.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < shown.width(); ++x) {
      const int p[3] = {qRed(in[x]), qGreen(in[x]), qBlue(in[x])};
      double alpha = 0;
      for (int c = 0; c < 3; ++c) {
        if (p[c] > m[c]) alpha = std::max(alpha, double(p[c] - m[c]) / (255 - m[c]));
        else if (p[c] < m[c]) alpha = std::max(alpha, double(m[c] - p[c]) / m[c]);
      }
      const int a = static_cast<int>(std::lround(alpha * 255));
      // Premultiplied: the pixel less the part of the menu colour that showed through it.
      int v[3];
      for (int c = 0; c < 3; ++c) v[c] = std::clamp(static_cast<int>(std::lround(p[c] - (1 - alpha) * m[c])), 0, a);
      line[x] = qRgba(v[0], v[1], v[2], a);
    }
  }
  out.setDevicePixelRatio(ratio);
  return out;
}

// Where a drop-down entry's bitmap starts: after the column of check marks.
int FaceLeft(const QStyleOptionMenuItem& Item) { return std::max(Item.maxIconWidth, 20) + 6; }

}  // namespace

TMenuFaceStyle* TMenuFaceStyle::Instance() {
  static QPointer<TMenuFaceStyle> style;
  if (!style) {
    style = new TMenuFaceStyle();
    style->setParent(qApp);
  }
  return style.data();
}

void TMenuFaceStyle::ShowFace(QStyleOptionMenuItem* Option, const QAction* Action) {
  const QImage face = FaceImage(Action);
  if (face.isNull()) return;
  Option->icon = QIcon(new TFaceIcon(face));
  Option->text.clear();
}

QIcon TMenuFaceStyle::FaceIcon(const QAction* Action) { return QIcon(new TActionFaceIcon(Action)); }

QSize TMenuFaceStyle::sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                                       const QWidget* Widget) const {
  if (const QStyleOptionMenuItem* item = Face(Type == CT_MenuBarItem || Type == CT_MenuItem, Option)) {
    const QSize face = FaceSize(*item);
    QStyleOptionMenuItem plain = Plain(*item);
    QSize size = QProxyStyle::sizeFromContents(Type, &plain, face, Widget);
    if (Type == CT_MenuItem) size.setWidth(std::max(size.width(), FaceLeft(plain) + face.width() + kRightMargin));
    return size.expandedTo(face + QSize(2, 2));
  }
  return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
}

void TMenuFaceStyle::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                                 const QWidget* Widget) const {
  const QStyleOptionMenuItem* item = Face(Element == CE_MenuBarItem || Element == CE_MenuItem, Option);
  if (!item) {
    if (const auto* entry = Element == CE_MenuBarItem ? qstyleoption_cast<const QStyleOptionMenuItem*>(Option) : nullptr) {
      const QStyleOptionMenuItem lit = Lit(*entry, Widget);
      QProxyStyle::drawControl(Element, &lit, Painter, Widget);
      return;
    }
    QProxyStyle::drawControl(Element, Option, Painter, Widget);
    return;
  }
  // The style draws the entry without its text: background, highlight, check mark, arrow.
  const QStyleOptionMenuItem plain = Lit(Plain(*item), Widget);
  QProxyStyle::drawControl(Element, &plain, Painter, Widget);
  const QSize size = FaceSize(*item);
  QImage face = FacePixels(*item);
  const bool highlighted = (item->state & State_Selected) && (item->state & State_Enabled);
  if (highlighted) face = WithoutMenuColour(face, ToQColor(clMenu).rgb());
  const QRect r = item->rect;
  const int top = r.top() + (r.height() - size.height()) / 2;
  const int left = Element == CE_MenuBarItem ? r.left() + (r.width() - size.width()) / 2 : r.left() + FaceLeft(plain);
  Painter->save();
  Painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (!(item->state & State_Enabled)) Painter->setOpacity(0.5);
  DrawFace(*Painter, QPoint(left, top), size, face);
  Painter->restore();
}

void TMenuFaceStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                                   const QWidget* Widget) const {
  if (Element == PE_PanelMenu) {
    const QColor menu = ToQColor(clMenu);
    Painter->fillRect(Option->rect, menu);
    Painter->setPen(menu.darker(160));
    Painter->drawRect(Option->rect.adjusted(0, 0, -1, -1));
    return;
  }
  QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
}

int TMenuFaceStyle::styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                              QStyleHintReturn* Return) const {
  // Alt alone (and F10) puts the menu bar into keyboard mode, as on the system.
  if (Hint == SH_MenuBar_AltKeyNavigation) return 1;
  return QProxyStyle::styleHint(Hint, Option, Widget, Return);
}
