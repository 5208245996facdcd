/*
 * Turns a rule's three string lists into search tables: the keyword list into one packed pattern
 * string, and the begin/end and line-end lists into a single fixed table of marker pairs. Each
 * setter rebuilds its table, then keeps a copy of the list unless it was handed the rule's own
 * list. PrepareKeys re-parses the rule's own lists, and TDrawRules::PrepareRules runs it on every
 * rule while its flag is set. Both marker lists write the same pair table, so whichever is parsed
 * last decides it.
 */
#include "ColMemo/ColorRule.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ColMemo/TextToColor.h"
#include "system/CharBoundary.h"
#include "system/CodePage.h"

namespace {

// Control bytes and the space all count as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsBlankText(const AnsiString& s) {
  for (char c : s)
    if (!IsBlank(c)) return false;
  return true;
}

// Folds a-z to A-Z in single-byte characters only; a double-byte character stays whole.
void UpperCase(AnsiString& s) {
  for (std::size_t i = 0; i < s.size();) {
    // CharLength gives the byte length of the character at i, so the trailing byte of a
    // double-byte character is never tested as a letter.
    const int n = CharLength(s.data() + i, s.size() - i);
    if (n == 1 && s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
    i += static_cast<std::size_t>(n);
  }
}

// A marker longer than the field is cut, back to the start of a character it would split.
void SetMarker(char (&Field)[KeyPairMarkerMax + 1], const AnsiString& Marker) {
  std::memset(Field, 0, sizeof Field);
  // The field is zeroed first, so a cut marker still ends in a zero; for example, an 8-byte marker
  // keeps its first 6 bytes.
  std::memcpy(Field, Marker.data(), CharPrefixLength(Marker.data(), Marker.size(), KeyPairMarkerMax));
}

int LineCount(const TStrings* L) { return L ? L->Count() : 0; }

}  // namespace

TColorRule::TColorRule(TCollection* Collection)
    : TCollectionItem(Collection),
      FOwnerMemo([Collection] {
        auto* rules = dynamic_cast<TDrawRules*>(Collection);
        return rules ? rules->OwnerMemo() : nullptr;
      }()),
      FKeywords(std::make_unique<TStringList>()),
      FKeyBegEndLst(std::make_unique<TStringList>()),
      FKeyLineEndLst(std::make_unique<TStringList>()) {}

TColorRule::~TColorRule() = default;

TColor TColorRule::LineColor(const AnsiString& ColorPart) const {
  // For example, "begin;" with nothing after the semicolon takes DefKeyColor, which is clRed
  // unless changed.
  return IsBlankText(ColorPart) ? DefKeyColor : TextToColor(ColorPart);
}

void TColorRule::SetKeywords(TStrings* Value) {
  // The pattern is "*" even when no keyword survives.
  FKeyPattern = "*";
  for (int i = 0; i < LineCount(Value); ++i) {
    const AnsiString line = Value->Get(i);
    if (IsBlankText(line)) continue;
    const auto semi = line.find(';');
    AnsiString keyword = line.substr(0, semi);
    // For example, "if;clBlue" yields the keyword "if" with the colour that TextToColor reads from
    // "clBlue"; a line without a semicolon is all keyword.
    const TColor color = LineColor(semi == AnsiString::npos ? AnsiString() : line.substr(semi + 1));
    // The keyword keeps its own spaces; only a blank one is dropped.
    if (IsBlankText(keyword)) continue;
    if (!KeyCase) UpperCase(keyword);
    FKeyPattern += keyword;
    FKeyPattern += "*+";
    // For example, colour 0x0000FF adds the bytes FF 00 00 00, so the pattern can hold zero bytes.
    for (int b = 0; b < 4; ++b) FKeyPattern += static_cast<char>((static_cast<std::uint32_t>(color) >> (8 * b)) & 0xFF);
    FKeyPattern += '*';
  }
  // Passing the rule's own list rebuilds the table without copying it; nil empties the stored
  // list.
  if (Value != FKeywords.get()) Value ? FKeywords->Assign(Value) : FKeywords->Clear();
}

void TColorRule::ClearKeyPairs() {
  if (!FKeyPairs) {
    FKeyPairs = std::make_unique<TKeyPair[]>(KeyPairMax);
    FKeyPairCapacity = KeyPairMax;
  }
  // Every one of the KeyPairMax entries is zeroed, so no marker from an earlier parse outlives
  // this one.
  std::memset(FKeyPairs.get(), 0, sizeof(TKeyPair) * KeyPairMax);
}

