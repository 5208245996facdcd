#pragma once
// FNV-1a, the hash in the names of the program's stored files (recovery copies: 64 bits;
// backups in the cache folder: 32 bits). Its values are part of those names: never change them.
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "rtl/Types.h"

template <class Bits>
constexpr Bits Fnv1a(std::string_view Bytes) {
  static_assert(std::is_same_v<Bits, std::uint32_t> || std::is_same_v<Bits, std::uint64_t>);
  constexpr bool wide = std::is_same_v<Bits, std::uint64_t>;
  Bits h = wide ? Bits(14695981039346656037ull) : Bits(2166136261u);
  const Bits prime = wide ? Bits(1099511628211ull) : Bits(16777619u);
  for (const char c : Bytes) h = (h ^ static_cast<unsigned char>(c)) * prime;
  return h;
}

// The hash as lower-case hex digits, all of them (8 or 16): a name of one length.
template <class Bits>
String Fnv1aHex(std::string_view Bytes) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%0*llx", static_cast<int>(2 * sizeof(Bits)),
                static_cast<unsigned long long>(Fnv1a<Bits>(Bytes)));
  return hex;
}
