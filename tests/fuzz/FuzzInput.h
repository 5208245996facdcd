#pragma once
// Cuts a fuzzer's input into the pieces a target needs: single bytes for choices, and parts
// that end at a zero byte.
#include <cstddef>
#include <cstdint>
#include <string>

class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

  // The next byte, 0 once the input is used up.
  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  // The bytes up to the next zero byte (which is passed over) or the end.
  std::string Part() {
    std::string s;
    while (FPos < FSize && FData[FPos] != 0) s += static_cast<char>(FData[FPos++]);
    if (FPos < FSize) ++FPos;
    return s;
  }
  // Whatever is left.
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(FData) + FPos, FSize - FPos);
    FPos = FSize;
    return s;
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// A broken promise of the code under test: stop so that the fuzzer keeps the input.
#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) __builtin_trap(); \
  } while (0)
