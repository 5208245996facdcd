/*
 * Checks how a colour rule turns its keyword, begin/end and line-end lists into the tables the
 * scanner reads: a keyword pattern string with four colour bytes per entry, and a fixed table of
 * marker pairs. The helpers rebuild the expected pattern and read the pair table back up to its
 * first empty entry, so each test compares parsed output in the same layout. Tables are built only
 * when a list is set or the rule is prepared, so changed settings take effect at the next rebuild.
 * The collection's alternating preparation and assignment between rules and collections, including
 * failed assignments, are checked too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ColMemo/ColorRule.h"
#include "ColMemo/HotSpot.h"
#include "StringLists.h"

namespace {

// The pattern a list of (keyword, colour) entries builds.
AnsiString Pattern(std::initializer_list<std::pair<std::string, TColor>> entries) {
  // The pattern opens with one "*"; an empty list leaves just that, as the last keyword case
  // expects.
  AnsiString p = "*";
  for (const auto& [keyword, color] : entries) {
    p += keyword + "*+";
    // The colour goes in as four raw bytes, lowest first, so a colour with a zero byte puts a zero
    // char inside the string; the size check in the DefKeyColor test relies on those bytes
    // surviving.
    for (int b = 0; b < 4; ++b) p += static_cast<char>((static_cast<std::uint32_t>(color) >> (8 * b)) & 0xFF);
    p += "*";
  }
  return p;
}

struct Entry {
  std::string begin, end;
  TColor color;
};

// The marker entries up to the first empty one, as the scanner reads them.
std::vector<Entry> Entries(const TColorRule& rule) {
  std::vector<Entry> out;
  const TKeyPair* pairs = rule.KeyPairs();
  // Stops at the first entry whose begin marker is empty or at the capacity, and yields nothing at
  // once when no table has been allocated.
  for (int i = 0; pairs && i < rule.KeyPairCapacity() && pairs[i].PairBegin[0]; ++i)
    out.push_back({pairs[i].PairBegin, pairs[i].PairEnd, pairs[i].PairColor});
  return out;
}

// Lets EXPECT_EQ compare entry vectors field by field; PrintTo makes gtest show a failing entry
// with its colour in hex.
bool operator==(const Entry& a, const Entry& b) { return a.begin == b.begin && a.end == b.end && a.color == b.color; }

void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.begin << ", " << e.end << ", " << std::hex << e.color << "}"; }

TEST(ColorRule, KeywordLinesBuildThePatternOfColouredEntries) {
  struct Case {
    std::vector<std::string> lines;
    bool keyCase;
    AnsiString pattern;
  };
  const Case cases[] = {
      {{"begin", "end;blue"}, false, Pattern({{"BEGIN", clRed}, {"END", clBlue}})},
      {{"begin", "end;blue"}, true, Pattern({{"begin", clRed}, {"end", clBlue}})},
      // blank lines and lines without a keyword part add nothing
      {{"if", "then;red", "  ", ";blue", ""}, false, Pattern({{"IF", clRed}, {"THEN", clRed}})},
      // the keyword is taken as typed, spaces included
      {{"else ;red"}, false, Pattern({{"ELSE ", clRed}})},
      {{" x y\t;green"}, false, Pattern({{" X Y\t", clGreen}})},
      // "*" separates entries: A carries no colour of its own
      {{"a*b;red"}, false, Pattern({{"A*B", clRed}})},
      // only the first ";" splits; the rest is the colour part (unreadable: white)
      {{"k;navy;x"}, false, Pattern({{"K", clWhite}})},
      // only a-z are folded
      {{"\x82\xA0z\xE4"}, false, Pattern({{"\x82\xA0Z\xE4", clRed}})},
      {{}, false, "*"},
  };
  for (const Case& c : cases) {
    TColorRule rule(nullptr);
    rule.KeyCase = c.keyCase;
    TStringList lines;
    for (const std::string& s : c.lines) lines.Add(s);
    // The pattern is built here with the KeyCase set just before; without KeyCase only a-z are
    // upper-cased, and a keyword with no colour part gets red.
    rule.SetKeywords(&lines);
    EXPECT_EQ(rule.KeyPattern(), c.pattern) << (c.lines.empty() ? "" : c.lines[0]);
    EXPECT_TRUE(rule.Keywords()->Equals(&lines));
    EXPECT_NE(rule.Keywords(), &lines);
  }
}

TEST(ColorRule, TheColourOfAKeywordWithoutOneIsDefKeyColorWhenParsedAndZeroBytesSurvive) {
  TColorRule rule(nullptr);
  rule.DefKeyColor = 0x00FF00;
  TStringList lines = Lines({"go"});
  rule.SetKeywords(&lines);
  EXPECT_EQ(rule.KeyPattern(), Pattern({{"GO", clLime}}));
  // One "*", two keyword bytes, "*+", four colour bytes and the closing "*" make 10, so none of
  // the colour's bytes were dropped.
  EXPECT_EQ(rule.KeyPattern().size(), 1u + 2 + 2 + 4 + 1);

  // Changed settings wait for the next table rebuild.
  rule.DefKeyColor = clBlue;
  rule.KeyCase = true;
  // Neither field rebuilds the pattern, so it still has the old case and colour.
  EXPECT_EQ(rule.KeyPattern(), Pattern({{"GO", clLime}}));
  // Passing the rule's own list rebuilds from it without doubling it: the count stays 1.
  rule.SetKeywords(rule.Keywords());
  EXPECT_EQ(rule.KeyPattern(), Pattern({{"go", clBlue}}));
  EXPECT_EQ(rule.Keywords()->Count(), 1);
}

TEST(ColorRule, BeginEndLinesBuildMarkerPairs) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<Entry> entries;
  };
  // Markers keep at most six characters, so "<script" becomes "<scrip"; an empty end is allowed.
  // With a second ";" the colour part is everything after it, so "#0000FF;x" is unreadable and
  // gives 0xFFFFFF. A line without a begin marker or separator ends the table and hides every
  // later line.
  const Case cases[] = {
      {{"<;>"}, {{"<", ">", clRed}}},
      {{"<!--;-->;GREEN"}, {{"<!--", "-->", clGreen}}},
      {{"<script;</script>"}, {{"<scrip", "</scri", clRed}}},
      {{"(;"}, {{"(", "", clRed}}},
      {{"(;;red"}, {{"(", "", clRed}}},
      {{"[;];#0000FF;x"}, {{"[", "]", 0xFFFFFF}}},
      // no begin marker: an empty entry that ends the table
      {{";x;red", "<;>"}, {}},
      {{"<;>", "noseparator", "{;}"}, {{"<", ">", clRed}}},
      {{"", "<;>"}, {}},
  };
  for (const Case& c : cases) {
    TColorRule rule(nullptr);
    TStringList lines;
    for (const std::string& s : c.lines) lines.Add(s);
    // The kept list matches the given lines even when parsing stopped early.
    rule.SetKeyBegEndLst(&lines);
    EXPECT_EQ(Entries(rule), c.entries) << c.lines[0];
    EXPECT_TRUE(rule.KeyBegEndLst()->Equals(&lines));
  }
}

TEST(ColorRule, LineEndLinesBuildMarkersWithoutEnd) {
  struct Case {
    std::string line;
    Entry entry;
  };
  // A line-end marker never has an end; a leading ";" stays in the marker, a line with no ";" is
  // all marker, and the colour part may be a name or a "#" value.
  const Case cases[] = {
      {"//;blue", {"//", "", clBlue}},
      {";;", {";", "", clRed}},
      {";;navy", {";", "", clNavy}},
      {";rem", {";rem", "", clRed}},
      {"rem", {"rem", "", clRed}},
      {"x;", {"x", "", clRed}},
      {"REMARKS;lime", {"REMARK", "", clLime}},
      {"--;#808080", {"--", "", clGray}},
  };
  for (const Case& c : cases) {
    TColorRule rule(nullptr);
    TStringList lines = Lines({c.line});
    rule.SetKeyLineEndLst(&lines);
    EXPECT_EQ(Entries(rule), std::vector<Entry>{c.entry}) << c.line;
  }
  // An empty line gives an empty marker, which ends the table.
  TColorRule rule(nullptr);
  // The empty middle line ends the table, so "//" is never read.
  TStringList lines = Lines({"#", "", "//"});
  rule.SetKeyLineEndLst(&lines);
  EXPECT_EQ(Entries(rule), (std::vector<Entry>{{"#", "", clRed}}));
}

TEST(ColorRule, OnlyTheFirstFortyMarkerLinesAreUsedAndTheTableIsRefilledInPlace) {
  TColorRule rule(nullptr);
  // No table exists before the first list is set.
  EXPECT_EQ(rule.KeyPairs(), nullptr);
  EXPECT_EQ(rule.KeyPairCapacity(), 0);
  TStringList lines;
  for (int i = 0; i < 41; ++i) lines.Add("b" + std::to_string(i) + ";e");
  // Forty entries fit: the forty-first line is left out of the table but stays in the kept list.
  rule.SetKeyBegEndLst(&lines);
  const TKeyPair* table = rule.KeyPairs();
  EXPECT_EQ(rule.KeyPairCapacity(), 40);
  ASSERT_EQ(Entries(rule).size(), 40u);
  EXPECT_EQ(Entries(rule).back().begin, "b39");
  EXPECT_EQ(rule.KeyBegEndLst()->Count(), 41);

  TStringList fewer = Lines({"//"});
  rule.SetKeyLineEndLst(&fewer);
  // Setting a shorter list refills the same table and clears the entries past the new ones, so a
  // stale marker cannot follow the new end.
  EXPECT_EQ(rule.KeyPairs(), table);
  EXPECT_EQ(Entries(rule), (std::vector<Entry>{{"//", "", clRed}}));
  EXPECT_STREQ(table[1].PairBegin, "");  // the old entries are cleared
  EXPECT_EQ(table[1].PairColor, 0);
}

TEST(ColorRule, PrepareKeysRebuildsFromTheOwnListsAndTellsWhetherThereIsAnythingToFind) {
  struct Case {
    TKeyDrawingType type;
    bool keywords, begEnd, lineEnd;
    bool result;
    const char* tableBegin;  // first marker after preparing
  };
  // PrepareKeys reads only the lists its drawing type uses and returns whether any has a line;
  // dtEventDraw has nothing to prepare. The pair table is allocated in every case, with an empty
  // first entry when no marker list applies.
  const Case cases[] = {
      {dtKeyShow, true, false, false, true, ""},
      {dtKeyShow, false, false, true, false, ""},
      {dtBeginEnd, true, false, false, false, ""},
      {dtBeginEnd, false, true, true, true, "<"},
      {dtBeginLineEnd, false, true, true, true, "//"},  // line-end entries win the shared table
      {dtBeginLineEnd, false, false, true, true, "//"},
      {dtEventDraw, true, false, true, false, ""},
  };
  for (const Case& c : cases) {
    TColorRule rule(nullptr);
    rule.KeyDrawingType = c.type;
    if (c.keywords) rule.Keywords()->Add("word");
    if (c.begEnd) rule.KeyBegEndLst()->Add("<;>");
    if (c.lineEnd) rule.KeyLineEndLst()->Add("//");
    EXPECT_EQ(rule.PrepareKeys(), c.result) << c.type;
    ASSERT_NE(rule.KeyPairs(), nullptr);
    EXPECT_STREQ(rule.KeyPairs()[0].PairBegin, c.tableBegin) << c.type;
    // Only a keyword rule builds its keyword table.
    const AnsiString pattern = c.type != dtKeyShow ? "" : c.keywords ? Pattern({{"WORD", clRed}}) : "*";
    EXPECT_EQ(rule.KeyPattern(), pattern) << c.type;
  }
  // A blank line counts as a line.
  TColorRule rule(nullptr);
  rule.KeyBegEndLst()->Add("");
  // The blank line makes PrepareKeys return true although the table gets no entry.
  EXPECT_TRUE(rule.PrepareKeys());
  EXPECT_TRUE(Entries(rule).empty());
}

TEST(DrawRules, PreparationAlternatesWhileARuleHasLinesAndBringsInPlaceEditsIntoEffect) {
  int memoStandIn = 0;
  auto* memo = reinterpret_cast<TColorMemo*>(&memoStandIn);
  TDrawRules rules(memo);
  TColorRule* keywords = rules.Add();
  TColorRule* tags = rules.Add();
  EXPECT_EQ(keywords->OwnerMemo(), memo);
  EXPECT_EQ(rules.Items(1), tags);
  keywords->KeyDrawingType = dtKeyShow;
  // A new collection starts with PrepareFlag set.
  EXPECT_TRUE(rules.PrepareFlag);

  // Nothing to find: every paint prepares.
  rules.PrepareRules();
  EXPECT_TRUE(rules.PrepareFlag);
  EXPECT_EQ(keywords->KeyPattern(), "*");

  // Lists filled in place, as a form file does, take effect at the next preparation.
  tags->KeyBegEndLst()->Add("<;>");
  EXPECT_TRUE(Entries(*tags).empty());
  rules.PrepareRules();
  // Once a rule has lines, a preparation clears the flag.
  EXPECT_FALSE(rules.PrepareFlag);
  EXPECT_EQ(Entries(*tags), (std::vector<Entry>{{"<", ">", clRed}}));

  // The next paint skips preparation, the one after prepares again.
  keywords->Keywords()->Add("int");
  rules.PrepareRules();
  EXPECT_TRUE(rules.PrepareFlag);
  EXPECT_EQ(keywords->KeyPattern(), "*");
  rules.PrepareRules();
  EXPECT_FALSE(rules.PrepareFlag);
  EXPECT_EQ(keywords->KeyPattern(), Pattern({{"INT", clRed}}));

  // A rule outside a memo's collection has no memo.
  TCollection plain(CollectionItemClass<TColorRule>());
  EXPECT_EQ(static_cast<TColorRule*>(plain.Add())->OwnerMemo(), nullptr);
}

TEST(ColorRule, AssignCopiesTheSearchingPropertiesAndKeepsKeySelColorAndIntChar) {
  TColorRule source(nullptr);
  source.KeyDrawingType = dtKeyShow;
  source.ZOrder = 7;
  source.KeyMaxHeight = 3;
  source.KeyCase = true;
  source.Enabled = false;
  source.PartWord = true;
  source.DefKeyColor = clNavy;
  source.KeyBrushColor = clSilver;
  source.KeySelColor = clAqua;
  source.IntChar = "source";
  source.Keywords()->Add("Begin");
  source.KeyBegEndLst()->Add("<;>");
  source.KeyLineEndLst()->Add("//;red");

  TColorRule target(nullptr);
  target.IntChar = "target";
  target.Keywords()->Add("old");
  static_cast<TPersistent&>(target).Assign(&source);

  EXPECT_EQ(target.KeyDrawingType, dtKeyShow);
  EXPECT_EQ(target.ZOrder, 7);
  EXPECT_EQ(target.KeyMaxHeight, 3);
  EXPECT_TRUE(target.KeyCase);
  EXPECT_FALSE(target.Enabled);
  EXPECT_TRUE(target.PartWord);
  EXPECT_EQ(target.DefKeyColor, clNavy);
  EXPECT_EQ(target.KeyBrushColor, clSilver);
  // KeySelColor is not copied, so the target keeps its default clYellow, and IntChar keeps
  // "target".
  EXPECT_EQ(target.KeySelColor, clYellow);
  EXPECT_EQ(target.IntChar, "target");
  EXPECT_TRUE(target.Keywords()->Equals(source.Keywords()));
  EXPECT_TRUE(target.KeyBegEndLst()->Equals(source.KeyBegEndLst()));
  EXPECT_TRUE(target.KeyLineEndLst()->Equals(source.KeyLineEndLst()));
  // Tables built with the new KeyCase and DefKeyColor; the pair table holds the begin/end entries.
  EXPECT_EQ(target.KeyPattern(), Pattern({{"Begin", clNavy}}));
  EXPECT_EQ(Entries(target), (std::vector<Entry>{{"<", ">", clNavy}}));
}

TEST(ColorRule, AssigningAForeignObjectRaisesTheAssignmentError) {
  TColorRule target(nullptr);
  target.Keywords()->Add("keep");
  THotSpot foreign;
  try {
    // Assign raises EConvertError naming both classes, and the rule keeps its one keyword.
    target.Assign(&foreign);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "THotSpot を TColorRule に代入できません");
  }
  EXPECT_EQ(target.Keywords()->Count(), 1);
}

TEST(DrawRules, AssignRebuildsTheRulesAndAFailedCopyLeavesThemAsTheyWere) {
  TDrawRules target(nullptr);
  target.Add()->Keywords()->Add("old");

  TDrawRules source(nullptr);
  source.Add()->ZOrder = 1;
  source.Add()->KeyBegEndLst()->Add("<;>");
  // The target's one rule is replaced by new copies of the source's two, each with its tables
  // rebuilt from the copied lists.
  target.Assign(&source);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Items(0)->ZOrder, 1);
  EXPECT_EQ(Entries(*target.Items(1)), (std::vector<Entry>{{"<", ">", clRed}}));
  EXPECT_NE(target.Items(1), source.Items(1));

  // Assigning a collection to itself leaves its two rules in place.
  target.Assign(&target);
  EXPECT_EQ(target.Count(), 2);

  // A collection whose items are not rules cannot be copied.
  class TOther : public TCollectionItem {
   public:
    using TCollectionItem::TCollectionItem;
  };
  TCollection foreign(CollectionItemClass<TOther>());
  foreign.Add();
  // The failed copy must leave both rules as they were, which the check of the old ZOrder below
  // confirms.
  EXPECT_THROW(target.Assign(&foreign), EConvertError);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Items(0)->ZOrder, 1);
  THotSpot hotSpot;
  EXPECT_THROW(target.Assign(&hotSpot), EConvertError);
  EXPECT_EQ(target.Count(), 2);
}

}  // namespace
