// The rule scanner of a color memo's rule, in its four modes.
#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <ostream>
#include <vector>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "StringLists.h"
#include "system/CodePage.h"

namespace {

// A plain copy of one key record's five fields; the defaulted == lets whole vectors of keys be
// compared in one EXPECT_EQ.
struct Key {
  Integer start, end;
  TColor color;
  int zorder, flag;
  friend bool operator==(const Key&, const Key&) = default;
};

// Googletest finds this by argument-dependent lookup in the same namespace and uses it to print
// Keys in failure messages, with colours in hex.
void PrintTo(const Key& k, std::ostream* os) {
  *os << "{" << k.start << ".." << k.end << " color " << std::hex << k.color << std::dec << " z " << k.zorder
      << " flag " << k.flag << "}";
}

// Each test configures the one rule added to the fixture's memo and scans through Scan, which
// reads back what the rule wrote into the memo's key list.
class FindKeysTest : public ::testing::Test {
 protected:
  TColorMemo memo{nullptr};
  TColorRule* rule = memo.ColorRules()->Add();

  // Scans Text (which may hold bytes after its terminating zero) from
  // ScanStart; returns the keys written from Index on and the next index.
  std::vector<Key> Scan(const std::string& Text, Integer ScanStart = 0, Integer Index = 0, Integer* Next = nullptr) {
    buffer.assign(Text.begin(), Text.end());
    buffer.push_back(0);
    // The scan ends at the first zero, not at Text's size: for "int\0int" endOffset is 3, while
    // the bytes after the zero stay in the buffer, where a read past the end would meet them.
    const Integer endOffset = static_cast<Integer>(std::strlen(buffer.data()));
    // FindKeys writes keys from slot Index on and returns the index after the last key it counts;
    // only slots Index to next - 1 are read back.
    const Integer next = rule->FindKeys(Index, buffer.data(), ScanStart, endOffset, memo.KeyList());
    if (Next) *Next = next;
    std::vector<Key> keys;
    for (Integer i = Index; i < next; ++i) {
      const TKeyDescr* d = memo.KeyList()->Items(i);
      keys.push_back({d->KeyStart, d->KeyEnd, d->KeyColor, d->KeyZOrder, d->KeyFlag});
    }
    return keys;
  }
  std::vector<char> buffer;
};

TEST_F(FindKeysTest, KeywordsFindWholeWordsInEitherCase) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> keywords;
    bool keyCase, partWord;
    Integer scanStart;
    std::vector<std::pair<Integer, Integer>> spans;
  };
  const std::string k30 = "abcdefghijklmnopqrstuvwxyzABCD";
  // Spans are inclusive byte offsets: "int" at 0 gives {0, 2}. With PartWord, matches do not
  // overlap: "aa" in "aaa" is found at 0..1 and the search goes on from 2. Keys come grouped by
  // keyword in list order, so both keys of "a" precede those of "b".
  const Case cases[] = {
      {"digit after the word is no letter", "int x; print(int32)", {"int"}, false, false, 0, {{0, 2}, {13, 15}}},
      {"underscore separates, at sign joins", "my_int @int", {"int"}, false, false, 0, {{3, 5}}},
      {"case folded", "BEGIN begin BeGiN Begin", {"Begin"}, false, false, 0, {{0, 4}, {6, 10}, {12, 16}, {18, 22}}},
      {"exact case", "BEGIN begin BeGiN Begin", {"Begin"}, true, false, 0, {{18, 22}}},
      {"occurrences never overlap", "aaa", {"aa"}, false, true, 0, {{0, 1}}},
      {"inside words with PartWord", "printing", {"int"}, false, true, 0, {{2, 4}}},
      // Only 30 bytes must match; the key spans the whole keyword.
      {"long keyword", k30 + "XXXXX " + k30 + "YYYYY", {k30 + "12345"}, true, false, 0, {{0, 34}, {36, 70}}},
      // The byte before ScanStart counts in the text, not in the folded copy.
      {"before the scan start, exact", "xint int", {"int"}, true, false, 1, {{5, 7}}},
      {"before the scan start, folded", "xint int", {"int"}, false, false, 1, {{1, 3}, {5, 7}}},
      {"keys of each keyword together", "b a b a", {"a", "b"}, false, false, 0, {{2, 2}, {6, 6}, {0, 0}, {4, 4}}},
      {"text after the zero is not searched", std::string("int\0int", 7), {"int"}, false, false, 0, {{0, 2}}},
      {"no keywords", "int", {"", "  "}, false, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rule is shared by all cases, so every setting the scan reads is set again for each one;
    // the expected keys are red with this ZOrder of 7 and flag 1.
    rule->KeyDrawingType = dtKeyShow;
    rule->KeyCase = c.keyCase;
    rule->PartWord = c.partWord;
    rule->ZOrder = 7;
    TStringList lines;
    for (const std::string& k : c.keywords) lines.Add(k);
    rule->SetKeywords(&lines);
    std::vector<Key> want;
    for (auto [s, e] : c.spans) want.push_back({s, e, clRed, 7, 1});
    EXPECT_EQ(Scan(c.text, c.scanStart), want);
  }
}

