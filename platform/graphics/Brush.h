/*
 * Declares a brush's colour, white by default, and fill style, solid by default; bsClear means
 * nothing is filled.
 */
#pragma once
// TBrush: the colour and pattern a canvas fills with.
#include "rtl/Classes.h"

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // Called with the brush after a change or an Assign.
  TNotifyEvent OnChange;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};
