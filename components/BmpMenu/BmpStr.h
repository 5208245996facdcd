#pragma once
// TBmpStr: a bitmap that paints the face of one menu entry into itself: a line of text,
// optionally after a small picture or a sample box (colour swatch, pen or brush sample).
#include "BmpMenu/MColors.h"
#include "graphics/Bitmap.h"

// The layout: sbBString text only, sbBitmap picture or box only, sbBmpStr picture or box
// then text; sbNone shows the plain caption (the components never paint it).
enum TStrBmpOpt { sbNone, sbBString, sbBitmap, sbBmpStr };

class TBmpStr : public TBitmap {
 public:
  TBmpStr();

  Word BoxWidth = 40;
  // Fills the whole bitmap before anything is drawn.
  TColor BackColor = clMenu;
  // The picture's key colour (its bottom-left pixel) shows as BackColor.
  bool IsBCopy = false;
  // Through MColors: the box's fill and the colour of the lines across it.
  TMColor ColorIndex = mcBlack;
  // The style of the four lines across the box; psClear draws none.
  TPenStyle PenStyle = psClear;

  // Chooses the layout and paints. Text is interface text (UTF-8).
  void Render(const String& Text, Integer Height, TGraphic* Graphic, TStrBmpOpt Option);
  // The layouts without a picture.
  void RenderPlain(const String& Text, Integer Height, TStrBmpOpt Option);
  // The layouts with a picture.
  void RenderPicture(const String& Text, Integer Height, TBitmap* Picture);
  void FillBackground();
  // Draws the text with its top-left corner at (X, Y) on a transparent background.
  void PutText(const String& Text, Integer X, Integer Y, TStrBmpOpt Option);
  void DrawBox(const TRect& Rect);
  // Stretches the whole picture into Rect.
  void DrawPicture(const TRect& Rect, TBitmap* Picture);
};