TEST_F(FindKeysTest, KeywordColoursComeFromTheirLines) {
  rule->KeyDrawingType = dtKeyShow;
  rule->DefKeyColor = clGreen;
  // In "if a then b" the keys are if at 0..1 in its own blue, then at 5..8 in DefKeyColor green,
  // and a and b at 3 and 10; keys follow the line order, not the text order.
  TStringList lines = Lines({"if;blue", "then", "a*b;#000080"});
  rule->SetKeywords(&lines);
  // "a" of the line a*b has no colour of its own; "b" is navy, written as RGB.
  EXPECT_EQ(Scan("if a then b"), (std::vector<Key>{{0, 1, clBlue, 0, 1},
                                                   {5, 8, clGreen, 0, 1},
                                                   {3, 3, clGreen, 0, 1},
                                                   {10, 10, clNavy, 0, 1}}));
}

// A keyword measured past the end of the searched text: what lies beyond the
// terminating zero is nothing, so it neither refuses the key nor is searched.
TEST_F(FindKeysTest, LongKeywordAtTheEndReadsNothingPastTheText) {
  const std::string k30 = "abcdefghijklmnopqrstuvwxyzABCD";
  rule->KeyDrawingType = dtKeyShow;
  TStringList lines = Lines({k30 + "12345"});
  rule->SetKeywords(&lines);
  for (bool keyCase : {true, false}) {
    SCOPED_TRACE(keyCase);
    rule->KeyCase = keyCase;
    rule->SetKeywords(&lines);
    // Letters after the zero would make the key part of a word if they were read.
    const std::string text = "x " + (keyCase ? k30 : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD")) +
                             std::string(1, '\0') + "ZZZZZZZZ" + k30;
    // The keyword is 35 bytes and only its first 30 must match, so the 30 letters from offset 2
    // give a key as long as the keyword: 2 + 35 - 1 = 36.
    EXPECT_EQ(Scan(text), (std::vector<Key>{{2, 36, clRed, 0, 1}}));
  }
}

TEST_F(FindKeysTest, MarkerPairs) {
  struct Case {
    const char* name;
    TKeyDrawingType mode;
    std::vector<std::string> lines;
    std::string text;
    std::vector<Key> keys;
  };
  // Marker lines are begin;end with an optional colour, and a key runs through the end marker, so
  // "<a><b>" gives 0..2 and 3..5. With "*;*" in "a*b*c" the begin is at 1 and the end search
  // starts at 2, finding 3. In line-end mode the key stops before the CR, and a second marker
  // later on the same line is not taken.
  const Case cases[] = {
      {"tags", dtBeginEnd, {"<;>"}, "<a><b>", {{0, 2, clRed, 3, 0}, {3, 5, clRed, 3, 0}}},
      {"first entry wins a tie", dtBeginEnd, {"<;>", "<!--;-->;green"}, "<!-- x -->", {{0, 9, clRed, 3, 0}}},
      {"comment entry first", dtBeginEnd, {"<!--;-->;green", "<;>"}, "<!-- x -->", {{0, 9, clGreen, 3, 0}}},
      {"across lines", dtBeginEnd, {"<;>"}, "<a\r\nb>", {{0, 5, clRed, 3, 0}}},
      {"end searched from the second byte", dtBeginEnd, {"*;*"}, "a*b*c", {{1, 3, clRed, 3, 0}}},
      {"the earliest begin wins", dtBeginEnd, {"[;]", "(;)"}, "x (a) [b]", {{2, 4, clRed, 3, 0}, {6, 8, clRed, 3, 0}}},
      {"empty end marker ends the search", dtBeginEnd, {"(;"}, "(a) (b)", {}},
      {"to the line end", dtBeginLineEnd, {"//"}, "a // b\r\nc", {{2, 5, clRed, 3, 0}}},
      {"one per line", dtBeginLineEnd, {"//", "#"}, "a // b # c\r\n# d", {{2, 9, clRed, 3, 0}, {12, 14, clRed, 3, 0}}},
      {"last line without a break", dtBeginLineEnd, {";;"}, "; x", {{0, 2, clRed, 3, 0}}},
      {"coloured line end", dtBeginLineEnd, {"rem;blue"}, "rem x\r\nrem", {{0, 4, clBlue, 3, 0}, {7, 9, clBlue, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rule->KeyDrawingType = c.mode;
    rule->ZOrder = 3;
    TStringList lines;
    for (const std::string& l : c.lines) lines.Add(l);
    TStringList none;
    // The other mode's table is given an empty list so markers from an earlier case of that mode
    // do not remain.
    if (c.mode == dtBeginEnd) {
      rule->SetKeyLineEndLst(&none);
      rule->SetKeyBegEndLst(&lines);
    } else {
      rule->SetKeyBegEndLst(&none);
      rule->SetKeyLineEndLst(&lines);
    }
    EXPECT_EQ(Scan(c.text), c.keys);
  }
}

TEST_F(FindKeysTest, UnmatchedBeginLeavesItsSlotEmptyForTheNextWriter) {
  // Five keys already in the list make the scan write from slot 5 on.
  for (int i = 0; i < 5; ++i) memo.KeyList()->Add(new TKeyDescr{i, i, 0, 0, 0});
  TStringList lines = Lines({"<;>"});
  rule->SetKeyBegEndLst(&lines);
  Integer next = 0;
  // <b> gives 2..4 in slot 5; the unmatched <d takes slot 6 but leaves it at EmptyKeyStart, and
  // next stays 6 so it is not counted. KeysMinStart and KeysMaxEnd come out as 2 and 4, not 0, so
  // the five earlier keys do not enter them.
  EXPECT_EQ(Scan("a <b> c <d", 0, 5, &next), (std::vector<Key>{{2, 4, clRed, 0, 0}}));
  EXPECT_EQ(next, 6);
  ASSERT_EQ(memo.KeyList()->Count(), 7);
  EXPECT_EQ(memo.KeyList()->Items(6)->KeyStart, EmptyKeyStart);
  EXPECT_EQ(memo.KeysMinStart(), 2);
  EXPECT_EQ(memo.KeysMaxEnd(), 4);
}

TEST_F(FindKeysTest, RuleWithoutTablesFindsNothing) {
  for (TKeyDrawingType mode : {dtKeyShow, dtBeginEnd, dtBeginLineEnd}) {
    TColorRule* fresh = memo.ColorRules()->Add();
    fresh->KeyDrawingType = mode;
    // The lists are filled directly rather than through SetKeywords or SetKeyBegEndLst; in each
    // mode FindKeys then writes nothing and returns its start index 0.
    fresh->Keywords()->Add("a");
    fresh->KeyBegEndLst()->Add("a;b");
    std::vector<char> text{'a', 'b', 0};
    EXPECT_EQ(fresh->FindKeys(0, text.data(), 0, 2, memo.KeyList()), 0) << mode;
  }
}

TEST_F(FindKeysTest, EventDrawTakesTheHandlersKeys) {
  rule->KeyDrawingType = dtEventDraw;
  rule->ZOrder = 9;
  int calls = 0;
  Integer itemsCount = 0;
  std::size_t arrayLength = 0;
  // The handler sees the rule as sender, the text from the scan start, and an array of zeroed
  // records whose length follows the memo's colour limit; it fills records and sets ItemsCount to
  // how many it used.
  memo.OnDraw = [&](TObject* Sender, const char* FromPos, std::span<TKeyDescr> A, Integer& ItemsCount) {
    ++calls;
    EXPECT_EQ(Sender, rule);
    EXPECT_STREQ(FromPos, "fg hij");
    arrayLength = A.size();
    for (const TKeyDescr& d : A) EXPECT_EQ(d.KeyStart | d.KeyEnd | d.KeyColor | d.KeyZOrder | d.KeyFlag, 0);
    A[0] = TKeyDescr{0, 3, clRed, 0, 1};
    if (A.size() > 2) A[2] = TKeyDescr{4, 5, clBlue, 200, 1};
    ItemsCount = itemsCount;
  };

  // No buffer: the handler is not asked.
  EXPECT_TRUE(Scan("abcdefg hij", 5).empty());
  EXPECT_EQ(calls, 0);

  struct Case {
    Integer limMax, itemsCount;
    std::size_t arrayLength;
    std::vector<Key> keys;
  };
  // Offsets count from the scan start 5, so record 0's 0..3 becomes 5..8; a record ZOrder of 0
  // takes the rule's 9 while 200 is kept, and every flag comes back 0. A limit of 9000 gives an
  // array of 8001 records, and an ItemsCount of 0 or below gives no keys.
  const Case cases[] = {
      {4, 1, 4, {{5, 8, clRed, 9, 0}}},
      // the second record is the zeroed one: one black byte at FromPos
      {4, 2, 4, {{5, 8, clRed, 9, 0}, {5, 5, clBlack, 9, 0}}},
      // more items than the array holds: only the array is read
      {3, 10, 3, {{5, 8, clRed, 9, 0}, {5, 5, clBlack, 9, 0}, {9, 10, clBlue, 200, 0}}},
      {9000, 0, 8001, {}},
      {4, -3, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limMax);
    memo.SetColorLimMax(c.limMax);
    itemsCount = c.itemsCount;
    EXPECT_EQ(Scan("abcdefg hij", 5), c.keys);
    EXPECT_EQ(arrayLength, c.arrayLength);
  }
}

TEST_F(FindKeysTest, EventDrawKeysFarFromTheTextStayWithinIntegers) {
  rule->KeyDrawingType = dtEventDraw;
  memo.SetColorLimMax(4);
  const Integer max = std::numeric_limits<Integer>::max(), min = std::numeric_limits<Integer>::min();
  memo.OnDraw = [&](TObject*, const char*, std::span<TKeyDescr> A, Integer& ItemsCount) {
    // Each offset is added to the scan start 5: max - 1 + 5 and max + 5 pass the largest Integer
    // and come out as max - 1, while min + 5 fits and stays.
    A[0] = TKeyDescr{max - 1, max, clRed, 0, 0};
    A[1] = TKeyDescr{min, -1, clRed, 0, 0};
    A[2] = TKeyDescr{0, max, clRed, 0, 0};
    ItemsCount = 3;
  };
  // Offsets count from the scan start; a sum past the largest Integer stops short of
  // EmptyKeyStart, which would end the list.
  EXPECT_EQ(Scan("abcdefg hij", 5), (std::vector<Key>{{max - 1, max - 1, clRed, 0, 0},
                                                      {min + 5, 4, clRed, 0, 0},
                                                      {5, max - 1, clRed, 0, 0}}));
}

}  // namespace

// Keywords, markers and hot-spot markers match only where a character starts, and markers
// cut to six bytes are cut back to a character boundary. Shift-JIS trail bytes take ASCII
// values: ア is 83 41 ("A"), ー 81 5B ("["), ‐ 81 5D ("]"), ァ 83 40 ("@").
TEST_F(FindKeysTest, MultibyteCharactersAreNeverSplit) {
  enum Kind { Keywords, Pairs, LineEnds, HotSpots };
  struct Case {
    const char* name;
    int codePage;
    Kind kind;
    std::vector<std::string> lines;  // keyword or marker lines; for hot spots the two markers
    bool keyCase, partWord;
    std::string text;
    std::vector<std::pair<Integer, Integer>> spans;
  };
  // In "begin marker cut back to a character" the begin marker is 7 bytes: cut to six it would end
  // inside its third double-byte character, so 5 bytes remain, matching 0..4 before the > at 5. In
  // UTF-8, < and two three-byte characters likewise cut back to 4 bytes. The split-candidate case
  // finds nothing because every 41 83 in its text starts on a trail byte.
  const Case cases[] = {
      {"keyword on a trail byte", CP_SHIFTJIS, Keywords, {"a"}, false, true, "\x83\x41 a", {{3, 3}}},
      {"keyword on a trail byte, whole words", CP_SHIFTJIS, Keywords, {"a"}, false, false, "\x83\x41 a", {{3, 3}}},
      {"exact case on a trail byte", CP_SHIFTJIS, Keywords, {"A"}, true, false, "\x83\x41 A", {{3, 3}}},
      {"a double-byte character before a word is no letter", CP_SHIFTJIS, Keywords, {"int"}, false, false,
       "\x83\x41int", {{2, 4}}},
      {"trail bytes are not case-folded", CP_SHIFTJIS, Keywords, {"\x83\x62"}, false, false, "\x83\x42\x83\x62",
       {{2, 3}}},
      {"match after a split candidate", CP_SHIFTJIS, Keywords, {"\x41\x83"}, true, true, "\x83\x41\x83\x41\x83",
       {}},
      {"begin marker on a trail byte", CP_SHIFTJIS, Pairs, {"[;]"}, false, false, "\x81\x5B[x]", {{2, 4}}},
      {"end marker on a trail byte", CP_SHIFTJIS, Pairs, {"<;]"}, false, false, "<a\x81\x5D]", {{0, 4}}},
      {"line-end marker on a trail byte", CP_SHIFTJIS, LineEnds, {"@"}, false, false, "\x83\x40 @x", {{3, 4}}},
      {"begin marker cut back to a character", CP_SHIFTJIS, Pairs, {"<\x82\xA0\x82\xA2\x82\xA4;>"}, false, false,
       "<\x82\xA0\x82\xA2>", {{0, 5}}},
      {"hot-spot markers on trail bytes", CP_SHIFTJIS, HotSpots, {"[", "]"}, false, false, "\x81\x5B[u\x81\x5D]",
       {{2, 2}, {3, 5}, {6, 6}}},
      {"ASCII stays as it was", CP_SHIFTJIS, Pairs, {"<;>"}, false, false, "<a><b>", {{0, 2}, {3, 5}}},
      {"UTF-8 begin marker cut back to a character", CP_UTF8, Pairs, {"<\xE6\x97\xA5\xE6\x9C\xAC;>"}, false, false,
       "<\xE6\x97\xA5>", {{0, 4}}},
      {"UTF-8 end marker cut back to a character", CP_UTF8, Pairs, {"(;a\xE3\x81\x82\xE6\x97\xA5"}, false, false,
       "(xa\xE3\x81\x82", {{0, 5}}},
      {"UTF-8 line-end marker cut back to a character", CP_UTF8, LineEnds, {"#\xE3\x81\x82\xE6\x97\xA5"}, false,
       false, "a #\xE3\x81\x82x b", {{2, 8}}},
      {"UTF-8 keyword inside a character", CP_UTF8, Keywords, {"\x97\xA5"}, true, true, "\xE6\x97\xA5 \x97\xA5",
       {{4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The code page is global state that decides where characters start, so each case sets its
    // own.
    SetSystemCodePage(c.codePage);
    std::vector<std::pair<Integer, Integer>> spans;
    if (c.kind == HotSpots) {
      memo.HotSpot()->Active = true;
      // Hot-spot markers are single bytes, the first byte of each line. In the hot-spot case only
      // the [ at 2 and the ] at 6 start characters, giving 2..2, the inside 3..5, and 6..6.
      memo.HotSpot()->BeginChar = c.lines[0][0];
      memo.HotSpot()->EndChar = c.lines[1][0];
      std::string text = c.text;
      text.push_back(0);
      TKeyDescrList list;
      // The zero pushed after the text ends the buffer as in Scan; FindHotSpots fills its own list
      // from slot 0, and the returned index counts its keys.
      const Integer next = memo.FindHotSpots(0, text.data(), 0, static_cast<Integer>(c.text.size()), &list);
      for (Integer i = 0; i < next; ++i) spans.push_back({list.Items(i)->KeyStart, list.Items(i)->KeyEnd});
    } else {
      TStringList lines, none;
      for (const std::string& l : c.lines) lines.Add(l);
      rule->KeyCase = c.keyCase;
      rule->PartWord = c.partWord;
      if (c.kind == Keywords) {
        rule->KeyDrawingType = dtKeyShow;
        rule->SetKeywords(&lines);
      } else if (c.kind == Pairs) {
        rule->KeyDrawingType = dtBeginEnd;
        rule->SetKeyBegEndLst(&lines);
      } else {
        rule->KeyDrawingType = dtBeginLineEnd;
        rule->SetKeyLineEndLst(&lines);
      }
      for (const Key& k : Scan(c.text)) spans.push_back({k.start, k.end});
    }
    EXPECT_EQ(spans, c.spans);
  }
  // The code page is set back to UTF-8 so the tests that follow run under it whatever the cases
  // above last chose.
  SetSystemCodePage(CP_UTF8);
}
