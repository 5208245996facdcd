/*
 * Converts the library's colours and fonts to Qt's and back. ToQColor reads system colours from
 * the live application palette on every call. ToQFont installs the font substitutions once before
 * building each font, and FromQColor packs plain RGB.
 */
#include "graphics/QtBridge.h"

#include <QGuiApplication>
#include <QFontDatabase>
#include <QPalette>
#include <climits>

QColor ToQColor(TColor Color) {
  // A system colour carries the flag, and its low byte picks a palette role. Any index past 24
  // falls back to the window colour.
  if (Color & clSystemColor) {
    const QPalette pal = QGuiApplication::palette();
    switch (Color & 0xFF) {
      case 0: return pal.color(QPalette::Button);               // clScrollBar
      case 1: return pal.color(QPalette::Dark);                 // clBackground (the desktop)
      case 2: return pal.color(QPalette::Highlight);            // clActiveCaption
      case 3: return pal.color(QPalette::Inactive, QPalette::Highlight);  // clInactiveCaption
      case 4: return pal.color(QPalette::Window);               // clMenu: what the menus are painted in
      case 5: return pal.color(QPalette::Base);                 // clWindow
      case 6: return pal.color(QPalette::Shadow);               // clWindowFrame
      case 7: return pal.color(QPalette::WindowText);           // clMenuText
      case 8: return pal.color(QPalette::Text);                 // clWindowText
      case 9: return pal.color(QPalette::HighlightedText);      // clCaptionText
      case 10: case 11: return pal.color(QPalette::Window);     // clActiveBorder, clInactiveBorder
      case 12: return pal.color(QPalette::Dark);                // clAppWorkSpace
      case 13: return pal.color(QPalette::Highlight);           // clHighlight
      case 14: return pal.color(QPalette::HighlightedText);     // clHighlightText
      case 15: return pal.color(QPalette::Button);              // clBtnFace
      case 16: return pal.color(QPalette::Dark);                // clBtnShadow
      case 17: return pal.color(QPalette::Disabled, QPalette::Text);  // clGrayText
      case 18: return pal.color(QPalette::ButtonText);          // clBtnText
      case 19: return pal.color(QPalette::Inactive, QPalette::HighlightedText);  // clInactiveCaptionText
      case 20: return pal.color(QPalette::Light);               // clBtnHighlight
      case 21: return pal.color(QPalette::Shadow);              // cl3DDkShadow
      case 22: return pal.color(QPalette::Midlight);            // cl3DLight
      case 23: return pal.color(QPalette::ToolTipText);         // clInfoText
      case 24: return pal.color(QPalette::ToolTipBase);         // clInfoBk
      default: return pal.color(QPalette::Window);
    }
  }
  // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& Color) {
  // Alpha is dropped and the system flag is never set, so a system colour comes back as its
  // current plain RGB.
  return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

void RegisterFontSubstitutions() {
  // The static flag makes every later call return at once.
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList gothic{"IPAGothic", "IPAexGothic", "IPA Gothic", "Noto Sans CJK JP"};
  const QStringList pgothic{"IPAPGothic", "IPAexGothic", "IPA PGothic", "Noto Sans CJK JP"};
  // Monospace with a Japanese fallback, so a fixed-pitch memo still shows kana and kanji.
  const QStringList fixed{"DejaVu Sans Mono", "Liberation Mono", "IPAGothic", "Monospace"};
  QFont::insertSubstitutions("FixedSys", fixed);
  QFont::insertSubstitutions("Fixedsys", fixed);
  QFont::insertSubstitutions("Courier New", fixed);
  // The full-width Japanese names and the Latin names of the Gothic families map to the same
  // substitute lists.
  QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"), gothic);
  QFont::insertSubstitutions(QString::fromUtf8("ＭＳ Ｐゴシック"), pgothic);
  QFont::insertSubstitutions("MS Gothic", gothic);
  QFont::insertSubstitutions("MS PGothic", pgothic);
  QFont::insertSubstitutions("MS Sans Serif", QStringList{"DejaVu Sans", "IPAPGothic"});
}

QFont ToQFont(const TFont& Font) {
  // Substitutions are installed first so the family set below already resolves through them.
  RegisterFontSubstitutions();
  QFont f(ToQString(Font.Name()));
  // The smallest Integer has no positive counterpart; it stands for the largest height.
  const Integer height = Font.Height() == INT_MIN ? INT_MAX : Font.Height();
  // The sign of the height does not matter: -12 and 12 both give a 12-pixel font, and 0 keeps Qt's
  // default size.
  if (height < 0)
    f.setPixelSize(-height);
  else if (height > 0)
    f.setPixelSize(height);  // cell height; close enough without the internal leading
  f.setBold(Font.Style() & fsBold);
  f.setItalic(Font.Style() & fsItalic);
  f.setUnderline(Font.Style() & fsUnderline);
  f.setStrikeOut(Font.Style() & fsStrikeOut);
  // Any other pitch leaves the family's own pitch in place.
  if (Font.Pitch() == fpFixed) f.setFixedPitch(true);
  return f;
}
