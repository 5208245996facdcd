#pragma once
// The library's Round (to the nearest integer, halves to the even neighbour) and the system's MulDiv.
#include <cmath>

#include "rtl/Types.h"

inline Integer Round(double X) {
  const double r = X - std::floor(X);
  double n = std::floor(X);
  if (r > 0.5 || (r == 0.5 && std::fmod(n, 2.0) != 0.0)) n += 1.0;
  return static_cast<Integer>(n);
}

// Number * Numerator / Denominator, rounded to the nearest integer with halves away from zero;
// -1 when Denominator is 0.
inline Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator) {
  if (Denominator == 0) return -1;
  const long long p = static_cast<long long>(Number) * Numerator;
  long long q = (p < 0 ? -p : p) + (Denominator < 0 ? -static_cast<long long>(Denominator) : Denominator) / 2;
  q /= Denominator < 0 ? -static_cast<long long>(Denominator) : Denominator;
  return static_cast<Integer>(((p < 0) != (Denominator < 0)) ? -q : q);
}
