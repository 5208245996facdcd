// The color memo on screen: what it collects, what it draws where, and when.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <limits>
#include <random>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "ColorMemoHost.h"
#include "Ink.h"
#include "graphics/TextMetrics.h"

namespace {

// The editor's two rules: keywords (rule 0) and tags over them (rule 1).
void AddEditorRules(TColorMemo& memo, std::initializer_list<std::string> keywords, const std::string& tag = "<;>") {
  // Rule 0 draws its keywords itself (dtKeyShow) and matches them inside longer words too
  // (PartWord), so the keyword list is handed over as a string list of single entries.
  TColorRule* words = memo.ColorRules()->Add();
  words->KeyDrawingType = dtKeyShow;
  words->PartWord = true;
  TStringList k;
  for (const std::string& w : keywords) k.Add(w);
  words->SetKeywords(&k);
  // Rule 1 takes its begin and end as one entry, "<;>" by default; the cases expect that tag in
  // clRed and "<;>;blue" in clBlue. Its ZOrder of 1 lifts tags above the keywords of rule 0, so
  // "b" inside "<b>" takes the tag's colour.
  TColorRule* tags = memo.ColorRules()->Add();
  tags->ZOrder = 1;
  TStringList t;
  t.Add(tag);
  tags->SetKeyBegEndLst(&t);
}

// Each test gets a fresh TMemoOnScreen, a host widget with the recording memo on it. The reference
// memo is bound to screen.Memo when the fixture is built and stays valid as long as screen does.
class ColorMemoTest : public ::testing::Test {
 protected:
  TMemoOnScreen screen;
  TRecordingMemo& memo = *screen.Memo;

  // Client position of the character at offset; the expected TextOut coordinates are derived from
  // it, so they follow the font and layout in use rather than fixed pixels.
  TPoint At(Integer offset) const { return memo.PosFromChar(offset); }
  // One line's height from the memo's font; used as the height of an OnDrawKey rectangle and to
  // decide whether a line's bottom fits in the window.
  Integer H() const { return GetTextMetrics(*memo.Font()).tmHeight; }
  // Clearing Drawn first makes every check see only this paint. RedrawKeys gets false here, the
  // value the Redraws checks below record for a full repaint; true shows up only after a single
  // typed character.
  void Paint() {
    memo.Drawn.clear();
    memo.RedrawKeys(&memo, false);
  }
};

// A new memo has no rules, owns its rule collection, has inactive hot spots, and has no draw
// buffer until ColorLimMax is set. Its key list starts with room for 100 entries.
TEST_F(ColorMemoTest, CreatedOnItsOwnerWithEmptyState) {
  EXPECT_EQ(memo.Parent(), screen.Host.get());
  EXPECT_EQ(memo.ColorRules()->Count(), 0);
  EXPECT_EQ(memo.ColorRules()->OwnerMemo(), &memo);
  EXPECT_FALSE(memo.HotSpot()->Active);
  EXPECT_EQ(memo.ColorLimMax(), 0);
  EXPECT_EQ(memo.DrawBuffer(), nullptr);
  EXPECT_FALSE(memo.RedrawAlways);
  EXPECT_TRUE(memo.OSVersionOK());
  EXPECT_EQ(memo.KeyList()->Capacity(), 100);
}

// A positive limit allocates the buffer. Setting the same limit again keeps the very same pointer.
// Zero releases the buffer, and so does a negative limit, which is still stored as given (-5 reads
// back as -5).
TEST_F(ColorMemoTest, ColorLimMaxOwnsABufferOfThatManyRecords) {
  memo.SetColorLimMax(10);
  TKeyDescr* buffer = memo.DrawBuffer();
  ASSERT_NE(buffer, nullptr);
  memo.SetColorLimMax(10);
  EXPECT_EQ(memo.DrawBuffer(), buffer);
  memo.SetColorLimMax(0);
  EXPECT_EQ(memo.DrawBuffer(), nullptr);
  memo.SetColorLimMax(-5);
  EXPECT_EQ(memo.ColorLimMax(), -5);
  EXPECT_EQ(memo.DrawBuffer(), nullptr);
}

// Setting rules and hot spot copies their contents. The memo keeps its own rule collection
// pointer, gets both rules with their z-orders, and each copied rule is re-owned by this memo, so
// other can go away afterwards.
TEST_F(ColorMemoTest, WritingRulesAndHotSpotCopiesIntoTheOwnedObjects) {
  TColorMemo other(nullptr);
  AddEditorRules(other, {"if"});
  other.HotSpot()->Active = true;
  TDrawRules* rules = memo.ColorRules();
  memo.SetColorRules(other.ColorRules());
  memo.SetHotSpot(other.HotSpot());
  EXPECT_EQ(memo.ColorRules(), rules);
  ASSERT_EQ(memo.ColorRules()->Count(), 2);
  EXPECT_EQ(memo.ColorRules()->Items(1)->ZOrder, 1);
  EXPECT_EQ(memo.ColorRules()->Items(0)->OwnerMemo(), &memo);
  EXPECT_TRUE(memo.HotSpot()->Active);
}

// Each run is (first offset, last offset inclusive, colour, z-order, last field). Tracing "<html>
// html": the tag covers offsets 0 to 5 and the keyword covers 7 to 10.
TEST_F(ColorMemoTest, RunsAfterAPaint) {
  struct Case {
    const char* name;
    std::function<void(TColorMemo&)> rules;
    std::string text;
    Integer selStart, selLength;
    std::vector<KeyRun> runs;
  };
  // The memo's background colour; a tab inside a key is expected as a run of this colour at
  // z-order 255.
  const TColor back = memo.Color();
  const Case cases[] = {
      {"a tag over its keyword", [](TColorMemo& m) { AddEditorRules(m, {"html"}); }, "<html> html", 0, 0,
       {{0, 5, clRed, 1, 0}, {7, 10, clRed, 0, 1}}},
      {"keyword inside a tag takes the tag's colour", [](TColorMemo& m) { AddEditorRules(m, {"b"}, "<;>;blue"); },
       "<b>bold</b>", 0, 0, {{0, 2, clBlue, 1, 0}, {3, 3, clRed, 0, 1}, {7, 10, clBlue, 1, 0}}},
      {"equal z-order: the later rule wins",
       [](TColorMemo& m) {
         // With the tag's z-order lowered to 0 both rules tie. The tag rule comes later, so it
         // wins the whole span 0 to 5 in blue, and no keyword run is left.
         AddEditorRules(m, {"html"}, "<;>;blue");
         m.ColorRules()->Items(1)->ZOrder = 0;
       },
       "<html>", 0, 0, {{0, 5, clBlue, 0, 0}}},
      {"equal z-order, keyword rule last",
       [](TColorMemo& m) {
         AddEditorRules(m, {"html"}, "<;>;blue");
         m.ColorRules()->Items(1)->ZOrder = 0;
         // Moving the keyword rule to index 1 makes it the later rule. It now wins "html" at 1 to
         // 4 in red, leaving the tag only its two brackets, 0 and 5, in blue.
         m.ColorRules()->Items(0)->SetIndex(1);
       },
       "<html>", 0, 0, {{0, 0, clBlue, 0, 0}, {1, 4, clRed, 0, 1}, {5, 5, clBlue, 0, 0}}},
      {"selection over the middle of a key", [](TColorMemo& m) { AddEditorRules(m, {}); }, "<abcdef>", 3, 2,
       {{0, 2, clRed, 1, 0}, {3, 4, clRed, 254, 0}, {5, 7, clRed, 1, 0}}},
      {"tab inside a key", [](TColorMemo& m) { AddEditorRules(m, {}); }, "<a\tb>", 0, 0,
       {{0, 1, clRed, 1, 0}, {2, 2, back, 255, 0}, {3, 4, clRed, 1, 0}}},
      {"key at the very end", [](TColorMemo& m) { AddEditorRules(m, {}); }, "x <b>", 0, 0, {{2, 4, clRed, 1, 0}}},
      {"disabled rules find nothing",
       [](TColorMemo& m) {
         AddEditorRules(m, {"x"});
         m.ColorRules()->Items(0)->Enabled = false;
         m.ColorRules()->Items(1)->Enabled = false;
       },
       "x <b>", 0, 0, {}},
      {"empty text", [](TColorMemo& m) { AddEditorRules(m, {"x"}); }, "", 0, 0, {}},
  };
  // Rules are cleared for every case so none carry over. The selection is set after the text, so
  // its offsets refer to the new text; "<abcdef>" with start 3 and length 2 splits the tag around
  // a z-order 254 run at 3 to 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.ColorRules()->Clear();
    c.rules(memo);
    memo.SetText(c.text);
    memo.SetSelStart(c.selStart);
    memo.SetSelLength(c.selLength);
    Paint();
    EXPECT_EQ(Runs(memo), c.runs);
  }
}

