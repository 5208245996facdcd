#pragma once
// The largest text the program holds, in bytes after its line breaks became CR LF: the edit
// control counts offsets in a signed 32-bit Integer.
#include <cstdint>

constexpr std::uint64_t MaxTextBytes = 2147483646;  // 0x7FFFFFFE
