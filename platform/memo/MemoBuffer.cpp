#include "memo/MemoBuffer.h"

#include <algorithm>

namespace {
// Room for edits in a document of Length bytes.
std::size_t GapFor(std::size_t Length) { return std::max<std::size_t>(64 * 1024, Length / 8); }
}  // namespace

void TMemoBuffer::MoveGap(std::size_t Pos) {
  if (Pos == FGapStart) return;
  char* d = FData.data();
  if (Pos < FGapStart)
    std::memmove(d + Pos + FGapLen, d + Pos, FGapStart - Pos);
  else
    std::memmove(d + FGapStart, d + FGapStart + FGapLen, Pos - FGapStart);
  FGapStart = Pos;
}

void TMemoBuffer::Replace(Integer Pos, Integer Count, const char* Text, Integer Length) {
  const std::size_t pos = static_cast<std::size_t>(Pos);
  const std::size_t count = static_cast<std::size_t>(Count);
  const std::size_t n = static_cast<std::size_t>(Length);
  if (n > FGapLen + count) {
    // Grow: room for the text plus an eighth of the document, so repeated growth is amortised.
    const std::size_t len = FData.size() - FGapLen;
    const std::size_t newGap = n - count + GapFor(len);
    MoveGap(FData.size() - FGapLen);  // gap to the end
    FData.resize(len + newGap);
    FGapLen = newGap;
    FGapStart = len;
  }
  MoveGap(pos + count);
  // Delete Count bytes before the gap, then write the new text into the gap.
  FGapStart -= count;
  FGapLen += count;
  std::memcpy(FData.data() + FGapStart, Text, n);
  FGapStart += n;
  FGapLen -= n;
}

void TMemoBuffer::Assign(const char* Text, std::size_t Length) {
  const std::size_t gap = GapFor(Length);
  std::string data(Length + gap, '\0');
  std::memcpy(data.data(), Text, Length);
  FData.swap(data);
  FGapStart = Length;
  FGapLen = gap;
}

void TMemoBuffer::Adopt(std::string&& Text) {
  FData = std::move(Text);
  FGapStart = FData.size();
  // Spare capacity is a gap for free: resizing within it does not move the bytes. No more of it
  // than a copy would get, though: zeroing it makes it resident.
  FData.resize(std::min(FData.capacity(), FGapStart + GapFor(FGapStart)));
  FGapLen = FData.size() - FGapStart;
}

void TMemoBuffer::CopyTo(char* Dest, Integer Pos, Integer Count) const {
  std::size_t p = static_cast<std::size_t>(Pos);
  std::size_t n = static_cast<std::size_t>(Count);
  if (p < FGapStart) {
    const std::size_t a = std::min(n, FGapStart - p);
    std::memcpy(Dest, FData.data() + p, a);
    Dest += a;
    p += a;
    n -= a;
  }
  if (n) std::memcpy(Dest, FData.data() + p + FGapLen, n);
}

AnsiString TMemoBuffer::Substr(Integer Pos, Integer Count) const {
  AnsiString s(static_cast<std::size_t>(Count), '\0');
  if (Count > 0) CopyTo(s.data(), Pos, Count);
  return s;
}
