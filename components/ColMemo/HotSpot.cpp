/*
 * Copies all six hot-spot settings from another THotSpot; other sources go to the base Assign.
 */
#include "ColMemo/HotSpot.h"

void THotSpot::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<THotSpot*>(Source)) {
    BeginChar = s->BeginChar;
    EndChar = s->EndChar;
    Color = s->Color;
    MarkerColor = s->MarkerColor;
    Active = s->Active;
    Underlined = s->Underlined;
    return;
  }
  TPersistent::Assign(Source);
}
