#include "graphics/TextMetrics.h"

#include "graphics/GlyphFace.h"
#include "graphics/QtBridge.h"

namespace {
// The metrics of the cells the canvas and the memo draw text in.
TTextMetric MetricsOf(const QFont& Font) {
  auto face = TGlyphFace::For(Font);
  TTextMetric m;
  m.tmHeight = face->Height();
  m.tmAscent = face->Ascent();
  m.tmDescent = face->Descent();
  m.tmAveCharWidth = face->AveCharWidth();
  return m;
}
}  // namespace

BOOL GetTextMetrics(HDC DC, TTextMetric& Metrics) {
  if (!DC) return 0;
  Metrics = MetricsOf(DC->SelectedFont());
  return 1;
}

TTextMetric GetTextMetrics(const TFont& Font) {
  // Asked at every key for the memo's font: the last answer stands while the description does.
  static struct {
    bool Valid = false;
    String Name;
    Integer Height = 0;
    TFontStyles Style = 0;
    TFontPitch Pitch = fpDefault;
    TTextMetric Metrics;
  } last;
  if (!last.Valid || last.Name != Font.Name() || last.Height != Font.Height() || last.Style != Font.Style() ||
      last.Pitch != Font.Pitch()) {
    last.Metrics = MetricsOf(ToQFont(Font));
    last.Name = Font.Name();
    last.Height = Font.Height();
    last.Style = Font.Style();
    last.Pitch = Font.Pitch();
    last.Valid = true;
  }
  return last.Metrics;
}
