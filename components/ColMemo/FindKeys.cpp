// The rule scanner: the keys of one coloring rule in the text about to be painted.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "ColMemo/ColorMemo.h"
#include "ColMemo/ColorRule.h"
#include "ColMemo/KeyDescr.h"
#include "system/CharBoundary.h"
#include "system/CodePage.h"

namespace {

// Letters for the word test: the at sign, the capitals and the small letters.
bool IsWordLetter(unsigned char c) { return (c >= 0x40 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A); }

// Longest keyword a key is measured by; only its first 30 bytes must match.
constexpr std::size_t KeywordLenMax = 255;
constexpr std::size_t KeywordMatchMax = CurKeywordSize - 2;
// Largest array an OnDraw handler gets, whatever ColorLimMax allows.
constexpr Integer DrawArrayMax = 8001;

// A handler's offset (from FromPos) as an offset in the text. A handler may report any
// number: the sum is kept within Integer, short of EmptyKeyStart, which ends the list; the
// painter keeps keys within the text.
Integer FromScanStart(Integer Offset, Integer ScanStart) {
  const std::int64_t at = std::int64_t{Offset} + ScanStart;
  return static_cast<Integer>(std::clamp<std::int64_t>(at, std::numeric_limits<Integer>::min(), EmptyKeyStart - 1));
}

}  // namespace

void TColorRule::NoteKey(const TKeyDescr& Key) const {
  if (FOwnerMemo) FOwnerMemo->NoteKeyExtent(Key);
}

Integer TColorRule::FindKeys(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset,
                             TKeyDescrList* KeyList) {
  switch (KeyDrawingType) {
    case dtKeyShow:
      return FindKeywords(Index, TextBuffer, ScanStart, KeyList);
    case dtEventDraw:
      return FindEventKeys(Index, TextBuffer, ScanStart, KeyList);
    case dtBeginEnd:
    case dtBeginLineEnd:
      return FindPairs(Index, TextBuffer, ScanStart, EndOffset, KeyList);
  }
  return Index;
}

