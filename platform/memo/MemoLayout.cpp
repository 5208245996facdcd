#include "memo/MemoLayout.h"

#include <algorithm>
#include <cstdint>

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

void TMemoLayout::Reset(const TMemoBuffer& Text, TGlyphFace* Face, int Width, Integer First) {
  FFace = Face;
  FWidth = Width;
  FMaxWidth = 0;
  FPending = 0;
  std::vector<Integer> starts{0};
  Wrap(Text, First, starts);
  FStarts.Assign(std::move(starts), Text.Length());
}

bool TMemoLayout::Extend(const TMemoBuffer& Text, Integer Budget) {
  if (FPending < 0) return true;
  std::vector<Integer> fresh;
  Wrap(Text, Budget, fresh);
  const int count = FStarts.Count();
  FStarts.Replace(count, count, fresh, Text.Length());
  return FPending < 0;
}

void TMemoLayout::Wrap(const TMemoBuffer& Text, Integer Budget, std::vector<Integer>& Starts) {
  const Integer len = Text.Length();
  const std::int64_t stop = std::int64_t{FPending} + Budget;
  Integer s = FPending;
  for (;;) {
    if (s >= stop) {
      FPending = s;
      return;
    }
    TNext r = NextLine(Text, s);
    FMaxWidth = std::max(FMaxWidth, r.LineWidth);
    if (!r.Break && r.Next >= len) {
      FPending = -1;
      return;
    }
    Starts.push_back(r.Next);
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
  const int count = FStarts.Count();
  std::vector<Integer> fresh;
  int j = r + 1;  // next old start to compare with
  bool synced = false;
  // Where the text not wrapped yet starts after the edit: the rewrap goes no further. An edit in
  // that text leaves its start in place, but may still pull a word up onto the line before.
  const std::int64_t pending = FPending < 0 ? -1 : Pos > FPending ? FPending : std::int64_t{FPending} + delta;
  Integer s = FStarts[r];
  for (;;) {
    TNext nx = NextLine(Text, s);
    FMaxWidth = std::max(FMaxWidth, nx.LineWidth);
    if (!nx.Break && nx.Next >= len) {
      FPending = -1;
      break;
    }
    const Integer n = nx.Next;
    // Old starts behind the edit are valid again once a new break meets one of them.
    while (j < count && (FStarts[j] < oldEnd || FStarts[j] + delta < n)) ++j;
    if (j < count && FStarts[j] + delta == n) {
      synced = true;
      break;
    }
    fresh.push_back(n);
    s = n;
    if (pending >= 0 && n >= pending) {
      // The old last line is replaced; the text not wrapped yet starts at this new line.
      FPending = n;
      break;
    }
  }
  if (synced && FPending >= 0) FPending += delta;
  const int oldFrom = r + 1;
  const int oldTo = synced ? j : count;
  const int oldCount = oldTo - oldFrom;
  TChange change;
  change.CountChanged = oldCount != static_cast<int>(fresh.size());
  change.FirstLine = r;
  change.EndLine = r + 1 + static_cast<int>(fresh.size());
  // Which of the rewrapped lines really changed: skip leading ones that stayed as they were.
  for (int i = 0; i < std::min(oldCount, static_cast<int>(fresh.size())); ++i) {
    if (FStarts[oldFrom + i] != fresh[static_cast<std::size_t>(i)] || fresh[static_cast<std::size_t>(i)] > Pos) break;
    change.FirstLine = r + 1 + i;
  }
  FStarts.Replace(oldFrom, oldTo, fresh, len);
  if (change.FirstLine > k) change.FirstLine = k;
  return change;
}

Integer TMemoLayout::LineEnd(const TMemoBuffer& Text, int Line) const {
  Integer e = Line + 1 < LineCount() ? FStarts[Line + 1] : Text.Length();
  const Integer s = FStarts[Line];
  if (e > s && Text.ByteAt(e - 1) == '\n') {
    --e;
    if (e > s && Text.ByteAt(e - 1) == '\r') --e;
  } else if (e > s && Text.ByteAt(e - 1) == '\r') {
    --e;
  }
  return e;
}

int TMemoLayout::LineFromChar(Integer Offset) const {
  return FStarts.LineOf(Offset);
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
