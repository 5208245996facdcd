/*
 * Test doubles around the color memo. TRecordingMemo logs each key redraw, split by whether a
 * window paint caused it, and each drawn piece of key text, then passes on to the base.
 * TMemoOnScreen shows a host with the memo filling it and clears the logs. PaintBothWays repaints
 * the keys once for each CopyWholeText setting.
 */
#include "ColorMemoHost.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <ostream>

extern int qInitResources_colmemo();

void LoadColorMemoResources() {
  // The static runs the resource registration once, however often this is called.
  static const int loaded = qInitResources_colmemo();
  (void)loaded;
  RegisterHotSpotCursor();
}

void PrintTo(const TDrawnText& d, std::ostream* os) {
  *os << "{(" << d.X << ", " << d.Y << ") \"" << d.Text << "\" font " << std::hex << d.FontColor << " brush "
      << d.BrushColor << std::dec << (d.Underlined ? " underlined" : "") << "}";
}

void PrintTo(const KeyRun& r, std::ostream* os) {
  *os << "{" << r.start << ".." << r.end << " color " << std::hex << r.color << std::dec << " z " << r.zorder
      << " flag " << r.flag << "}";
}

std::vector<KeyRun> Runs(const TColorMemo& memo) {
  std::vector<KeyRun> out;
  for (int i = 0; i < memo.KeyList()->Count(); ++i) {
    const TKeyDescr* d = memo.KeyList()->Items(i);
    // The list ends at the first record starting at EmptyKeyStart, and later records are not
    // reported.
    if (d->KeyStart == EmptyKeyStart) break;
    out.push_back({d->KeyStart, d->KeyEnd, d->KeyColor, d->KeyZOrder, d->KeyFlag});
  }
  return out;
}

TPaintedBothWays PaintBothWays(TRecordingMemo& Memo, bool CaretLineOnly) {
  TPaintedBothWays painted;
  for (int whole = 0; whole < 2; ++whole) {
    // Pass 0 clears CopyWholeText and pass 1 sets it; Drawn is emptied so each pass holds only its
    // own text.
    Memo.CopyWholeText = whole == 1;
    Memo.Drawn.clear();
    Memo.RedrawKeys(&Memo, CaretLineOnly);
    painted.Runs[whole] = Runs(Memo);
    painted.Drawn[whole] = Memo.Drawn;
  }
  return painted;
}

void TRecordingMemo::RedrawKeys(TObject* Sender, bool CaretLineOnly) {
  (FInWindowPaint ? PaintRedraws : Redraws).push_back(CaretLineOnly);
  Events.push_back("RedrawKeys");
  TColorMemo::RedrawKeys(Sender, CaretLineOnly);
}

void TRecordingMemo::PaintWindow(HDC DC) {
  FInWindowPaint = true;
  // The flag is reset on an exception too, so later redraws are not counted as paint redraws.
  try {
    TColorMemo::PaintWindow(DC);
  } catch (...) {
    FInWindowPaint = false;
    throw;
  }
  FInWindowPaint = false;
}

void TRecordingMemo::DrawKeyText(Integer X, Integer Y, const AnsiString& Text) {
  TCanvas* c = KeyCanvas();
  // The colours and underline are read from the key canvas as set for this text, before the base
  // draws it.
  Drawn.push_back({X, Y, Text, c->Font()->Color(), c->Brush()->Color(), (c->Font()->Style() & fsUnderline) != 0});
  TColorMemo::DrawKeyText(X, Y, Text);
}

TMemoOnScreen::TMemoOnScreen(Integer Width, Integer Height) : Host(std::make_unique<TTestHost>()) {
  LoadColorMemoResources();
  Host->SetBounds(0, 0, Width, Height);
  Memo = new TRecordingMemo(Host.get());
  Memo->SetAlign(alClient);
  Memo->Font()->SetName("FixedSys");
  Memo->Font()->SetHeight(-16);
  Memo->SetWantTabs(true);
  Memo->SetScrollBars(ssVertical);
  Host->Window()->show();
  QApplication::processEvents();
  Memo->Redraws.clear();
  Memo->Events.clear();
}

TMemoOnScreen::~TMemoOnScreen() = default;

QWidget* TMemoOnScreen::View() const { return Memo->Window(); }

QWidget* TMemoOnScreen::Viewport() const { return static_cast<QAbstractScrollArea*>(View())->viewport(); }

QImage TMemoOnScreen::Grab() const { return Viewport()->grab().toImage(); }

QImage TMemoOnScreen::Shown() const {
  QWidget* top = Viewport()->window();
  QBackingStore* store = top->backingStore();
  // An empty image when there is no backing store or it is not a raster image.
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return QImage();
  const auto* image = static_cast<const QImage*>(store->paintDevice());
  // Cuts the viewport's rectangle, mapped into top-level coordinates, out of the stored image.
  return image->copy(QRect(Viewport()->mapTo(top, QPoint(0, 0)), Viewport()->size()));
}