// Markers 0x1E and 0x1F (BeginChar and EndChar 30 and 31, as set later) give three runs: each
// marker in MarkerColor at z-order 253, and the text between in clBlue at 252. For "a\x1Elink\x1F"
// "b" that is 1, 2 to 5 and 6.
TEST_F(ColorMemoTest, HotSpotsAreFoundInTheirThreeParts) {
  memo.HotSpot()->Active = true;
  memo.HotSpot()->MarkerColor = clGreen;
  struct Case {
    std::string text;
    std::vector<KeyRun> runs;
  };
  const Case cases[] = {
      {"a\x1Elink\x1F" "b", {{1, 1, clGreen, 253, 0}, {2, 5, clBlue, 252, 0}, {6, 6, clGreen, 253, 0}}},
      // an unmatched begin marker is no hot spot
      {"\x1E" "a\x1F\x1E" "b", {{0, 0, clGreen, 253, 0}, {1, 1, clBlue, 252, 0}, {2, 2, clGreen, 253, 0}}},
      {"x\x1E\x1Fy", {{1, 2, clGreen, 253, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    memo.SetText(c.text);
    Paint();
    EXPECT_EQ(Runs(memo), c.runs);
  }
  // With hot spots off, a rule with nothing to find leaves nothing.
  memo.HotSpot()->Active = false;
  // A rule with neither keywords nor begin and end, and hot spots switched off: the paint runs but
  // produces no runs at all.
  memo.ColorRules()->Add();
  Paint();
  EXPECT_TRUE(Runs(memo).empty());
}

// The return fits the record index after the last one written. Starting at 0, the one pair (begin
// at 1, text 2 to 3, end at 4) fills records 0 to 2 and returns 3. Record 3 is marked with
// EmptyKeyStart, and record 2 is the end marker at 4.
TEST_F(ColorMemoTest, FindHotSpotsWritesThreeRecordsPerHotSpot) {
  memo.HotSpot()->Active = true;
  std::string text = "a\x1E" "ab\x1F\x1E" "c";
  text.push_back(0);
  TKeyDescrList list;
  EXPECT_EQ(memo.FindHotSpots(0, text.data(), 0, 7, &list), 3);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(3)->KeyStart, EmptyKeyStart);
  EXPECT_EQ(list.Items(2)->KeyStart, 4);
  // With BeginChar set to 0, no begin and end pair is found in these bytes, so a call starting at
  // record 2 returns 2.
  memo.HotSpot()->BeginChar = 0;
  EXPECT_EQ(memo.FindHotSpots(2, text.data(), 0, 7, &list), 2);
}

// Keys are drawn piece by piece where the control drew their text. Breaks, selected characters and
// tabs are left out: "<a\r\nbb>" gives "<a" at 0 and "bb>" at 4, because CR LF sits at 2 and 3.
TEST_F(ColorMemoTest, DrawsEachRunWhereTheControlDrewItsText) {
  struct Case {
    const char* name;
    std::string text;
    Integer selStart, selLength;
    // (offset of the first character, text) of every TextOut, in order
    std::vector<std::pair<Integer, std::string>> drawn;
  };
  const Case cases[] = {
      {"tag and keyword", "<html> html", 0, 0, {{0, "<html>"}, {7, "html"}}},
      {"over two lines", "<a\r\nbb>\r\nc", 0, 0, {{0, "<a"}, {4, "bb>"}}},
      {"over three lines", "x <a\r\nb b\r\nc> d", 0, 0, {{2, "<a"}, {6, "b b"}, {11, "c>"}}},
      {"selection in the middle", "<abcdef>", 3, 2, {{0, "<ab"}, {5, "ef>"}}},
      {"tab in the key", "<a\tb>", 0, 0, {{0, "<a"}, {3, "b>"}}},
      {"nothing to draw", "plain", 0, 0, {}},
  };
  // The rules are added once; only the text and the selection change from case to case.
  AddEditorRules(memo, {"html"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.SetText(c.text);
    memo.SetSelStart(c.selStart);
    memo.SetSelLength(c.selLength);
    Paint();
    std::vector<TDrawnText> want;
    // Every expected piece is drawn in clRed on the memo's background, without underline.
    for (const auto& [offset, text] : c.drawn)
      want.push_back({At(offset).X, At(offset).Y, text, clRed, memo.Color(), false});
    EXPECT_EQ(memo.Drawn, want);
  }
}

// Markers are drawn with foreground and background both in MarkerColor, so they show as solid
// blocks. The hot spot text is clBlue on the background and underlined. Clearing Underlined
// changes only that flag on the middle piece.
TEST_F(ColorMemoTest, HotSpotMarkersAreBlocksAndItsTextIsUnderlined) {
  memo.HotSpot()->Active = true;
  memo.HotSpot()->MarkerColor = clGreen;
  memo.SetText("a\x1Elink\x1F" "b");
  Paint();
  const TColor back = memo.Color();
  EXPECT_EQ(memo.Drawn, (std::vector<TDrawnText>{{At(1).X, At(1).Y, "\x1E", clGreen, clGreen, false},
                                                 {At(2).X, At(2).Y, "link", clBlue, back, true},
                                                 {At(6).X, At(6).Y, "\x1F", clGreen, clGreen, false}}));
  memo.HotSpot()->Underlined = false;
  Paint();
  ASSERT_EQ(memo.Drawn.size(), 3u);
  EXPECT_FALSE(memo.Drawn[1].Underlined);
}

// Only the keyword rule (dtKeyShow) hands its key to OnDrawKey, with a rectangle from the
// keyword's position, as wide as "html" measures in the memo's font and one line high. KColor
// carries the font colour (clNavy), while the canvas font already holds the key colour clRed.
TEST_F(ColorMemoTest, OnDrawKeyDrawsKeywordsInPlaceOfTheControl) {
  AddEditorRules(memo, {"html"});
  memo.Font()->SetColor(clNavy);
  memo.SetText("<b> html");
  struct Call {
    AnsiString key;
    TRect rect;
    TColor kcolor, canvasColor;
  };
  std::vector<Call> calls;
  memo.OnDrawKey = [&](TCanvas* Canvas, const AnsiString& PKey, TRect Rect, TColor KColor) {
    calls.push_back({PKey, Rect, KColor, Canvas->Font()->Color()});
  };
  Paint();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].key, "html");
  const TPoint p = At(4);
  TCanvas measure;
  measure.SetFont(memo.Font());
  EXPECT_EQ(calls[0].rect, Rect(p.X, p.Y, p.X + measure.TextWidth("html"), p.Y + H()));
  EXPECT_EQ(calls[0].kcolor, clNavy);
  EXPECT_EQ(calls[0].canvasColor, clRed);
  // The tag is no keyword: the memo draws it.
  EXPECT_EQ(memo.Drawn, (std::vector<TDrawnText>{{At(0).X, At(0).Y, "<b>", clRed, memo.Color(), false}}));
}

// An event-drawn rule takes its keys from OnDraw through a buffer of ColorLimMax (4) records. The
// text's last offset is 9, and a key from 0 to any end past it, up to the largest Integer, is cut
// to the three lines' text without overflow.
TEST_F(ColorMemoTest, AHandlersKeyPastTheTextIsDrawnLineByLineWithinIt) {
  TColorRule* rule = memo.ColorRules()->Add();
  rule->KeyDrawingType = dtEventDraw;
  memo.SetColorLimMax(4);
  memo.SetText("ab\r\ncd\r\nef");
  const Integer max = std::numeric_limits<Integer>::max();
  std::vector<TKeyDescr> keys;
  // The handler copies at most two prepared keys into the span, which fits within the four records
  // the limit allows, and reports how many it wrote.
  memo.OnDraw = [&](TObject*, const char*, std::span<TKeyDescr> A, Integer& ItemsCount) {
    std::copy(keys.begin(), keys.end(), A.begin());
    ItemsCount = static_cast<Integer>(keys.size());
  };
  const TColor back = memo.Color();
  const std::vector<TDrawnText> lines{{At(0).X, At(0).Y, "ab", clRed, back, false},
                                      {At(4).X, At(4).Y, "cd", clRed, back, false},
                                      {At(8).X, At(8).Y, "ef", clRed, back, false}};
  for (Integer end : {Integer{9}, Integer{10}, Integer{1000}, max - 1, max}) {
    SCOPED_TRACE(end);
    keys = {TKeyDescr{0, end, clRed, 0, 0}};
    Paint();
    EXPECT_EQ(memo.Drawn, lines);
  }
  // Wholly past the text: no text to draw.
  keys = {TKeyDescr{max - 1, max, clRed, 0, 0}, TKeyDescr{20, 30, clRed, 0, 0}};
  Paint();
  for (const TDrawnText& d : memo.Drawn) EXPECT_EQ(d.Text, "");
}

// A handler's key that ends before it starts, by as far as an Integer goes, has no text.
TEST_F(ColorMemoTest, AHandlersKeyEndingFarBeforeItsStartDrawsNoText) {
  // A key whose end is the smallest Integer ends before its start by nearly the whole range,
  // whether it starts past the text (20) or inside it (3). Draw records are still produced, so the
  // check is not vacuous, but all of them are empty.
  TColorRule* rule = memo.ColorRules()->Add();
  rule->KeyDrawingType = dtEventDraw;
  memo.SetColorLimMax(4);
  memo.SetText("ab\r\ncd");
  const Integer min = std::numeric_limits<Integer>::min();
  memo.OnDraw = [&](TObject*, const char*, std::span<TKeyDescr> A, Integer& ItemsCount) {
    A[0] = TKeyDescr{20, min, clRed, 0, 0};  // past the text
    A[1] = TKeyDescr{3, min, clRed, 0, 0};   // within it
    ItemsCount = 2;
  };
  Paint();
  ASSERT_FALSE(memo.Drawn.empty());
  for (const TDrawnText& d : memo.Drawn) EXPECT_EQ(d.Text, "");
}

TEST_F(ColorMemoTest, RedrawAlwaysRepaintsTheCaretLineUpToTheCaret) {
  AddEditorRules(memo, {});
  memo.RedrawAlways = true;
  memo.Font()->SetColor(clNavy);
  memo.SetText("zz\r\nabcdefgh <b>");
  memo.SetSelStart(4 + 5);
  Paint();
  EXPECT_EQ(Runs(memo), (std::vector<KeyRun>{{4, 9, clNavy, 0, 0}, {13, 15, clRed, 1, 0}}));
  EXPECT_EQ(memo.Drawn[0], (TDrawnText{At(4).X, At(4).Y, "abcdef", clNavy, memo.Color(), false}));
}

// Text of many lines, each holding a tag.
std::string TaggedLines(int count) {
  // Line i reads "line <i>" plus CR LF, so its tag starts five characters into the line, at
  // LineIndex(i) + 5.
  std::string text;
  for (int i = 0; i < count; ++i) text += "line <" + std::to_string(i) + ">\r\n";
  return text;
}

TEST_F(ColorMemoTest, OnlyFullyVisibleLinesAreScanned) {
  AddEditorRules(memo, {});
  memo.SetText(TaggedLines(40));
  Paint();
  // The first line whose bottom does not fit.
  int cut = 0;
  while (memo.PosFromChar(memo.LineIndex(cut)).Y + H() < memo.ClientHeight()) ++cut;
  // At least three lines must fit, otherwise the count check says little.
  ASSERT_GT(cut, 2);
  const std::vector<KeyRun> runs = Runs(memo);
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(cut));
  EXPECT_EQ(memo.LineFromChar(runs.back().start), cut - 1);
}