Integer TColorRule::FindKeywords(Integer Index, char* TextBuffer, Integer ScanStart, TKeyDescrList* KeyList) {
  const AnsiString& pattern = FKeyPattern;
  std::size_t first = 0, last = pattern.size();
  while (first < last && static_cast<unsigned char>(pattern[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(pattern[last - 1]) <= 32) --last;
  if (last - first < 3) return Index;

  const char* text = TextBuffer + ScanStart;
  const std::size_t n = std::strlen(text);
  const char* s = text;
  if (!KeyCase) {
    if (static_cast<Integer>(n) >= FUpperTextSize || !FUpperText) {
      FUpperText = std::make_unique<char[]>(n + 1);
      FUpperTextSize = static_cast<Integer>(n);
    }
    char* up = FUpperText.get();
    const bool doubleByte = SystemCodePage() == CP_SHIFTJIS;
    for (std::size_t k = 0; k < n; ++k) {
      const char c = text[k];
      // The second byte of a double-byte character is no letter, whatever its value.
      if (doubleByte && static_cast<unsigned char>(c) >= 0x81 && CharLength(text + k, n - k) == 2) {
        up[k] = c;
        up[k + 1] = text[k + 1];
        ++k;
        continue;
      }
      up[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    up[n] = 0;
    s = up;
  }
  const std::string_view searched(s, n);
  // Before the first searched byte: nothing in the copy, the text itself otherwise.
  const unsigned char before0 = (KeyCase && ScanStart > 0) ? static_cast<unsigned char>(TextBuffer[ScanStart - 1]) : 0;

  std::size_t pos = 0;
  if (pattern[pos] == '*') ++pos;
  Integer i = Index;
  while (pos < pattern.size()) {
    const std::size_t star = pattern.find('*', pos);
    if (star == AnsiString::npos) break;
    const std::string_view keyword(pattern.data() + pos, star - pos);
    TColor color = DefKeyColor;
    pos = star + 1;
    if (pos < pattern.size() && pattern[pos] == '+') {
      if (pos + 5 > pattern.size()) break;  // a colour mark without its four bytes
      std::uint32_t c = 0;
      for (int b = 0; b < 4; ++b) c |= static_cast<std::uint32_t>(static_cast<unsigned char>(pattern[pos + 1 + b])) << (8 * b);
      color = static_cast<TColor>(c);
      pos += 5;  // past "+" and the colour; the "*" closing the entry follows
      if (pos < pattern.size() && pattern[pos] == '*') ++pos;
    }
    if (keyword.empty()) continue;

    const std::size_t matchLen = std::min(keyword.size(), KeywordMatchMax);
    std::memcpy(FCurKeyword, keyword.data(), matchLen);
    FCurKeyword[matchLen] = 0;
    const std::size_t len = std::min(keyword.size(), KeywordLenMax);
    const std::string_view cur(FCurKeyword, matchLen);

    // A match counts only where a character starts; origin is a character start at or
    // before the next match, so that each check looks back no further than the last one.
    std::size_t origin = 0;
    std::size_t q = searched.find(cur);
    while (q != std::string_view::npos) {
      if (!IsCharStart(s, origin, q)) {
        q = searched.find(cur, q + 1);
        continue;
      }
      const std::size_t from = origin;
      origin = q;
      bool accept = PartWord;
      if (!accept) {
        // The character before: a byte that ends a double-byte character is no letter.
        unsigned char prev = q == 0 ? before0 : static_cast<unsigned char>(s[q - 1]);
        if (q > 0 && IsWordLetter(prev) && !IsCharStart(s, from, q - 1)) prev = 0;
        // Past the end of the searched text there is nothing: a non-letter.
        const unsigned char next = q + len < n ? static_cast<unsigned char>(s[q + len]) : 0;
        accept = !IsWordLetter(prev) && !IsWordLetter(next);
      }
      if (accept) {
        TKeyDescr* d = KeyList->TakeSlot(i);
        d->KeyZOrder = ZOrder;
        d->KeyStart = ScanStart + static_cast<Integer>(q);
        d->KeyEnd = d->KeyStart + static_cast<Integer>(len) - 1;
        d->KeyColor = color;
        d->KeyFlag = 1;
        NoteKey(*d);
        ++i;
      }
      // A keyword longer than its matched part may reach past the text: its
      // search ends there.
      if (q + len > n) break;
      q = searched.find(cur, q + len);
    }
  }
  return i;
}

Integer TColorRule::FindEventKeys(Integer Index, char* TextBuffer, Integer ScanStart, TKeyDescrList* KeyList) {
  TColorMemo* memo = FOwnerMemo;
  if (!memo || memo->ColorLimMax() <= 0 || !memo->DrawBuffer()) return Index;
  TKeyDescr* buffer = memo->DrawBuffer();
  std::memset(buffer, 0, sizeof(TKeyDescr) * static_cast<std::size_t>(memo->ColorLimMax()));
  Integer count = 0;
  if (!memo->OnDraw) return Index;
  const Integer length = std::min(memo->ColorLimMax(), DrawArrayMax);
  std::span<TKeyDescr> a(buffer, static_cast<std::size_t>(length));
  memo->OnDraw(this, TextBuffer + ScanStart, a, count);
  Integer i = Index;
  const Integer used = std::min(count, length);
  for (Integer j = 0; j < used; ++j) {
    const TKeyDescr& src = buffer[j];
    TKeyDescr* d = KeyList->TakeSlot(i);
    d->KeyZOrder = src.KeyZOrder != 0 ? src.KeyZOrder : ZOrder;
    d->KeyStart = FromScanStart(src.KeyStart, ScanStart);
    d->KeyEnd = FromScanStart(src.KeyEnd, ScanStart);
    d->KeyColor = src.KeyColor;
    d->KeyFlag = 0;
    NoteKey(*d);
    ++i;
  }
  return i;
}

int TColorRule::FindBegin(const char* TextBuffer, Integer Origin, Integer P) {
  int winner = -1;
  Integer best = 0;
  for (int k = 0; FKeyPairs && k < KeyPairMax && FKeyPairs[k].PairBegin[0]; ++k) {
    TKeyPair& pair = FKeyPairs[k];
    const char* found = FindAtCharStart(TextBuffer, static_cast<std::size_t>(Origin), static_cast<std::size_t>(P),
                                        pair.PairBegin);
    pair.PairFound = found ? static_cast<Integer>(found - TextBuffer) : -1;
    // The first in the text wins; on a tie the entry earlier in the table.
    if (pair.PairFound >= 0 && (winner < 0 || pair.PairFound < best)) {
      winner = k;
      best = pair.PairFound;
    }
  }
  return winner;
}

Integer TColorRule::FindPairs(Integer Index, char* TextBuffer, Integer ScanStart, Integer EndOffset,
                              TKeyDescrList* KeyList) {
  const bool lineEnd = KeyDrawingType == dtBeginLineEnd;
  Integer i = Index;
  Integer p = ScanStart;
  // A character start at or before p: markers match only where a character starts.
  Integer origin = ScanStart;
  for (;;) {
    const int k = FindBegin(TextBuffer, origin, p);
    if (k < 0) break;
    const TKeyPair& pair = FKeyPairs[k];
    TKeyDescr* d = KeyList->TakeSlot(i);
    d->KeyZOrder = ZOrder;
    d->KeyStart = pair.PairFound;
    const Integer endLen = static_cast<Integer>(std::strlen(pair.PairEnd));
    Integer next;
    if (lineEnd) {
      const char* at = TextBuffer + pair.PairFound;
      const char* crlf = std::strstr(at, "\r\n");
      const Integer e = static_cast<Integer>((crlf ? crlf : at + std::strlen(at)) - TextBuffer);
      d->KeyEnd = e + endLen - 1;
      next = e + 1;
      origin = e;
    } else {
      const char* end = endLen > 0 ? FindAtCharStart(TextBuffer, static_cast<std::size_t>(pair.PairFound),
                                                     static_cast<std::size_t>(pair.PairFound) + 1, pair.PairEnd)
                                   : nullptr;
      if (!end) {
        // A begin marker without its end ends the search; the slot is left
        // for the next writer.
        d->KeyStart = EmptyKeyStart;
        break;
      }
      const Integer e = static_cast<Integer>(end - TextBuffer);
      d->KeyEnd = e + endLen - 1;
      next = e + 1;
      origin = e;
    }
    d->KeyColor = pair.PairColor;
    d->KeyFlag = 0;
    NoteKey(*d);
    ++i;
    p = next;
    if (p > EndOffset) break;
  }
  return i;
}
