#include "memo/MemoBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {
// Typed and pasted text goes into blocks of at least this size.
constexpr std::size_t kAddedBlock = 64 * 1024;
// A text this large has a mapping of its own (the allocator maps anything above 32 MB apart).
constexpr std::size_t kOwnMapping = 64u << 20;

// A child process (the sound library starts its server that way) gets no copy of a large text:
// copying its page tables held the whole process's memory still for a tenth of a second per
// gigabyte, at the first key that made a sound. The child runs another program at once.
void KeepFromChildren(const std::string& Text) {
  if (Text.capacity() < kOwnMapping) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(Text.data());
  const std::uintptr_t from = (begin + page - 1) & ~(page - 1), to = (begin + Text.capacity()) & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTFORK);
}
}  // namespace

void TMemoBuffer::Restart(std::string&& Text) {
  FOriginal = std::make_shared<const std::string>(std::move(Text));
  KeepFromChildren(*FOriginal);
  FAdded.clear();
  FAddedUsed = FAddedRoom = 0;
  FPieces.clear();
  FStarts.clear();
  FLength = static_cast<Integer>(FOriginal->size());
  if (FLength > 0) {
    FPieces.push_back({FOriginal->data(), FLength});
    FStarts.push_back(0);
  }
  FHitLength = 0;
}

void TMemoBuffer::Assign(const char* Text, std::size_t Length) { Restart(std::string(Text, Length)); }

void TMemoBuffer::Adopt(std::string&& Text) { Restart(std::move(Text)); }

std::size_t TMemoBuffer::PieceAt(Integer Pos) const {
  const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), Pos);
  return static_cast<std::size_t>(it - FStarts.begin()) - 1;
}

char TMemoBuffer::AtOtherPiece(Integer I) const {
  const std::size_t k = PieceAt(I);
  FHitStart = static_cast<std::size_t>(FStarts[k]);
  FHitLength = static_cast<std::size_t>(FPieces[k].Length);
  FHitData = FPieces[k].Data;
  return FHitData[static_cast<std::size_t>(I) - FHitStart];
}

const char* TMemoBuffer::CharPtr(Integer Pos, char* Tmp, std::size_t& Avail) const {
  const std::size_t left = static_cast<std::size_t>(FLength - Pos);
  const std::size_t want = std::min<std::size_t>(left, 4);
  if (want == 0) {
    Avail = 0;
    return Tmp;
  }
  At(Pos);  // the piece that holds Pos answers from now on
  const std::size_t d = static_cast<std::size_t>(Pos) - FHitStart;
  if (FHitLength - d >= want) {
    Avail = FHitLength - d;
    return FHitData + d;
  }
  for (std::size_t i = 0; i < want; ++i) Tmp[i] = At(Pos + static_cast<Integer>(i));
  Avail = want;
  return Tmp;
}

void TMemoBuffer::CopyTo(char* Dest, Integer Pos, Integer Count) const {
  if (Count <= 0) return;
  std::size_t k = PieceAt(Pos);
  Integer skip = Pos - FStarts[k];
  while (Count > 0) {
    const Integer n = std::min(Count, FPieces[k].Length - skip);
    std::memcpy(Dest, FPieces[k].Data + skip, static_cast<std::size_t>(n));
    Dest += n;
    Count -= n;
    skip = 0;
    ++k;
  }
}

TMemoSnapshot TMemoBuffer::Snapshot() const {
  TMemoSnapshot s;
  s.Pieces.reserve(FPieces.size());
  for (const TPiece& p : FPieces) s.Pieces.push_back({p.Data, p.Length});
  s.Length = FLength;
  s.Original = FOriginal;
  s.Added.assign(FAdded.begin(), FAdded.end());
  return s;
}

AnsiString TMemoBuffer::Substr(Integer Pos, Integer Count) const {
  AnsiString s(static_cast<std::size_t>(Count), '\0');
  if (Count > 0) CopyTo(s.data(), Pos, Count);
  return s;
}

std::size_t TMemoBuffer::SplitAt(Integer Pos) {
  if (Pos >= FLength) return FPieces.size();
  const std::size_t k = PieceAt(Pos);
  const Integer into = Pos - FStarts[k];
  if (into == 0) return k;
  const TPiece rest{FPieces[k].Data + into, FPieces[k].Length - into};
  FPieces[k].Length = into;
  FPieces.insert(FPieces.begin() + static_cast<std::ptrdiff_t>(k) + 1, rest);
  FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(k) + 1, Pos);
  return k + 1;
}

const char* TMemoBuffer::Keep(const char* Text, std::size_t Length) {
  if (FAddedRoom - FAddedUsed < Length) {
    FAddedRoom = std::max(kAddedBlock, Length);
    FAdded.push_back(std::shared_ptr<char[]>(std::make_unique_for_overwrite<char[]>(FAddedRoom)));
    FAddedUsed = 0;
  }
  char* at = FAdded.back().get() + FAddedUsed;
  std::memcpy(at, Text, Length);
  FAddedUsed += Length;
  return at;
}

void TMemoBuffer::Replace(Integer Pos, Integer Count, const char* Text, Integer Length) {
  FHitLength = 0;
  std::size_t at = SplitAt(Pos);
  if (Count > 0) {
    const std::size_t end = SplitAt(Pos + Count);
    FPieces.erase(FPieces.begin() + static_cast<std::ptrdiff_t>(at), FPieces.begin() + static_cast<std::ptrdiff_t>(end));
    FStarts.erase(FStarts.begin() + static_cast<std::ptrdiff_t>(at), FStarts.begin() + static_cast<std::ptrdiff_t>(end));
  }
  if (Length > 0) {
    const char* kept = Keep(Text, static_cast<std::size_t>(Length));
    if (at > 0 && kept != FAdded.back().get() && FPieces[at - 1].Data + FPieces[at - 1].Length == kept) {
      // Typing on where the last typing ended: the same piece grows.
      FPieces[at - 1].Length += Length;
    } else {
      FPieces.insert(FPieces.begin() + static_cast<std::ptrdiff_t>(at), TPiece{kept, Length});
      FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(at), Pos);
      ++at;
    }
  }
  FLength += Length - Count;
  // The pieces after the edit start elsewhere now.
  if (!FStarts.empty()) FStarts[0] = 0;
  for (std::size_t i = std::max<std::size_t>(at, 1); i < FPieces.size(); ++i)
    FStarts[i] = FStarts[i - 1] + FPieces[i - 1].Length;
}
