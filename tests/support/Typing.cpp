/*
 * Sends text to a widget one character at a time: ASCII as clicks of the keys QTest maps it to,
 * anything else as press and release events that carry only the text.
 */
#include "Typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

void TypeText(QWidget* Target, const QString& Text) {
  for (QChar c : Text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(Target, c.toLatin1());
    } else {
      // Key code 0 with the character as text, sent straight to Target rather than through focus.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Target, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Target, &release);
    }
  }
}
