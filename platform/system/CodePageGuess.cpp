#include "system/CodePageGuess.h"

#include <cstdint>
#include <cstring>

#include "system/CodePage.h"

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Past a run of ASCII from I, 16 bytes at a time where it can.
std::size_t SkipAscii(const unsigned char* P, std::size_t I, std::size_t N) {
  while (I + 16 <= N) {
    std::uint64_t a, b;
    std::memcpy(&a, P + I, 8);
    std::memcpy(&b, P + I + 8, 8);
    if ((a | b) & kHighBits) break;
    I += 16;
  }
  while (I < N && P[I] < 0x80) ++I;
  return I;
}

inline bool Cont(unsigned char B) { return (B & 0xC0) == 0x80; }

enum class TLook { Whole, Cut, Bad };

// Looks at P[I..N) as UTF-8; I ends at the first byte not looked at (a cut character's start,
// or the bad sequence).
TLook LookUtf8(const unsigned char* P, std::size_t& I, std::size_t N, bool& Multibyte) {
  std::size_t i = I;
  TLook result = TLook::Whole;
  while (i < N) {
    const unsigned char b = P[i];
    if (b < 0x80) {
      i = SkipAscii(P, i, N);
      continue;
    }
    Multibyte = true;
    if (b < 0xC2 || b > 0xF4) { result = TLook::Bad; break; }
    const std::size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + need > N) {
      // A character cut at the end: bad already if what is there cannot start it.
      for (std::size_t k = i + 1; k < N; ++k)
        if (!Cont(P[k])) { result = TLook::Bad; break; }
      if (result == TLook::Whole) result = TLook::Cut;
      break;
    }
    const unsigned char c1 = P[i + 1];
    if (need == 2) {
      if (!Cont(c1)) { result = TLook::Bad; break; }
    } else if (need == 3) {
      const bool ok = b == 0xE0 ? (c1 >= 0xA0 && c1 <= 0xBF) : b == 0xED ? (c1 >= 0x80 && c1 <= 0x9F) : Cont(c1);
      if (!ok || !Cont(P[i + 2])) { result = TLook::Bad; break; }
    } else {
      const bool ok = b == 0xF0 ? (c1 >= 0x90 && c1 <= 0xBF) : b == 0xF4 ? (c1 >= 0x80 && c1 <= 0x8F) : Cont(c1);
      if (!ok || !Cont(P[i + 2]) || !Cont(P[i + 3])) { result = TLook::Bad; break; }
    }
    i += need;
  }
  I = i;
  return result;
}

inline bool SjisLead(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }
inline bool SjisTrail(unsigned char B) { return B >= 0x40 && B <= 0xFC && B != 0x7F; }

TLook LookSjis(const unsigned char* P, std::size_t& I, std::size_t N) {
  std::size_t i = I;
  TLook result = TLook::Whole;
  while (i < N) {
    const unsigned char b = P[i];
    if (b < 0x80) {
      i = SkipAscii(P, i, N);
      continue;
    }
    if (b >= 0xA1 && b <= 0xDF) {  // half-width kana
      ++i;
      continue;
    }
    if (!SjisLead(b)) { result = TLook::Bad; break; }
    if (i + 1 == N) { result = TLook::Cut; break; }
    if (!SjisTrail(P[i + 1])) { result = TLook::Bad; break; }
    i += 2;
  }
  I = i;
  return result;
}

}  // namespace

void TCodePageGuess::Read(const std::string& Text) {
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  if (FUtf8) {
    if (LookUtf8(p, FUtf8At, Text.size(), FMultibyte) != TLook::Bad) return;
    FUtf8 = false;
  }
  ReadSjis(Text, false);
}

void TCodePageGuess::ReadSjis(const std::string& Text, bool AtEnd) {
  if (!FSjis) return;
  const TLook look = LookSjis(reinterpret_cast<const unsigned char*>(Text.data()), FSjisAt, Text.size());
  if (look == TLook::Bad || (look == TLook::Cut && AtEnd)) FSjis = false;
}

int TCodePageGuess::Finish(const std::string& Text, int Default) {
  Read(Text);
  // A character cut by the end of the file is no UTF-8.
  if (FUtf8 && FUtf8At < Text.size()) FUtf8 = false;
  if (FUtf8) return FMultibyte ? CP_UTF8 : Default;
  ReadSjis(Text, true);
  return FSjis ? CP_SHIFTJIS : Default;
}

int TCodePageGuess::Of(const std::string& Bytes, int Default) {
  TCodePageGuess guess;
  return guess.Finish(Bytes, Default);
}
