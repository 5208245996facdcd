/*
 * Setters fire OnChange only on a real change, and a colour set on a clear brush makes it solid;
 * Assign copies both fields and always fires it.
 */
#include "graphics/Brush.h"

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  if (OnChange) OnChange(this);
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (OnChange) OnChange(this);
}
