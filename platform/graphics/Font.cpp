#include "graphics/Font.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int kPixelsPerInch = 96;
// A face name holds at most this many bytes, as in the system's font description.
constexpr std::size_t kFaceNameMax = 31;

// The tallest character the desktop can show: a taller font is made this tall, as the
// system's font mapper would, instead of overflowing on its way to the screen.
Integer MaxCharHeight() {
  if (QScreen* s = QGuiApplication::primaryScreen()) return std::max(1, s->virtualGeometry().height());
  return 4096;
}

// -Value * Mul / Div rounded half away from zero, kept within Integer: any height or size a
// settings file holds converts without overflow.
Integer NegatedScaled(Integer Value, int Mul, int Div) {
  const long long r = std::llround(-static_cast<double>(Value) * Mul / Div);
  return static_cast<Integer>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}

// A face name cut to the room it has, never inside a UTF-8 character.
String FaceName(const String& Value) {
  if (Value.size() <= kFaceNameMax) return Value;
  std::size_t n = kFaceNameMax;
  while (n > 0 && (static_cast<unsigned char>(Value[n]) & 0xC0) == 0x80) --n;
  return Value.substr(0, n);
}
}  // namespace

TFont::TFont() = default;

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    FName = f->FName;
    FHeight = f->FHeight;
    FCharset = f->FCharset;
    FColor = f->FColor;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::SetName(const String& Value) {
  const String name = FaceName(Value);
  if (name.empty() || name == FName) return;
  FName = name;
  Changed();
}

void TFont::SetHeight(Integer Value) {
  const Integer limit = MaxCharHeight();
  Value = std::clamp(Value, -limit, limit);
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

Integer TFont::Size() const {
  return NegatedScaled(FHeight, 72, kPixelsPerInch);
}

void TFont::SetSize(Integer Value) {
  SetHeight(NegatedScaled(Value, kPixelsPerInch, 72));
}

void TFont::SetCharset(Byte Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}
