#pragma once
// TCanvas: draws text, shapes and graphics with its font, brush and pen on a device context.
#include <memory>
#include <string>
#include <vector>

#include "graphics/Brush.h"
#include "graphics/DeviceContext.h"
#include "graphics/Font.h"
#include "graphics/Pen.h"
#include "rtl/Classes.h"

class QFont;
class QPainter;
class QImage;
class TGlyphFace;
class TGraphic;

// Interface text (UTF-8: captions, titles) for the canvas's text operations, which otherwise
// take document bytes in the system code page.
struct UIText {
  explicit UIText(const String& Utf8) : Text(Utf8) {}
  const String& Text;
};

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }

  // The device context drawn on; nullptr when there is none.
  virtual HDC Handle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Text is document text (bytes in the system code page), drawn cell by cell exactly as the
  // memo draws it; opaque on the brush colour unless the brush is bsClear.
  void TextOut(Integer X, Integer Y, const AnsiString& Text);
  Integer TextWidth(const AnsiString& Text);
  Integer TextHeight(const AnsiString& Text);
  TPoint TextExtent(const AnsiString& Text) { return Point(TextWidth(Text), TextHeight(Text)); }
  void TextOut(Integer X, Integer Y, const UIText& Text);
  Integer TextWidth(const UIText& Text);
  Integer TextHeight(const UIText& Text);
  // Fills with the brush (its colour and style); a clear brush fills nothing.
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  // Outlined by the pen and filled with the brush; right and bottom are exclusive. A hatch
  // brush draws its lines in the brush colour over what is there.
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void MoveTo(Integer X, Integer Y) { FPenPos = Point(X, Y); }
  // A line from the pen position to (X, Y), the end point excluded, in the pen's style.
  void LineTo(Integer X, Integer Y);
  // Draws the graphic at its own size with its top-left corner at (X, Y).
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  // Draws the graphic stretched over Rect.
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  // Copies Source of Canvas (a bitmap's canvas) into Dest of this canvas, stretching.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Source of Graphic (a bitmap) into Dest, stretching, with every pixel of Color
  // replaced by this canvas's brush colour.
  void BrushCopy(const TRect& Dest, TGraphic* Graphic, const TRect& Source, TColor Color);
  // A pixel of a canvas on an image (a bitmap's); -1 where there is none.
  TColor Pixels(Integer X, Integer Y);
  void SetPixels(Integer X, Integer Y, TColor Value);

  // Platform-internal: the image this canvas draws on, if it draws on one.
  virtual QImage* Image() { return nullptr; }

 protected:
  virtual void CreateHandle() {}
  // The font as Qt's, made anew only when the font's description changes (its colour aside):
  // text goes out key by key, and a key costs no font lookup.
  const QFont& QtFont();
  HDC FHandle = nullptr;

 private:
  struct TFaceCache;
  TGlyphFace& Face();
  // Decodes into FChars; the buffers are kept from call to call.
  void DocumentChars(const AnsiString& Text);
  void InterfaceChars(const UIText& Text);
  // Left edges of FChars from X into FXs; returns the width.
  int Layout(TGlyphFace& Face, int X);
  void DrawText(Integer X, Integer Y);
  // Plots the pixels of a line in the pen's style; Phase carries the dash pattern on.
  void PlotLine(QPainter& Painter, TPoint From, TPoint To, int& Phase);
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TPoint FPenPos;
  std::unique_ptr<TFaceCache> FFace;
  std::u32string FChars;
  std::vector<int> FXs;
};
