#include "memo/MemoLayout.h"

#include <algorithm>

#include "graphics/GlyphFace.h"
#include "system/CodePage.h"

namespace {
inline bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
}  // namespace

TMemoLayout::TNext TMemoLayout::NextLine(const TMemoBuffer& Text, Integer Start) const {
  const Integer len = Text.Length();
  const int tab = FFace->TabWidth();
  const bool wrap = FWidth > 0;
  int x = 0;
  Integer lastBreak = -1;
  bool prevWide = false;
  Integer i = Start;
  char tmp[4];
  while (i < len) {
    const unsigned char b = Text.ByteAt(i);
    if (b == '\n') return {i + 1, true, x};
    if (b == '\r') return {(i + 1 < len && Text.ByteAt(i + 1) == '\n') ? i + 2 : i + 1, true, x};
    int n;
    char32_t c;
    if (b < 0x80) {
      n = 1;
      c = b;
    } else {
      std::size_t avail;
      const char* p = Text.CharPtr(i, tmp, avail);
      c = DecodeChar(p, avail, n);
    }
    const int w = c == U'\t' ? tab - (x % tab) : FFace->Advance(c);
    const bool wide = FFace->IsWide(c);
    if (wrap && x + w > FWidth && i > Start) {
      if (IsBlank(c)) {
        // Blanks hang past the edge; the next line starts after them.
        while (i < len && (Text.ByteAt(i) == ' ' || Text.ByteAt(i) == '\t')) ++i;
        if (i < len && Text.ByteAt(i) == '\n') return {i + 1, true, x};
        if (i < len && Text.ByteAt(i) == '\r')
          return {(i + 1 < len && Text.ByteAt(i + 1) == '\n') ? i + 2 : i + 1, true, x};
        return {i, false, x};
      }
      if (wide || prevWide) return {i, false, x};
      if (lastBreak > Start) return {lastBreak, false, x};
      return {i, false, x};
    }
    if (IsBlank(c)) lastBreak = i + n;
    else if ((wide || prevWide) && i > Start) lastBreak = i;
    prevWide = wide;
    x += w;
    i += n;
  }
  return {len, false, x};
}

void TMemoLayout::Reset(const TMemoBuffer& Text, TGlyphFace* Face, int Width) {
  FFace = Face;
  FWidth = Width;
  FMaxWidth = 0;
  FStarts.clear();
  FStarts.push_back(0);
  const Integer len = Text.Length();
  Integer s = 0;
  for (;;) {
    TNext r = NextLine(Text, s);
    FMaxWidth = std::max(FMaxWidth, r.LineWidth);
    if (!r.Break && r.Next >= len) break;
    FStarts.push_back(r.Next);
    s = r.Next;
  }
}

TMemoLayout::TChange TMemoLayout::Edit(const TMemoBuffer& Text, Integer Pos, Integer OldLength, Integer NewLength) {
  const Integer delta = NewLength - OldLength;
  const Integer oldEnd = Pos + OldLength;
  const Integer len = Text.Length();
  const int k = LineFromChar(Pos);
  // A word may move up to the line before, so rewrap from two lines above.
  const int r = std::max(0, k - 2);
  std::vector<Integer> fresh;
  std::size_t j = static_cast<std::size_t>(r) + 1;  // next old start to compare with
  bool synced = false;
  Integer s = FStarts[static_cast<std::size_t>(r)];
  for (;;) {
    TNext nx = NextLine(Text, s);
    FMaxWidth = std::max(FMaxWidth, nx.LineWidth);
    if (!nx.Break && nx.Next >= len) break;
    const Integer n = nx.Next;
    // Old starts behind the edit are valid again once a new break meets one of them.
    while (j < FStarts.size() && (FStarts[j] < oldEnd || FStarts[j] + delta < n)) ++j;
    if (j < FStarts.size() && FStarts[j] + delta == n) {
      synced = true;
      break;
    }
    fresh.push_back(n);
    s = n;
  }
  const std::size_t oldFrom = static_cast<std::size_t>(r) + 1;
  const std::size_t oldTo = synced ? j : FStarts.size();
  const std::size_t oldCount = oldTo - oldFrom;
  TChange change;
  change.CountChanged = oldCount != fresh.size();
  change.FirstLine = r;
  change.EndLine = r + 1 + static_cast<int>(fresh.size());
  // Which of the rewrapped lines really changed: skip leading ones that stayed as they were.
  for (std::size_t i = 0; i < std::min(oldCount, fresh.size()); ++i) {
    if (FStarts[oldFrom + i] != fresh[i] || fresh[i] > Pos) break;
    change.FirstLine = r + 1 + static_cast<int>(i);
  }
  if (delta != 0)
    for (std::size_t i = oldTo; i < FStarts.size(); ++i) FStarts[i] += delta;
  if (oldCount == fresh.size()) {
    std::copy(fresh.begin(), fresh.end(), FStarts.begin() + static_cast<std::ptrdiff_t>(oldFrom));
  } else {
    FStarts.erase(FStarts.begin() + static_cast<std::ptrdiff_t>(oldFrom), FStarts.begin() + static_cast<std::ptrdiff_t>(oldTo));
    FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(oldFrom), fresh.begin(), fresh.end());
  }
  if (change.FirstLine > k) change.FirstLine = k;
  return change;
}

Integer TMemoLayout::LineEnd(const TMemoBuffer& Text, int Line) const {
  Integer e = Line + 1 < LineCount() ? FStarts[static_cast<std::size_t>(Line) + 1] : Text.Length();
  const Integer s = FStarts[static_cast<std::size_t>(Line)];
  if (e > s && Text.ByteAt(e - 1) == '\n') {
    --e;
    if (e > s && Text.ByteAt(e - 1) == '\r') --e;
  } else if (e > s && Text.ByteAt(e - 1) == '\r') {
    --e;
  }
  return e;
}

int TMemoLayout::LineFromChar(Integer Offset) const {
  auto it = std::upper_bound(FStarts.begin(), FStarts.end(), Offset);
  return std::max(0, static_cast<int>(it - FStarts.begin()) - 1);
}

int TMemoLayout::Measure(const TMemoBuffer& Text, Integer LineStart, Integer To) const {
  const int tab = FFace->TabWidth();
  int x = 0;
  Integer i = LineStart;
  char tmp[4];
  while (i < To) {
    const unsigned char b = Text.ByteAt(i);
    int n = 1;
    char32_t c = b;
    if (b >= 0x80) {
      std::size_t avail;
      const char* p = Text.CharPtr(i, tmp, avail);
      c = DecodeChar(p, avail, n);
    }
    if (c == U'\r' || c == U'\n') break;  // a line break takes no room
    x += c == U'\t' ? tab - (x % tab) : FFace->Advance(c);
    i += n;
  }
  return x;
}