void TColorRule::SetKeyBegEndLst(TStrings* Value) {
  ClearKeyPairs();
  // Lines past the fortieth are ignored.
  for (int i = 0; i < KeyPairMax && i < LineCount(Value); ++i) {
    const AnsiString line = Value->Get(i);
    const auto semi = line.find(';');
    // No begin marker: the entry stays empty and ends the table.
    if (semi == AnsiString::npos || semi == 0) continue;
    TKeyPair& pair = FKeyPairs[i];
    SetMarker(pair.PairBegin, line.substr(0, semi));
    const AnsiString rest = line.substr(semi + 1);
    const auto semi2 = rest.find(';');
    // Without a second semicolon the rest of the line is the end marker: "{;}" gives "{" and "}"
    // in the default colour.
    SetMarker(pair.PairEnd, rest.substr(0, semi2));
    pair.PairColor = LineColor(semi2 == AnsiString::npos ? AnsiString() : rest.substr(semi2 + 1));
  }
  if (Value != FKeyBegEndLst.get()) Value ? FKeyBegEndLst->Assign(Value) : FKeyBegEndLst->Clear();
}

void TColorRule::SetKeyLineEndLst(TStrings* Value) {
  ClearKeyPairs();
  for (int i = 0; i < KeyPairMax && i < LineCount(Value); ++i) {
    const AnsiString line = Value->Get(i);
    const auto semi = line.find(';');
    // A line with no usable semicolon is all marker in the default colour; "//;clGreen" gives "//"
    // in clGreen, and an empty line ends the table.
    AnsiString marker = line, colorPart;
    if (semi != AnsiString::npos && semi > 0) {
      marker = line.substr(0, semi);
      colorPart = line.substr(semi + 1);
    } else if (semi == 0 && line.size() > 1 && line[1] == ';') {
      // ";;" writes the marker ";" itself.
      marker = ";";
      colorPart = line.substr(2);
    }
    TKeyPair& pair = FKeyPairs[i];
    SetMarker(pair.PairBegin, marker);
    pair.PairColor = LineColor(colorPart);
  }
  if (Value != FKeyLineEndLst.get()) Value ? FKeyLineEndLst->Assign(Value) : FKeyLineEndLst->Clear();
}

void TColorRule::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TColorRule*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  KeyDrawingType = s->KeyDrawingType;
  ZOrder = s->ZOrder;
  KeyMaxHeight = s->KeyMaxHeight;
  KeyCase = s->KeyCase;
  Enabled = s->Enabled;
  PartWord = s->PartWord;
  DefKeyColor = s->DefKeyColor;
  KeyBrushColor = s->KeyBrushColor;
  // The tables are built with the new KeyCase and DefKeyColor; the begin/end
  // list goes last so the shared pair table holds its entries.
  SetKeywords(s->Keywords());
  SetKeyLineEndLst(s->KeyLineEndLst());
  SetKeyBegEndLst(s->KeyBegEndLst());
}

bool TColorRule::PrepareKeys() {
  // A non-empty begin/end list counts whatever the drawing type is.
  bool result = FKeyBegEndLst->Count() > 0;
  // The begin/end table is always built; for dtBeginLineEnd the line-end parse below overwrites
  // it.
  SetKeyBegEndLst(FKeyBegEndLst.get());
  if (KeyDrawingType == dtKeyShow) {
    SetKeywords(FKeywords.get());
    if (FKeywords->Count() > 0) result = true;
  }
  if (KeyDrawingType == dtBeginLineEnd) {
    SetKeyLineEndLst(FKeyLineEndLst.get());
    if (FKeyLineEndLst->Count() > 0) result = true;
  }
  return result;
}

// ---- TDrawRules ----------------------------------------------------------------------------

TDrawRules::TDrawRules(TColorMemo* Memo) : TCollection(CollectionItemClass<TColorRule>()), FOwnerMemo(Memo) {}

TColorRule* TDrawRules::Items(int Index) const { return static_cast<TColorRule*>(TCollection::Items(Index)); }

TColorRule* TDrawRules::Add() { return static_cast<TColorRule*>(TCollection::Add()); }

void TDrawRules::PrepareRules() {
  bool any = false;
  if (PrepareFlag)
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->PrepareKeys()) any = true;
  // After a rebuild that found lines the flag clears, so the next call skips the rebuild and then
  // sets the flag again; if no rule has lines, every call rebuilds.
  PrepareFlag = !any;
}
