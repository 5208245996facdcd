/*
 * Declares the pen a canvas uses, with its colour, style and width, plus a change notice for its
 * owner.
 */
#pragma once
// TPen: the colour, style and width a canvas draws lines with.
#include "rtl/Classes.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  TNotifyEvent OnChange;

 private:
  // Defaults: solid black, one unit wide.
  TColor FColor = clBlack;
  TPenStyle FStyle = psSolid;
  Integer FWidth = 1;
};
