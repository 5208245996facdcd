#include "system/CodePageGuess.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
// Whole blocks of 64 bytes from I at once where the processor can (npos: bad bytes); the byte
// loops take the rest.
std::size_t WholeBlocksUtf8(const unsigned char* P, std::size_t I, std::size_t N, bool& Multibyte);
std::size_t WholeBlocksSjis(const unsigned char* P, std::size_t I, std::size_t N);

TLook LookUtf8(const unsigned char* P, std::size_t& I, std::size_t N, bool& Multibyte) {
  std::size_t i = WholeBlocksUtf8(P, I, N, Multibyte);
  if (i == std::string::npos) return TLook::Bad;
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
  std::size_t i = WholeBlocksSjis(P, I, N);
  if (i == std::string::npos) return TLook::Bad;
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

#if defined(__x86_64__)
// Each gives the end of what it has looked at (a character's start), or npos for bad bytes.

// Back from I, the end of whole blocks, to the start of a character the last block may have cut.
std::size_t BackToCharacterStart(const unsigned char* P, std::size_t I) {
  std::size_t at = I;
  for (int back = 0; back < 3 && at > 0 && Cont(P[at - 1]); ++back) --at;
  if (at > 0 && P[at - 1] >= 0xC0) return at - 1;
  return I;
}

// UTF-8 by the lookup method of Keiser and Lemire: each byte, with the one, two and three
// before it, is checked against three tables of the errors its high and low halves allow.
constexpr std::uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                       kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6,
                       kTwoConts = 1 << 7;
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
// By the high half of the byte before.
constexpr std::uint8_t kUtf8High1[16] = {kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
                                         kTooLong, kTooLong, kTwoConts, kTwoConts, kTwoConts, kTwoConts,
                                         kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
                                         kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
// By the low half of the byte before.
constexpr std::uint8_t kUtf8Low1[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                        kCarry | kOverlong2,
                                        kCarry,
                                        kCarry,
                                        kCarry | kTooLarge,
                                        kLarge,
                                        kLarge,
                                        kLarge,
                                        kLarge,
                                        kLarge,
                                        kLarge,
                                        kLarge,
                                        kLarge,
                                        kLarge | kSurrogate,
                                        kLarge,
                                        kLarge};
// By the high half of the byte itself.
constexpr std::uint8_t kUtf8High2[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort, kTooShort, kTooShort, kTooShort};

__attribute__((target("avx2"))) __m256i Table(const std::uint8_t (&T)[16]) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(T)));
}

// Where the processor has AVX2, 32 bytes at a time; elsewhere the byte loop does it all.
__attribute__((target("avx2"))) std::size_t BlocksUtf8(const unsigned char* P, std::size_t I, std::size_t N,
                                                       bool& Multibyte) {
  const __m256i high1 = Table(kUtf8High1), low1 = Table(kUtf8Low1), high2 = Table(kUtf8High2);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i prev = _mm256_setzero_si256(), error = _mm256_setzero_si256();
  bool multi = false;
  for (unsigned blocks = 1; I + 64 <= N; ++blocks) {
    const __m256i in0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + I));
    const __m256i in1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + I + 32));
    // Branch-free: text that mixes ASCII words and Japanese would mispredict a shortcut.
    multi |= _mm256_movemask_epi8(_mm256_or_si256(in0, in1)) != 0;
    for (const __m256i cur : {in0, in1}) {
      const __m256i before = _mm256_permute2x128_si256(prev, cur, 0x21);
      const __m256i prev1 = _mm256_alignr_epi8(cur, before, 15);
      const __m256i b1h = _mm256_shuffle_epi8(high1, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
      const __m256i b1l = _mm256_shuffle_epi8(low1, _mm256_and_si256(prev1, nibble));
      const __m256i b2h = _mm256_shuffle_epi8(high2, _mm256_and_si256(_mm256_srli_epi16(cur, 4), nibble));
      const __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
      const __m256i prev2 = _mm256_alignr_epi8(cur, before, 14);
      const __m256i prev3 = _mm256_alignr_epi8(cur, before, 13);
      const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
      const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
      const __m256i must23 =
          _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
      error = _mm256_or_si256(error, _mm256_xor_si256(must23, special));
      prev = cur;
    }
    I += 64;
    // Looked at now and then, not at every block: a bad byte is rare.
    if (blocks % 64 == 0 && !_mm256_testz_si256(error, error)) return std::string::npos;
  }
  if (!_mm256_testz_si256(error, error)) return std::string::npos;
  if (multi) Multibyte = true;
  return BackToCharacterStart(P, I);
}

