/*
 * Paints a menu face into the bitmap itself. Render picks the layout, RenderPlain draws text
 * and/or a sample box, and RenderPicture draws a picture scaled to the height, then the text. Each
 * layout sizes the bitmap before drawing, and FillBackground paints BackColor over all of it while
 * keeping the brush that DrawBox's rectangle uses.
 */
#include "BmpMenu/BmpStr.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "rtl/Rounding.h"

TBmpStr::TBmpStr() = default;

void TBmpStr::Render(const String& Text, Integer Height, TGraphic* Graphic, TStrBmpOpt Option) {
  if (!Graphic || Graphic->Empty() || Option == sbBString) {
    RenderPlain(Text, Height, Option);
    return;
  }
  auto work = std::make_unique<TBitmap>();
  if (typeid(*Graphic) == typeid(TBitmap)) {
    work->Assign(Graphic);
  } else {
    // Icons and the like are flattened onto the background first.
    work->Canvas()->Brush()->SetColor(BackColor);
    work->SetWidth(Graphic->Width());
    work->SetHeight(Graphic->Height());
    work->Canvas()->Draw(0, 0, Graphic);
  }
  if (IsBCopy) {
    const Integer w = work->Width(), h = work->Height();
    // The bottom-left pixel is the key: BrushCopy puts BackColor in place of every pixel of that
    // colour, and the result is drawn back over the work copy.
    const TColor key = work->Canvas()->Pixels(0, h - 1);
    TBitmap keyed;
    keyed.Canvas()->Brush()->SetColor(BackColor);
    keyed.SetWidth(w);
    keyed.SetHeight(h);
    keyed.Canvas()->BrushCopy(Rect(0, 0, w, h), work.get(), Rect(0, 0, w, h), key);
    work->Canvas()->Draw(0, 0, &keyed);
  }
  RenderPicture(Text, Height, work.get());
}

void TBmpStr::RenderPlain(const String& Text, Integer Height, TStrBmpOpt Option) {
  TCanvas* canvas = Canvas();
  const Integer th = canvas->TextHeight(UIText("W"));
  Integer tw = canvas->TextWidth(UIText(Text));
  SetHeight(std::max(th, Height));
  // Italic text leans past its measured width; a font height of -12 adds 2 pixels.
  if (canvas->Font()->Style() & fsItalic) tw += std::abs(canvas->Font()->Height()) / 6;
  // Centres the text line: a height of 18 with th 14 gives ty 2.
  const Integer ty = (this->Height() - th) / 2;
  const Integer bw = BoxWidth;
  // With bw 40 and tw 60, sbBitmap gives width 44, sbBmpStr gives 104 with the text at x 42, and
  // text only gives 64 with the text at x 2.
  switch (Option) {
    case sbBitmap:
      SetWidth(bw + 4);
      DrawBox(Rect(0, 0, bw + 4, this->Height()));
      break;
    case sbBmpStr:
      SetWidth(tw + bw + 4);
      DrawBox(Rect(0, 0, bw, this->Height()));
      PutText(Text, bw + 2, ty, sbBmpStr);
      break;
    default:
      SetWidth(tw + 4);
      PutText(Text, 2, ty, sbBString);
      break;
  }
}

void TBmpStr::DrawBox(const TRect& R) {
  FillBackground();
  TCanvas* canvas = Canvas();
  canvas->Rectangle(R);
  // The rectangle takes the canvas's current brush and pen; the four lines are added only for a
  // visible pen style.
  if (PenStyle == psClear) return;
  TPen* pen = canvas->Pen();
  const TPenStyle oldStyle = pen->Style();
  const TColor oldColor = pen->Color();
  pen->SetStyle(PenStyle);
  pen->SetColor(MColors[ColorIndex]);
  // The lines take four rows around the middle: a box 18 high gets m 7 and lines on rows 7 to 10,
  // one pixel in from each side.
  const Integer m = (R.Bottom - R.Top) / 2 - 2;
  for (Integer i = 0; i < 4; ++i) {
    canvas->MoveTo(R.Left + 1, R.Top + m + i);
    canvas->LineTo(R.Right - 1, R.Top + m + i);
  }
  pen->SetColor(oldColor);
  pen->SetStyle(oldStyle);
}

void TBmpStr::RenderPicture(const String& Text, Integer Height, TBitmap* Picture) {
  TCanvas* canvas = Canvas();
  const Integer th = canvas->TextHeight(UIText("W"));
  const Integer tw = canvas->TextWidth(UIText(Text));
  Integer pw;
  if (Height > 0) {
    SetHeight(std::max(th, Height));
    // The picture keeps its aspect ratio: a 32 by 16 picture at height 18 becomes 36 wide.
    pw = MulDiv(Picture->Width(), this->Height(), Picture->Height());
  } else {
    SetHeight(std::max(th, Picture->Height()));
    pw = Picture->Width();
  }
  if (Text.empty()) {
    SetWidth(pw + 4);
    DrawPicture(Rect(0, 0, pw + 4, this->Height()), Picture);
    return;
  }
  SetWidth(tw + pw + 4);
  // With text, the picture is placed pw wide at its own height, centred vertically.
  const Integer top = (this->Height() - Picture->Height()) / 2;
  DrawPicture(Rect(0, top, pw, top + Picture->Height()), Picture);
  PutText(Text, pw + 2, (this->Height() - th) / 2, sbBmpStr);
}

void TBmpStr::DrawPicture(const TRect& R, TBitmap* Picture) {
  FillBackground();
  Canvas()->CopyRect(R, Picture->Canvas(), Rect(0, 0, Picture->Width(), Picture->Height()));
}

void TBmpStr::FillBackground() {
  TBrush* brush = Canvas()->Brush();
  const TColor oldColor = brush->Color();
  const TBrushStyle oldStyle = brush->Style();
  brush->SetStyle(bsSolid);
  brush->SetColor(BackColor);
  Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  brush->SetColor(oldColor);
  brush->SetStyle(oldStyle);
}

void TBmpStr::PutText(const String& Text, Integer X, Integer Y, TStrBmpOpt Option) {
  // The text-only layout has had no fill yet; the other layouts filled in DrawBox or DrawPicture.
  if (Option == sbBString) FillBackground();
  TBrush* brush = Canvas()->Brush();
  const TBrushStyle oldStyle = brush->Style();
  // A clear brush leaves the background around the glyphs as it was painted.
  brush->SetStyle(bsClear);
  Canvas()->TextOut(X, Y, UIText(Text));
  brush->SetStyle(oldStyle);
}