TEST_F(ColorMemoTest, KeyMaxHeightLooksBackForKeysBeginningAboveTheWindow) {
  AddEditorRules(memo, {});
  std::string text;
  for (int i = 0; i < 40; ++i) text += i == 8 ? "<open\r\n" : i == 10 ? "close>\r\n" : "plain\r\n";
  text += "<0>";
  memo.SetText(text);
  struct Case {
    Integer keyMaxHeight, firstLine;
    std::vector<Integer> keyLines;  // line of each key's start
  };
  const Case cases[] = {{3, 10, {8}}, {1, 10, {}}, {2, 10, {}}, {3, 9, {8}}, {3, 1, {8}}, {0, 8, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keyMaxHeight << " from " << c.firstLine);
    memo.ColorRules()->Items(0)->KeyMaxHeight = c.keyMaxHeight;
    // Scrolling to the top first gives each case a known start. The thumb position carries the
    // target line in the high word of the WPARAM.
    memo.Perform(WM_VSCROLL, SB_TOP);
    memo.Perform(WM_VSCROLL, SB_THUMBPOSITION | (static_cast<WPARAM>(c.firstLine) << 16));
    ASSERT_EQ(memo.FirstVisibleLine(), c.firstLine);
    Paint();
    std::vector<Integer> lines;
    for (const KeyRun& r : Runs(memo)) lines.push_back(memo.LineFromChar(r.start));
    EXPECT_EQ(lines, c.keyLines);
  }
}