// Shift-JIS: in a run of lead-class bytes (0x81-0x9F, 0xE0-0xFC) the characters pair up from
// the run's start, so a byte after the run is a trail byte exactly when the run is odd, and the
// rest begin characters. Found with carries across a 64-bit mask, as escaped quotes are. Each
// byte's class comes from two tables, of its high and its low half: a class is a union of
// rectangles (high halves x low halves), a bit each, and a byte is in it when both tables say so.
// Bits: 0 {8}x{1-F}, 1 {9,E}x{all}, 2 {F}x{0-C} (lead bytes); 3 {8,A}x{0} (0x80, 0xA0: no
// character alone); 4 {F}x{D-F} (0xFD-0xFF: never); 5 {0-3}x{all}, 6 {7}x{F} (no trail byte).
constexpr std::uint8_t kSjisHigh[16] = {0x20, 0x20, 0x20, 0x20, 0, 0, 0, 0x40, 0x09, 0x02, 0x08, 0, 0, 0, 0x02, 0x14};
constexpr std::uint8_t kSjisLow[16] = {0x2E, 0x27, 0x27, 0x27, 0x27, 0x27, 0x27, 0x27,
                                       0x27, 0x27, 0x27, 0x27, 0x27, 0x33, 0x33, 0x73};
constexpr int kLeadBits = 0x07, kBadStartBits = 0x18, kBadTrailBits = 0x70;

// One block of 64 bytes from the masks of its bytes' classes (bits set where a byte is in the
// class): the bad bytes. Carry is 1 when the block begins with a trail byte, and is left so
// for the next.
inline std::uint64_t SjisBlock(std::uint64_t Lead, std::uint64_t BadStart, std::uint64_t BadTrail,
                               std::uint64_t& Carry) {
  constexpr std::uint64_t kEven = 0x5555555555555555ull, kOdd = ~kEven;
  const std::uint64_t runs = Lead & ~Carry;
  const std::uint64_t starts = runs & ~(runs << 1);
  const std::uint64_t evenEnds = (runs + (starts & kEven)) & ~runs;
  std::uint64_t oddSum;
  const bool out = __builtin_add_overflow(runs, starts & kOdd, &oddSum);
  const std::uint64_t oddEnds = oddSum & ~runs;
  const std::uint64_t trail = (evenEnds & kOdd) | (oddEnds & kEven) | Carry;
  Carry = out ? 1 : 0;
  return ~Lead & ((trail & BadTrail) | (~trail & BadStart));
}

__attribute__((target("avx2"))) inline std::uint64_t NoneOf(__m256i F, int Bits) {
  const __m256i bits = _mm256_set1_epi8(static_cast<char>(Bits));
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(F, bits), _mm256_setzero_si256())));
}

__attribute__((target("avx2"))) std::size_t BlocksSjis(const unsigned char* P, std::size_t I, std::size_t N) {
  const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kSjisHigh)));
  const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kSjisLow)));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  std::uint64_t carry = 0, bad = 0;
  for (unsigned blocks = 1; I + 64 <= N; ++blocks) {
    std::uint64_t notLead = 0, fineStart = 0, fineTrail = 0;
    for (int k = 0; k < 2; ++k) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + I + 32 * k));
      const __m256i f = _mm256_and_si256(_mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble)),
                                         _mm256_shuffle_epi8(low, _mm256_and_si256(x, nibble)));
      notLead |= NoneOf(f, kLeadBits) << (32 * k);
      fineStart |= NoneOf(f, kBadStartBits) << (32 * k);
      fineTrail |= NoneOf(f, kBadTrailBits) << (32 * k);
    }
    I += 64;
    bad |= SjisBlock(~notLead, ~fineStart, ~fineTrail, carry);
    if (blocks % 64 == 0 && bad) return std::string::npos;
  }
  if (bad) return std::string::npos;
  // A lead byte last: its character begins there.
  return I - carry;
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

std::size_t WholeBlocksUtf8(const unsigned char* P, std::size_t I, std::size_t N, bool& Multibyte) {
  return HasAvx2() ? BlocksUtf8(P, I, N, Multibyte) : I;
}

std::size_t WholeBlocksSjis(const unsigned char* P, std::size_t I, std::size_t N) {
  return HasAvx2() ? BlocksSjis(P, I, N) : I;
}
#else
std::size_t WholeBlocksUtf8(const unsigned char*, std::size_t I, std::size_t, bool&) { return I; }
std::size_t WholeBlocksSjis(const unsigned char*, std::size_t I, std::size_t) { return I; }
#endif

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
