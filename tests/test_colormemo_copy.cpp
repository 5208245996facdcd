// The color memo copies only the stretch of text it scans and draws: whatever it reads
// outside that stretch must still be the current text, never what an earlier paint left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <string>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "graphics/TextMetrics.h"

namespace {

void AddTagRule(TColorMemo& memo) {
  TColorRule* tags = memo.ColorRules()->Add();
  tags->ZOrder = 1;
  TStringList t;
  t.Add("<;>");
  tags->SetKeyBegEndLst(&t);
}

void AddKeywordRule(TColorMemo& memo, const std::string& keyword, Integer keyMaxHeight = 1) {
  TColorRule* words = memo.ColorRules()->Add();
  words->KeyDrawingType = dtKeyShow;
  words->PartWord = true;
  words->KeyMaxHeight = keyMaxHeight;
  TStringList k;
  k.Add(keyword);
  words->SetKeywords(&k);
}

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// The offset of the first character of the first line that is not fully visible.
Integer FirstCutLine(const TColorMemo& memo) {
  const Integer h = GetTextMetrics(*memo.Font()).tmHeight;
  for (Integer j = memo.FirstVisibleLine();; ++j)
    if (memo.PosFromChar(memo.LineIndex(j)).Y + h >= memo.ClientHeight()) return memo.LineIndex(j);
}

TEST(ColorMemoCopy, ReadsOnlyCurrentTextOutsideTheScannedStretch) {
  struct Case {
    const char* name;
    // Sets up rules and text, then changes the text the way a user would.
    std::function<void(TMemoOnScreen&)> setUp;
    bool caretLineOnly;
  };
  const Case cases[] = {
      // Without look-back the caret line's search starts on the line below, and runs
      // through the rest of the text.
      {"no look-back, a character typed",
       [](TMemoOnScreen& s) {
         AddKeywordRule(*s.Memo, "int", 0);
         AddTagRule(*s.Memo);
         s.Memo->SetText(Lines(40, "x <a> int\r\n"));
         s.Memo->SetSelStart(s.Memo->LineIndex(2));
         QTest::keyClicks(s.View(), "zz");
       },
       true},
      // A handler's key on the partly visible line, past the zero that ends the scan.
      {"handler key past the scanned text",
       [](TMemoOnScreen& s) {
         TColorRule* rule = s.Memo->ColorRules()->Add();
         rule->KeyDrawingType = dtEventDraw;
         s.Memo->SetColorLimMax(4);
         s.Memo->SetText(Lines(40, "abcdefgh\r\n"));
         s.Memo->OnDraw = [&s](TObject*, const char* from, std::span<TKeyDescr> A, Integer& count) {
           // The scan starts at offset 0 here.
           (void)from;
           const Integer cut = FirstCutLine(*s.Memo);
           A[0] = {cut + 2, cut + 5, clBlue, 0, 0};
           count = 1;
         };
         s.Memo->SetSelStart(0);
         QTest::keyClicks(s.View(), "q");
       },
       false},
      // A 40-byte keyword matched by its first 30, on the last fully visible line, reaches
      // two lines past it.
      {"long keyword past the scanned text",
       [](TMemoOnScreen& s) {
         AddKeywordRule(*s.Memo, std::string(30, 'k') + "0123456789");
         s.Memo->SetText(Lines(40, "x\r\n"));
         const Integer cutLine = s.Memo->LineFromChar(FirstCutLine(*s.Memo));
         s.Memo->SetText(Lines(cutLine - 1, "x\r\n") + std::string(30, 'k') + "\r\n" + Lines(20, "x\r\n"));
         s.Memo->SetSelStart(0);
         QTest::keyClicks(s.View(), "q");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoOnScreen screen;
    TRecordingMemo& memo = *screen.Memo;
    c.setUp(screen);
    // The last paint must have drawn something beyond the scanned stretch, or the case
    // shows nothing.
    const TPaintedBothWays painted = PaintBothWays(memo, c.caretLineOnly);
    const auto& runs = painted.Runs;
    const auto& drawn = painted.Drawn;
    EXPECT_FALSE(drawn[1].empty());
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(drawn[0], drawn[1]);
  }
}

// Keys from a handler may point anywhere: past the text nothing is read and nothing is drawn.
TEST(ColorMemoCopy, HandlerKeysPastTheTextDrawOnlyTheText) {
  TMemoOnScreen screen;
  TRecordingMemo& memo = *screen.Memo;
  TColorRule* rule = memo.ColorRules()->Add();
  rule->KeyDrawingType = dtEventDraw;
  memo.SetColorLimMax(4);
  memo.SetText("<abc>");
  struct Case {
    const char* name;
    TKeyDescr key;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {"to the end of the text, given as a huge end", {1, 2147483000, clBlue, 0, 0}, {"abc>"}},
      {"far past the text", {100000000, 100000005, clBlue, 0, 0}, {""}},
      {"just past the text", {5, 9, clBlue, 0, 0}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.OnDraw = [&](TObject*, const char*, std::span<TKeyDescr> A, Integer& count) {
      A[0] = c.key;
      count = 1;
    };
    memo.Drawn.clear();
    memo.RedrawKeys(&memo, false);
    std::vector<std::string> texts;
    for (const TDrawnText& d : memo.Drawn) texts.push_back(d.Text);
    EXPECT_EQ(texts, c.drawn);
  }
}

}  // namespace