// ---- pixels ----------------------------------------------------------------------------

TEST_F(ColorMemoTest, ThePaintShowsTheKeysInTheirColours) {
  // The first two lines take 15 and 13 characters, so "<abcdef>" starts at 28 and the selection 31
  // to 32 is "cd". The ink ranges below use an end one past the last character, e.g. 0 to 6 for
  // "<html>".
  AddEditorRules(memo, {"html", "b"}, "<;>;blue");
  memo.SetText("<html> html x\r\nplain <b> x\r\n<abcdef>\r\n" + TaggedLines(30));
  memo.SetSelStart(31);  // "cd" of <abcdef>
  memo.SetSelLength(2);
  memo.Invalidate();
  const QImage image = screen.Grab();
  const Integer h = H();
  auto ink = [&](Integer from, Integer to) { return InkOf(image, memo, from, to, h); };
  // the tag <html> is blue over its keyword, the keyword alone red
  EXPECT_GT(ink(0, 6).blue, 0);
  // Neither red nor dark pixels inside "<html>": the blue tag fully covers the keyword under it.
  EXPECT_EQ(ink(0, 6).red + ink(0, 6).dark, 0);
  EXPECT_GT(ink(7, 11).red, 0);
  EXPECT_EQ(ink(7, 11).dark, 0);
  // plain text stays dark
  EXPECT_GT(ink(12, 13).dark, 0);
  // b inside <b> in the tag's colour
  EXPECT_GT(ink(21, 24).blue, 0);
  EXPECT_EQ(ink(21, 24).red, 0);
  // around the selection the key is drawn, the selection keeps the control's highlight
  EXPECT_GT(ink(28, 31).blue, 0);
  EXPECT_GT(ink(33, 36).blue, 0);
  EXPECT_EQ(ink(31, 33).blue, 0);
  // the line cut by the bottom of the window keeps the control's own colours
  int cut = 0;
  while (memo.PosFromChar(memo.LineIndex(cut)).Y + h < memo.ClientHeight()) ++cut;
  const Integer cutStart = memo.LineIndex(cut);
  // At least three pixels of the cut line must be on screen, so the ink check below has pixels to
  // look at.
  ASSERT_LT(memo.PosFromChar(cutStart).Y, memo.ClientHeight() - 3);
  const QImage bottom = image.copy(0, memo.PosFromChar(cutStart).Y, image.width(),
                                   memo.ClientHeight() - memo.PosFromChar(cutStart).Y);
  const Ink cutInk = InkIn(bottom, 0, 0, bottom.width(), bottom.height());
  EXPECT_GT(cutInk.dark, 0);
  EXPECT_EQ(cutInk.blue, 0);
}

