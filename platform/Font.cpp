/*
 * Keeps a font description whose setters skip unchanged values and otherwise fire OnChange once.
 * Size and Height have opposite signs at 96 pixels per inch: a height of -16 gives a size of
 * round(16*72/96) = 12, and SetSize(12) sets a height of -16.
 */
#include "Font.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int kPixelsPerInch = 96;

// -Value * Mul / Div rounded half away from zero, kept within Integer: any height or size a
// settings file holds converts without overflow.
Integer NegatedScaled(Integer Value, int Mul, int Div) {
  // Computed in double, so the product cannot overflow int; llround sends 1.5 to 2 and -1.5 to -2.
  const long long r = std::llround(-static_cast<double>(Value) * Mul / Div);
  return static_cast<Integer>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}
}  // namespace

TFont::TFont() = default;

// Copies all six fields and fires OnChange once, even when nothing differed; any other source goes
// to TPersistent, which asks the source to assign itself.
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
  // An empty name is ignored, so the previous family stays.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(Integer Value) {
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
