#pragma once
// Platform-internal: the style that menu bars and pop-up menus paint their entries with, so
// that an entry can show a bitmap instead of its text (see ModifyMenuA).
#include <QIcon>
#include <QProxyStyle>

class QAction;
class QStyleOptionMenuItem;

// Draws bitmap entries pixel for pixel (the style would shrink an icon to the small-icon size)
// and paints menus in the menu colour, so a bitmap drawn on clMenu blends in. The menu widgets
// hand a bitmap entry to it as the option's icon, with no text (ShowFace).
class TMenuFaceStyle : public QProxyStyle {
 public:
  // The one style all menus share; it lives as long as the application.
  static TMenuFaceStyle* Instance();
  // Makes Option, set up for Action's entry, show the entry's bitmap if it has one.
  static void ShowFace(QStyleOptionMenuItem* Option, const QAction* Action);
  // A bar entry's bitmap as its action's icon, null while the bitmap is empty or gone: a bar
  // sizes an entry with an icon by the style alone, without measuring its text (in a font that
  // would first have to find its kanji).
  static QIcon FaceIcon(const QAction* Action);

  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override;
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override;
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override;
  int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                QStyleHintReturn* Return) const override;
};