// A key found through the look-back that begins two lines above the window still shows on
// the lines in view; the lines above the window are no missing positions.
TEST_F(ColorMemoTest, AKeyBeginningAboveTheWindowShowsOnTheLinesInView) {
  AddEditorRules(memo, {});
  memo.ColorRules()->Items(0)->KeyMaxHeight = 3;
  std::string text;
  for (int i = 0; i < 8; ++i) text += "plain\r\n";
  text += "x <a\r\nbbb\r\ncc> d\r\n";  // lines 8 to 10
  for (int i = 0; i < 30; ++i) text += "plain\r\n";
  memo.SetText(text);
  memo.Perform(WM_VSCROLL, SB_THUMBPOSITION | (10 << 16));
  ASSERT_EQ(memo.FirstVisibleLine(), 10);
  Paint();
  const Integer line10 = memo.LineIndex(10);
  std::vector<std::pair<Integer, std::string>> drawn;
  for (const TDrawnText& d : memo.Drawn) drawn.push_back({d.Y, d.Text});
  const std::vector<std::pair<Integer, std::string>> want = {
      {At(line10 - 11).Y, "<a"}, {At(line10 - 5).Y, "bbb"}, {At(line10).Y, "cc>"}};
  EXPECT_EQ(drawn, want);
  memo.Invalidate();
  const QImage image = screen.Grab();
  // The in-view piece "cc>" (line10 to line10 + 3) must show red and no dark text.
  EXPECT_GT(InkOf(image, memo, line10, line10 + 3, H()).red, 0);
  EXPECT_EQ(InkOf(image, memo, line10, line10 + 3, H()).dark, 0);
}

// With no look-back the first line to scan lies below the caret's line; on the last line
// that is past the text, and a typed character scans nothing (not the whole text).
TEST_F(ColorMemoTest, NoLookBackOnTheLastLineScansNothing) {
  // With no look-back and the caret at the end of the last line, typing one character asks for a
  // caret-line repaint (true). KeysMinStart stays -1 and nothing is drawn.
  AddEditorRules(memo, {"key"});
  memo.ColorRules()->Items(0)->KeyMaxHeight = 0;
  memo.SetText("<a> key\r\nkey <b");
  memo.SetSelStart(memo.GetTextLen());
  // Pending paints are flushed first, so Redraws and Drawn hold only what the key press causes.
  QApplication::processEvents();
  memo.Redraws.clear();
  memo.Drawn.clear();
  QTest::keyClicks(screen.View(), "x");
  ASSERT_EQ(memo.Redraws, std::vector<bool>{true});
  EXPECT_EQ(memo.KeysMinStart(), -1);
  EXPECT_TRUE(memo.Drawn.empty()) << memo.Drawn.front().Text;
}

// ---- when the keys are repainted -------------------------------------------------------

TEST_F(ColorMemoTest, ChangesRepaintTheCaretLineOnlyForOneTypedCharacter) {
  // Only one character typed into an existing line gives a caret-line repaint (true). The first
  // character, Return, Backspace and a two-character paste give full repaints. Trace: "ab\r\n", x
  // typed at 1 and removed, "yz" pasted at 1, q typed at 3, which yields "ayzqb\r\n".
  AddEditorRules(memo, {});
  QWidget* view = screen.View();
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<bool> redraws;
  };
  const Step steps[] = {
      {"first character into the empty memo", [&] { QTest::keyClicks(view, "a"); }, {false}},
      {"a second one", [&] { QTest::keyClicks(view, "b"); }, {true}},
      {"a line break", [&] { QTest::keyClick(view, Qt::Key_Return); }, {false}},
      {"one in the middle of a line",
       [&] {
         memo.SetSelStart(1);
         QTest::keyClicks(view, "x");
       },
       {true}},
      {"deleting one", [&] { QTest::keyClick(view, Qt::Key_Backspace); }, {false}},
      {"pasting two", [&] { memo.SetSelText("yz"); }, {false}},
      {"typing after that", [&] { QTest::keyClicks(view, "q"); }, {true}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    memo.Redraws.clear();
    s.act();
    EXPECT_EQ(memo.Redraws, s.redraws);
  }
  EXPECT_EQ(memo.Text(), "ayzqb\r\n");
}

// With RedrawAlways every typed character gets a full repaint. Once it is cleared, the next
// character still gets a full repaint, not a caret-line one.
TEST_F(ColorMemoTest, RedrawAlwaysRepaintsEverythingAtEveryChange) {
  AddEditorRules(memo, {});
  memo.SetText("abc");
  memo.SetSelStart(3);
  memo.RedrawAlways = true;
  memo.Redraws.clear();
  QTest::keyClicks(screen.View(), "de");
  EXPECT_EQ(memo.Redraws, (std::vector<bool>{false, false}));
  // What the last ordinary change saw is kept: typing on now is one more character.
  memo.RedrawAlways = false;
  memo.Redraws.clear();
  QTest::keyClicks(screen.View(), "f");
  EXPECT_EQ(memo.Redraws, (std::vector<bool>{false}));
}

// While the component is loading, reading or designing, SetText still fires OnChange (three times
// here) but asks for no key repaint. The state is reset afterwards.
TEST_F(ColorMemoTest, ChangesWhileLoadingOnlyFireOnChange) {
  int changes = 0;
  memo.OnChange = [&](TObject*) { ++changes; };
  for (TComponentState state : {csLoading, csReading, csDesigning}) {
    memo.ComponentState = state;
    memo.Redraws.clear();
    memo.SetText("text " + std::to_string(changes));
    EXPECT_TRUE(memo.Redraws.empty());
  }
  EXPECT_EQ(changes, 3);
  memo.ComponentState = 0;
}

