// Text drawn with TCanvas::TextOut at the positions the memo reports lands exactly on the
// memo's own glyphs, outside a paint and inside one.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <random>

#include "controls/ControlCanvas.h"
#include "graphics/Canvas.h"
#include "graphics/TextMetrics.h"
#include "memo/Memo.h"
#include "system/CodePage.h"

namespace {

// A memo that draws runs over its text in every paint, as a colouring descendant does.
class TOverMemo : public TMemo {
 public:
  using TMemo::TMemo;
  std::vector<std::pair<Integer, Integer>> Runs;  // offset, byte count
  TColor RunColor = clWindowText;
  int Paints = 0;

 protected:
  void PaintWindow(HDC DC) override {
    TMemo::PaintWindow(DC);
    ++Paints;
    TControlCanvas canvas;
    canvas.SetControl(this);
    canvas.SetHandle(DC);
    DrawRuns(canvas);
    canvas.SetHandle(nullptr);
  }

 public:
  void DrawRuns(TCanvas& Canvas) {
    Canvas.SetFont(Font());
    Canvas.Font()->SetColor(RunColor);
    Canvas.Brush()->SetColor(Color());
    const AnsiString text = Text();
    for (auto [start, count] : Runs) {
      const TPoint p = PosFromChar(start);
      Canvas.TextOut(p.X, p.Y, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
    }
  }
};

// Runs of whole characters inside lines, never across a tab or a line break.
std::vector<std::pair<Integer, Integer>> RandomRuns(TMemo& Memo, std::mt19937& Rng, int Count) {
  std::vector<std::pair<Integer, Integer>> runs;
  const AnsiString text = Memo.Text();
  const int lines = Memo.Lines()->Count();
  for (int k = 0; k < Count * 4 && static_cast<int>(runs.size()) < Count; ++k) {
    const int line = static_cast<int>(Rng() % static_cast<unsigned>(lines));
    const Integer s = Memo.LineIndex(line);
    const Integer n = static_cast<Integer>(Memo.Lines()->Get(line).size());
    if (n == 0) continue;
    // Character starts of the line.
    std::vector<Integer> starts;
    for (Integer i = s; i < s + n;) {
      starts.push_back(i);
      i += CharLength(text.data() + i, text.size() - static_cast<std::size_t>(i));
    }
    starts.push_back(s + n);
    const std::size_t a = Rng() % (starts.size() - 1);
    const std::size_t b = a + 1 + Rng() % (starts.size() - 1 - a);
    const AnsiString piece = text.substr(static_cast<std::size_t>(starts[a]), static_cast<std::size_t>(starts[b] - starts[a]));
    if (piece.find('\t') != AnsiString::npos) continue;
    runs.emplace_back(starts[a], starts[b] - starts[a]);
  }
  return runs;
}

struct FontCase {
  const char* Name;
  int Height;
  int CodePage;
};

class PixelIdentity : public ::testing::TestWithParam<FontCase> {};

TEST_P(PixelIdentity, TextOutAtReportedPositionsLeavesTheImageUnchanged) {
  const FontCase fc = GetParam();
  SetSystemCodePage(fc.CodePage);
  TOverMemo memo(nullptr);
  memo.Font()->SetName(fc.Name);
  memo.Font()->SetHeight(fc.Height);
  memo.SetBounds(0, 0, 520, 400);
  memo.SetScrollBars(ssVertical);
  QWidget* w = memo.Window();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const char* utf8 =
      "<html><body>Hello, World! fiffl AV To Wa ij\r\n"
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA8 ASCII \xE3\x81\x8C\xE6\xB7\xB7\xE3\x81\x96\xE3\x82\x8B\r\n"
      "\ttab\tstops\t\xE3\x82\xBF\xE3\x83\x96\r\n"
      "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3 half-width kana, \xE2\x80\x9Cquotes\xE2\x80\x9D and -- dashes |||\r\n"
      "A long line that wraps: the quick brown fox jumps over the lazy dog while \xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE7\xA9\xBA\xE3\x81\xAF\xE9\x9D\x92\xE3\x81\x84 again and again\r\n";
  memo.SetText(Utf8ToCodePage(utf8));
  ASSERT_GT(memo.Lines()->Count(), 5);
  HideCaret(&memo);
  const QImage before = w->grab().toImage();

  // Outside a paint: a control canvas draws onto the control's window.
  std::mt19937 rng(7);
  memo.Runs = RandomRuns(memo, rng, 60);
  ASSERT_GT(memo.Runs.size(), 30u);
  std::vector<std::pair<Integer, Integer>> outside = memo.Runs;
  memo.Runs.clear();
  {
    TControlCanvas canvas;
    canvas.SetControl(&memo);
    memo.Runs = outside;
    memo.DrawRuns(canvas);
    memo.Runs.clear();
  }
  EXPECT_TRUE(w->grab().toImage() == before) << "runs drawn outside a paint changed the image";

  // Inside a paint, into the paint's context.
  memo.Runs = outside;
  memo.Invalidate();
  const int paints = memo.Paints;
  const QImage painted = w->grab().toImage();
  EXPECT_GT(memo.Paints, paints);
  EXPECT_TRUE(painted == before) << "runs drawn in the paint changed the image";

  // The check sees a difference where there is one: a run in another colour.
  memo.Runs = {outside.front()};
  memo.RunColor = clRed;
  memo.Invalidate();
  EXPECT_FALSE(w->grab().toImage() == before);
}

INSTANTIATE_TEST_SUITE_P(Fonts, PixelIdentity,
                         ::testing::Values(FontCase{"FixedSys", -16, CP_UTF8}, FontCase{"FixedSys", -16, CP_SHIFTJIS},
                                           FontCase{"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", -16, CP_UTF8},
                                           FontCase{"IPAGothic", -13, CP_SHIFTJIS}));

TEST(Canvas, TextOutIsOpaqueUnlessTheBrushIsClear) {
  QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
  for (TBrushStyle style : {bsSolid, bsClear}) {
    image.fill(Qt::white);
    QPainter painter(&image);
    TDeviceContext dc(&painter);
    TCanvas canvas;
    canvas.SetHandle(&dc);
    canvas.Font()->SetName("DejaVu Sans Mono");
    canvas.Font()->SetHeight(-16);
    canvas.Font()->SetColor(clBlack);
    canvas.Brush()->SetColor(clBlue);
    canvas.Brush()->SetStyle(style);
    canvas.TextOut(2, 2, "i");
    painter.end();
    TTextMetric tm;
    ASSERT_TRUE(GetTextMetrics(canvas.Handle(), tm));
    EXPECT_GT(tm.tmHeight, 14);
    // The top-left corner of the cell is background, brush blue or the untouched white.
    EXPECT_EQ(image.pixelColor(2, 2), style == bsSolid ? QColor(Qt::blue) : QColor(Qt::white));
    EXPECT_EQ(canvas.TextWidth("ii"), 2 * canvas.TextWidth("i"));
  }
}

}  // namespace
