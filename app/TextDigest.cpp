/*
 * Wraps an XXH3 128-bit streaming state: the constructor resets it, Add feeds it bytes, Hex reads
 * the digest so far, and Of does all three for one string.
 */
#include "TextDigest.h"

#include <xxhash.h>

#include <cstdio>
#include <new>

struct TTextDigest::TState {
  XXH3_state_t* State = XXH3_createState();
  ~TState() { XXH3_freeState(State); }
};

TTextDigest::TTextDigest() : FState(std::make_unique<TState>()) {
  // XXH3_createState gives null when it cannot allocate; throwing here keeps Add and Hex from
  // touching a null state.
  if (!FState->State) throw std::bad_alloc();
  XXH3_128bits_reset(FState->State);
}

TTextDigest::~TTextDigest() = default;

void TTextDigest::Add(const char* Bytes, std::size_t Length) { XXH3_128bits_update(FState->State, Bytes, Length); }

String TTextDigest::Hex() const {
  const XXH128_hash_t h = XXH3_128bits_digest(FState->State);
  char hex[33];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(h.high64),
                static_cast<unsigned long long>(h.low64));
  return hex;
}

String TTextDigest::Of(const AnsiString& Text) {
  TTextDigest d;
  d.Add(Text.data(), Text.size());
  return d.Hex();
}