// The selection covers 10 to 14. Left ends at 14 and End at 20, both collapsing with one full
// repaint. Shift+Left shrinks it to 10 to 13. Ctrl+Right and Left with no selection repaint
// nothing. Tab replaces "abcde", leaving the caret at 11.
TEST_F(ColorMemoTest, NavigationKeysCollapseASelectionToItsUpperEnd) {
  AddEditorRules(memo, {});
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    Integer selLength;
    Integer selStart, selLengthAfter;
    std::string text;
    std::vector<bool> redraws;
  };
  const std::string digits = "0123456789abcdefghij";
  const Case cases[] = {
      {"left", Qt::Key_Left, Qt::NoModifier, 5, 14, 0, digits, {false}},
      {"end", Qt::Key_End, Qt::NoModifier, 5, 20, 0, digits, {false}},
      // releasing Shift afterwards repaints
      {"shift+left extends", Qt::Key_Left, Qt::ShiftModifier, 5, 10, 4, digits, {false}},
      {"ctrl+right moves from the selection", Qt::Key_Right, Qt::ControlModifier, 5, -1, 0, digits, {}},
      {"no selection", Qt::Key_Left, Qt::NoModifier, 0, 9, 0, digits, {}},
      // the tab replaces the selection: it was not collapsed first
      {"tab", Qt::Key_Tab, Qt::NoModifier, 5, 11, 0, "0123456789\tfghij", {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.SetText(digits);
    memo.SetSelStart(10);
    memo.SetSelLength(c.selLength);
    memo.Redraws.clear();
    QTest::keyClick(screen.View(), c.key, c.mods);
    if (c.selStart >= 0) {
      EXPECT_EQ(memo.SelStart(), c.selStart);
    }
    EXPECT_EQ(memo.SelLength(), c.selLengthAfter);
    EXPECT_EQ(memo.Text(), c.text);
    EXPECT_EQ(memo.Redraws, c.redraws);
  }
}

TEST_F(ColorMemoTest, ShiftReleaseAndMouseButtonsRepaint) {
  AddEditorRules(memo, {});
  memo.SetText("some text");
  const QPoint p(20, 5);
  // The release as the window system reports it: with the state before it, Shift included.
  auto ReleaseShift = [&](Qt::KeyboardModifiers held) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, held | Qt::ShiftModifier);
    QApplication::sendEvent(screen.View(), &release);
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<bool> redraws;
  };
  // A Shift release repaints once unless Ctrl or Alt is still held. A left click repaints twice, a
  // Ctrl+left click once, and a right click not at all.
  const Case cases[] = {
      {"shift released", [&] { ReleaseShift(Qt::NoModifier); }, {false}},
      {"shift released, ctrl held", [&] { ReleaseShift(Qt::ControlModifier); }, {}},
      {"shift released, alt held", [&] { ReleaseShift(Qt::AltModifier); }, {}},
      {"left click", [&] { QTest::mouseClick(screen.Viewport(), Qt::LeftButton, Qt::NoModifier, p); }, {false, false}},
      {"ctrl+left click", [&] { QTest::mouseClick(screen.Viewport(), Qt::LeftButton, Qt::ControlModifier, p); }, {false}},
      {"right click", [&] { QTest::mouseClick(screen.Viewport(), Qt::RightButton, Qt::NoModifier, p); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.Redraws.clear();
    c.act();
    EXPECT_EQ(memo.Redraws, c.redraws);
  }
}

// SB_LINEDOWN moves the first visible line to 1 before OnVScroll runs. Each scroll event is
// followed by a RedrawKeys, in the order recorded in Events.
TEST_F(ColorMemoTest, ScrollingFiresItsEventBeforeTheKeysAreRepainted) {
  AddEditorRules(memo, {});
  memo.SetText(TaggedLines(60));
  Integer seenLine = -1;
  memo.OnVScroll = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &memo);
    seenLine = memo.FirstVisibleLine();
    memo.Events.push_back("OnVScroll");
  };
  memo.OnHScroll = [&](TObject*) { memo.Events.push_back("OnHScroll"); };
  memo.Events.clear();
  memo.Perform(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(seenLine, 1);
  memo.Perform(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(memo.Events, (std::vector<std::string>{"OnVScroll", "RedrawKeys", "OnHScroll", "RedrawKeys"}));
  // the keys of the new first line are collected
  EXPECT_EQ(memo.LineFromChar(Runs(memo).front().start), 1);
}

// A viewport repaint goes through the paint path, recorded in PaintRedraws, not Redraws, and ends
// by drawing the key "<b>".
TEST_F(ColorMemoTest, AWindowPaintEndsWithTheKeys) {
  AddEditorRules(memo, {});
  memo.SetText("<b>");
  QApplication::processEvents();
  memo.Redraws.clear();
  memo.PaintRedraws.clear();
  memo.Drawn.clear();
  memo.Invalidate();
  screen.Viewport()->repaint();
  EXPECT_TRUE(memo.Redraws.empty());
  EXPECT_EQ(memo.PaintRedraws, (std::vector<bool>{false}));
  ASSERT_EQ(memo.Drawn.size(), 1u);
  EXPECT_EQ(memo.Drawn[0].Text, "<b>");

  // A paint of one line (a selection made on it) collects every visible key and
  // draws those on that line.
  memo.SetText(TaggedLines(8));
  QApplication::processEvents();
  memo.SetSelStart(memo.LineIndex(3));
  memo.SetSelLength(2);
  memo.Drawn.clear();
  screen.Viewport()->repaint();
  EXPECT_EQ(Runs(memo).size(), 9u);
  EXPECT_EQ(memo.Drawn, (std::vector<TDrawnText>{{At(memo.LineIndex(3) + 5).X, At(memo.LineIndex(3) + 5).Y, "<3>",
                                                  clRed, memo.Color(), false}}));
}

// No rules and no hot spots, a disabled memo, and a hidden memo each leave nothing drawn and the
// key list empty. Hot spots alone are enough to get a paint.
TEST_F(ColorMemoTest, NothingIsPaintedThroughAClosedGate) {
  memo.SetText("<b>");
  struct Case {
    const char* name;
    std::function<void()> close, open;
  };
  const Case cases[] = {
      {"no rules and no hot spots", [] {}, [] {}},
      {"disabled", [&] { memo.SetEnabled(false); }, [&] { memo.SetEnabled(true); }},
      {"hidden", [&] { memo.SetVisible(false); }, [&] { memo.SetVisible(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.ColorRules()->Clear();
    // Only the first case stays without rules, so in the others the closed gate alone stops the
    // paint.
    if (std::string(c.name) != "no rules and no hot spots") AddEditorRules(memo, {});
    memo.KeyList()->Clear();
    c.close();
    Paint();
    EXPECT_TRUE(memo.Drawn.empty());
    EXPECT_EQ(memo.KeyList()->Count(), 0);
    c.open();
  }
  // Hot spots alone open the gate.
  memo.ColorRules()->Clear();
  memo.HotSpot()->Active = true;
  memo.SetText("\x1E" "a\x1F");
  Paint();
  EXPECT_EQ(memo.Drawn.size(), 3u);
}

// ---- hot spots under the mouse ---------------------------------------------------------

class HotSpotMouseTest : public ColorMemoTest {
 protected:
  // Hot spots are on for every mouse test. Each click's text is collected, and the sender is
  // checked to be the memo.
  void SetUp() override {
    memo.HotSpot()->Active = true;
    memo.OnHotSpotClick = [this](TObject* Sender, const AnsiString& SRC) {
      EXPECT_EQ(Sender, &memo);
      clicked.push_back(SRC);
    };
  }
  // Two pixels right of the character's left edge and halfway down its line, so the hit lands on
  // that character and not on a neighbour.
  QPoint Over(Integer offset) const {
    const TPoint p = At(offset);
    return QPoint(p.X + 2, p.Y + H() / 2);
  }
  // A real mouse move over the viewport, as the window system delivers it.
  void MoveTo(Integer offset) { QTest::mouseMove(screen.Viewport(), Over(offset)); QApplication::processEvents(); }
  std::vector<AnsiString> clicked;
};

// In "a\x1Elink\x1F" "b\r\nnext" the text at 2 to 5 and the end marker at 6 show the hand. The
// begin marker at 1, the characters at 0 and 7, and "next" at 10 keep the I-beam set on the host.
TEST_F(HotSpotMouseTest, TheHandShowsOverHotSpotTextOnly) {
  memo.SetText("a\x1Elink\x1F" "b\r\nnext");
  static_cast<TControl*>(screen.Host.get())->SetCursor(crIBeam);
  struct Case {
    Integer offset;
    TCursor cursor;
  };
  const Case cases[] = {{2, crHotSpot}, {3, crHotSpot}, {5, crHotSpot}, {7, crIBeam}, {0, crIBeam},
                        {1, crIBeam},   {6, crHotSpot}, {10, crIBeam}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    MoveTo(c.offset);
    EXPECT_EQ(memo.Cursor(), c.cursor);
  }
  // The registered hand: 32 x 32 with its hot spot at the fingertip.
  MoveTo(3);
  const QCursor shape = screen.Viewport()->cursor();
  EXPECT_EQ(shape.pixmap().size(), QSize(32, 32));
  // The hand cursor is a 32 by 32 pixmap with its hot spot at (13, 9).
  EXPECT_EQ(shape.hotSpot(), QPoint(13, 9));
  // Inactive hot spots leave the cursor alone.
  memo.HotSpot()->Active = false;
  MoveTo(7);
  // With hot spots inactive the cursor is left as it was, the hand from the move over 3, even over
  // plain text.
  EXPECT_EQ(memo.Cursor(), crHotSpot);
}

// A click on the hot spot's text or on its end marker passes the text between the markers. A click
// on the begin marker or after the hot spot passes nothing. With the begin marker on the line
// above, the click still gives "link", without the line break. With equal '"' markers, a click at
// 0 gives "say ".
TEST_F(HotSpotMouseTest, AClickGivesTheTextBetweenTheMarkers) {
  struct Case {
    const char* name;
    std::string text;
    char begin, end;
    Integer offset;
    std::vector<AnsiString> src;
  };
  const Case cases[] = {
      {"on a letter", "a\x1Elink\x1F" "b", 30, 31, 4, {"link"}},
      {"on the end marker", "a\x1Elink\x1F" "b", 30, 31, 6, {"link"}},
      {"on the begin marker", "a\x1Elink\x1F" "b", 30, 31, 1, {}},
      {"after the hot spot", "a\x1Elink\x1F" "b", 30, 31, 7, {}},
      {"begin marker on the line above", "x\x1E\r\nlink\x1F" "b", 30, 31, 5, {"link"}},
      {"equal markers", "say \"hi\" now", '"', '"', 0, {"say "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.HotSpot()->BeginChar = c.begin;
    memo.HotSpot()->EndChar = c.end;
    memo.SetText(c.text);
    clicked.clear();
    // The mouse is moved over the spot first, as a real click would be preceded by a move, then
    // clicked at the same point.
    MoveTo(c.offset);
    QTest::mouseClick(screen.Viewport(), Qt::LeftButton, Qt::NoModifier, Over(c.offset));
    EXPECT_EQ(clicked, c.src);
  }
  // Any button.
  memo.HotSpot()->BeginChar = 30;
  memo.HotSpot()->EndChar = 31;
  memo.SetText("a\x1Elink\x1F" "b");
  clicked.clear();
  MoveTo(3);
  QTest::mouseClick(screen.Viewport(), Qt::RightButton, Qt::NoModifier, Over(3));
  EXPECT_EQ(clicked, (std::vector<AnsiString>{"link"}));
}

// Positions are not cut to 16 bits: a hot spot past 64 KB of text still clicks.
TEST_F(HotSpotMouseTest, HotSpotsWorkPast64KB) {
  // Lines of 42 characters are added until the text passes 70000 bytes, so the hot spot lies
  // beyond 65535. start + 6 lands inside "here", after "see " and the begin marker.
  std::string text;
  while (text.size() < 70000) text += "0123456789012345678901234567890123456789\r\n";
  const Integer start = static_cast<Integer>(text.size());
  text += "see \x1Ehere\x1F";
  memo.SetText(text);
  memo.SetSelStart(start);
  memo.ScrollCaret();
  MoveTo(start + 6);
  EXPECT_EQ(memo.Cursor(), crHotSpot);
  QTest::mouseClick(screen.Viewport(), Qt::LeftButton, Qt::NoModifier, Over(start + 6));
  EXPECT_EQ(clicked, (std::vector<AnsiString>{"here"}));
}

}  // namespace

namespace {

// Copying only the stretch that is scanned and drawn paints exactly what copying the whole
// text paints.
TEST_F(ColorMemoTest, TheScannedStretchAloneGivesTheSamePaint) {
  // Keywords "int" and "x", the second in blue. They are case-sensitive and whole words only, so
  // whether a keyword starts the scanned stretch depends on the byte just before it. Keys may span
  // up to three lines, and hot spots are on.
  AddEditorRules(memo, {"int", "x;blue"});
  TColorRule* words = memo.ColorRules()->Items(0);
  words->KeyCase = true;
  words->PartWord = false;
  words->KeyMaxHeight = 3;
  memo.HotSpot()->Active = true;
  // Every line begins with a keyword, so the byte before the scanned stretch decides.
  std::string text;
  // Every third entry is two lines long, with a tag spanning the line break and a hot spot. The
  // other lines hold a tab and a one-line tag.
  for (int i = 0; i < 200; ++i) text += i % 3 ? "int x\tint <a>\r\n" : "int <a\r\nint b> \x1Elink\x1F x\r\n";
  struct Case {
    const char* name;
    Integer firstLine, caretLine;
    bool redrawAlways, caretLineOnly;
  };
  const Case cases[] = {{"top", 0, 0, false, false},          {"scrolled", 50, 51, false, false},
                        {"caret line", 50, 52, false, true},   {"caret below", 50, 190, true, false},
                        {"caret above", 100, 3, true, false},  {"caret line, redraw always", 50, 53, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A different text each time: whatever an earlier paint copied is stale now.
    text = "ab" + text;
    memo.CopyWholeText = false;
    memo.SetText(text);
    memo.RedrawAlways = c.redrawAlways;
    // The caret sits four characters into its line, with three characters selected, so selection
    // pieces appear in both paints.
    memo.SetSelStart(memo.LineIndex(c.caretLine) + 4);
    memo.SetSelLength(3);
    memo.Perform(WM_VSCROLL, SB_THUMBPOSITION | (static_cast<WPARAM>(c.firstLine) << 16));
    ASSERT_EQ(memo.FirstVisibleLine(), c.firstLine);
    const TPaintedBothWays painted = PaintBothWays(memo, c.caretLineOnly);
    const auto& runs = painted.Runs;
    const auto& drawn = painted.Drawn;
    // The second paint must draw more than three pieces, so the comparison is not between two
    // near-empty paints.
    EXPECT_GT(drawn[1].size(), 3u);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(drawn[0], drawn[1]);
  }
}

}  // namespace

namespace {

// Layering and runs against a plain per-character model, over keys an OnDraw handler makes up.
TEST_F(ColorMemoTest, RunsFollowThePerCharacterPriorityRule) {
  // One event-drawn rule at z-order 2. The model gives handler keys with z-order 0 that rule's 2.
  // Seed 7 makes the 300 rounds the same on every run.
  TColorRule* rule = memo.ColorRules()->Add();
  rule->KeyDrawingType = dtEventDraw;
  rule->ZOrder = 2;
  memo.SetColorLimMax(64);
  memo.SetText("abcdefghijklmnopqrstuvwxyz0123\r\nabcdefghijklmnopqrstuvwxyz0123\r\nabcdefghij");
  std::mt19937 random(7);
  std::vector<TKeyDescr> keys;
  memo.OnDraw = [&](TObject*, const char*, std::span<TKeyDescr> A, Integer& ItemsCount) {
    std::copy(keys.begin(), keys.end(), A.begin());
    ItemsCount = static_cast<Integer>(keys.size());
  };
  const TColor colors[] = {clRed, clBlue, clGreen};
  // The value 2 appears twice to make ties with the rule's level common. 252 to 255 are the levels
  // used for hot spots, selection and tabs.
  const Byte zorders[] = {0, 1, 2, 2, 3, 252, 253, 254, 255};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    keys.clear();
    const int count = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) {
      const Integer start = static_cast<Integer>(random() % 70);
      // Ends range from start - 2 to start + 11, so some keys end before they start and cover
      // nothing.
      const Integer end = start + static_cast<Integer>(random() % 14) - 2;  // sometimes before its start
      keys.push_back({start, end, colors[random() % 3], zorders[random() % 9], 0});
    }
    // The model: every character goes to the last key with the highest z-order over it.
    struct Cell {
      bool covered = false;
      TColor color = 0;
      int z = 0;
    };
    // Starts stay below 70 and ends at most 81, so 100 cells hold every position a key can reach.
    std::vector<Cell> cells(100);
    for (const TKeyDescr& k : keys) {
      const int z = k.KeyZOrder != 0 ? k.KeyZOrder : 2;
      for (Integer p = k.KeyStart; p <= k.KeyEnd; ++p)
        if (!cells[p].covered || cells[p].z <= z) cells[p] = {true, k.KeyColor, z};
    }
    std::vector<KeyRun> want;
    // Keys that cover nothing at all are left as they came.
    Integer minStart = 1000, maxEnd = -1;
    for (const TKeyDescr& k : keys) minStart = std::min(minStart, k.KeyStart), maxEnd = std::max(maxEnd, k.KeyEnd);
    if (maxEnd < minStart)
      for (const TKeyDescr& k : keys) want.push_back({k.KeyStart, k.KeyEnd, k.KeyColor, k.KeyZOrder ? k.KeyZOrder : 2, 0});
    // Adjacent covered characters of the same colour and z-order merge into one run; a change of
    // either starts a new run.
    for (Integer p = 0; p < 100; ++p) {
      if (!cells[p].covered) continue;
      if (!want.empty() && want.back().end == p - 1 && want.back().color == cells[p].color &&
          want.back().zorder == cells[p].z)
        ++want.back().end;
      else
        want.push_back({p, p, cells[p].color, cells[p].z, 0});
    }
    Paint();
    EXPECT_EQ(Runs(memo), want);
  }
}

}  // namespace
