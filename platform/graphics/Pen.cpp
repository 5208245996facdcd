/*
 * Stores a pen's settings. Setters fire OnChange only when the value differs; Assign always fires
 * it.
 */
#include "graphics/Pen.h"

void TPen::Assign(TPersistent* Source) {
  // Copies all three fields, then fires OnChange once.
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    FColor = p->FColor;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (OnChange) OnChange(this);
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (OnChange) OnChange(this);
}

void TPen::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  if (OnChange) OnChange(this);
}
