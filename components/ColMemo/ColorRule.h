#pragma once
// A coloring rule of the color memo (what to look for and how to colour it), and the memo's
// collection of them.
#include <memory>

#include "rtl/Collections.h"
#include "rtl/Strings.h"
#include "rtl/Types.h"

class TColorMemo;
class TKeyDescrList;
struct TKeyDescr;

enum TKeyDrawingType : Byte { dtKeyShow, dtEventDraw, dtBeginEnd, dtBeginLineEnd };

// Markers of a begin/end or line-end entry, at most 6 bytes each.
constexpr int KeyPairMarkerMax = 6;
constexpr int KeyPairMax = 40;

struct TKeyPair {
  char PairBegin[KeyPairMarkerMax + 1];  // zero-terminated; empty ends the table
  char PairEnd[KeyPairMarkerMax + 1];    // zero-terminated; empty for line-end entries
  TColor PairColor;
  Integer PairFound;  // scanner's working position
};

// Room for the keyword being searched: 30 bytes and the terminating zero.
constexpr int CurKeywordSize = 32;

class TColorRule : public TCollectionItem {
 public:
  explicit TColorRule(TCollection* Collection);
  ~TColorRule() override;

  // Published properties, in stored order, with their defaults.
  Byte ZOrder = 0;
  String IntChar;
  TStrings* Keywords() const { return FKeywords.get(); }
  void SetKeywords(TStrings* Value);
  TStrings* KeyBegEndLst() const { return FKeyBegEndLst.get(); }
  void SetKeyBegEndLst(TStrings* Value);
  TStrings* KeyLineEndLst() const { return FKeyLineEndLst.get(); }
  void SetKeyLineEndLst(TStrings* Value);
  Integer KeyMaxHeight = 1;
  TKeyDrawingType KeyDrawingType = dtBeginEnd;
  bool KeyCase = false;  // takes effect at the next table rebuild
  bool Enabled = true;
  bool PartWord = false;
  TColor DefKeyColor = clRed;
  TColor KeySelColor = clYellow;
  TColor KeyBrushColor = clWindow;

  // Copies the searching properties and lists of another TColorRule; KeySelColor
  // and IntChar keep this rule's values. Any other source raises the assignment error.
  void Assign(TPersistent* Source) override;

  // Rebuilds the tables from the rule's own lists; tells whether there is
  // anything to look for.
  bool PrepareKeys();

  // The rule's scanner: appends to KeyList, from slot Index on, one record per
  // key found in TextBuffer between ScanStart and the zero at EndOffset, and
  // returns the slot the next writer continues at.
  Integer FindKeys(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset, TKeyDescrList* KeyList);

  // The memo whose rule collection this rule was created in; nil elsewhere.
  TColorMemo* OwnerMemo() const { return FOwnerMemo; }
  // "*" then, per keyword entry: keyword, "*+", the colour's four bytes (lowest
  // first) and "*". May hold zero bytes.
  const AnsiString& KeyPattern() const { return FKeyPattern; }
  // The marker table of whichever marker list was parsed last; nil before the first.
  const TKeyPair* KeyPairs() const { return FKeyPairs.get(); }
  Integer KeyPairCapacity() const { return FKeyPairCapacity; }

 private:
  TColor LineColor(const AnsiString& ColorPart) const;
  void ClearKeyPairs();
  Integer FindKeywords(Integer Index, char* TextBuffer, Integer ScanStart, TKeyDescrList* KeyList);
  Integer FindEventKeys(Integer Index, char* TextBuffer, Integer ScanStart, TKeyDescrList* KeyList);
  Integer FindPairs(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset, TKeyDescrList* KeyList);
  // The marker entry whose begin marker comes first at or after P; -1 for none.
  int FindBegin(const char* TextBuffer, Integer Origin, Integer P);
  void NoteKey(const TKeyDescr& Key) const;

  TColorMemo* FOwnerMemo;
  std::unique_ptr<TStringList> FKeywords;
  std::unique_ptr<TStringList> FKeyBegEndLst;
  std::unique_ptr<TStringList> FKeyLineEndLst;
  AnsiString FKeyPattern;
  std::unique_ptr<TKeyPair[]> FKeyPairs;
  Integer FKeyPairCapacity = 0;
  // Working storage of the rule's scanner.
  char FCurKeyword[CurKeywordSize] = {};
  std::unique_ptr<char[]> FUpperText;  // upper-cased copy of the scanned text
  Integer FUpperTextSize = 0;          // text length FUpperText was last sized for
};

// The color memo's collection of coloring rules.
class TDrawRules : public TCollection {
 public:
  explicit TDrawRules(TColorMemo* Memo);

  TColorRule* Items(int Index) const;
  TColorRule* Add();
  TColorMemo* OwnerMemo() const { return FOwnerMemo; }

  // Set: the next PrepareRules rebuilds every rule's tables.
  bool PrepareFlag = true;

  // Called before each paint. Rebuilds all tables when PrepareFlag is set; while
  // some rule has lines that happens every second paint, so lists edited in
  // place (a form file, a program) come into effect without their setters.
  void PrepareRules();

 private:
  TColorMemo* FOwnerMemo;
};
