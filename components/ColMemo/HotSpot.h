#pragma once
// Settings of the color memo's hot spots: two marker bytes enclosing clickable text.
#include "rtl/Classes.h"
#include "rtl/Types.h"

class THotSpot : public TPersistent {
 public:
  THotSpot() = default;

  char BeginChar = 30;  // 0 switches the search off
  char EndChar = 31;
  TColor Color = clBlue;          // the text between the markers
  TColor MarkerColor = clWindow;  // the blocks over the marker bytes
  bool Active = false;
  bool Underlined = true;

  // Copies the six settings of another THotSpot; any other source raises the
  // assignment error and changes nothing.
  void Assign(TPersistent* Source) override;
};
