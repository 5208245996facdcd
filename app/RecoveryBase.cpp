#include "RecoveryBase.h"

#include <algorithm>

#include "TextDigest.h"

TRecoveryBase::TRecoveryBase(String Path, String Key, TFileStamp Stamp, bool AsRead, TMemoSnapshot Text)
    : FPath(std::move(Path)), FKey(std::move(Key)), FStamp(Stamp), FAsRead(AsRead), FText(std::move(Text)) {}

std::optional<std::string> TRecoveryBase::Edits(const TRecoveryCopy& Copy, const TMemoSnapshot& Now) {
  // Changed, replaced or gone: only the whole text is safe then.
  if (FileStampOf(FPath) != FStamp) return std::nullopt;
  if (FDigest.empty()) {
    TTextDigest digest;
    FText.ForEachPiece([&](const char* Bytes, std::size_t Length) { digest.Add(Bytes, Length); });
    FDigest = digest.Hex();
    std::uint64_t from = 0;
    for (const TMemoSnapshot::TPiece& p : FText.Pieces) {
      FRanges.push_back({reinterpret_cast<std::uintptr_t>(p.Data), static_cast<std::uint64_t>(p.Length), from});
      from += static_cast<std::uint64_t>(p.Length);
    }
    std::sort(FRanges.begin(), FRanges.end(), [](const TRange& a, const TRange& b) { return a.Data < b.Data; });
  }
  TRecoveryCopy copy{Copy.Path, Copy.CodePage, Copy.Written, {}, TRecoveryCopy::TBase{}, {}};
  copy.Base->Length = static_cast<std::uint64_t>(FText.Length);
  copy.Base->Digest = FDigest;
  copy.Base->AsRead = FAsRead;
  std::uint64_t own = 0;
  auto stretch = [&](std::uint64_t From, std::uint64_t Length) {
    if (!copy.Pieces.empty() && copy.Pieces.back().Bytes.empty() &&
        copy.Pieces.back().From + copy.Pieces.back().Length == From)
      copy.Pieces.back().Length += Length;
    else
      copy.Pieces.push_back({From, Length, {}});
  };
  auto bytes = [&](const char* Data, std::size_t Length) {
    own += Length;
    if (!copy.Pieces.empty() && !copy.Pieces.back().Bytes.empty())
      copy.Pieces.back().Bytes.append(Data, Length);
    else
      copy.Pieces.push_back({0, 0, AnsiString(Data, Length)});
  };
  // Pieces never change once made: bytes at an address the file's text lay at are that text's
  // bytes still (the base holds them alive), whatever was edited around them.
  for (const TMemoSnapshot::TPiece& p : Now.Pieces) {
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p.Data);
    std::uint64_t left = static_cast<std::uint64_t>(p.Length);
    while (left > 0) {
      // The last range that starts at or before at.
      auto it = std::upper_bound(FRanges.begin(), FRanges.end(), at, [](std::uintptr_t a, const TRange& r) { return a < r.Data; });
      if (it != FRanges.begin() && at < std::prev(it)->Data + std::prev(it)->Length) {
        const TRange& r = *std::prev(it);
        const std::uint64_t n = std::min<std::uint64_t>(left, r.Data + r.Length - at);
        stretch(r.From + (at - r.Data), n);
        at += n;
        left -= n;
      } else {
        // New bytes, up to where a range of the file's text begins.
        const std::uint64_t n = it == FRanges.end() ? left : std::min<std::uint64_t>(left, it->Data - at);
        bytes(reinterpret_cast<const char*>(at), static_cast<std::size_t>(n));
        at += n;
        left -= n;
      }
    }
  }
  // Mostly new: the whole text is hardly larger, and needs no file.
  if (own > static_cast<std::uint64_t>(Now.Length) / 2) return std::nullopt;
  return FormatRecoveryCopy(copy);
}
