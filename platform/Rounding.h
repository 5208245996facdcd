#pragma once
// The library's Round: to the nearest integer, halves to the even neighbour.
#include <cmath>

#include "Types.h"

inline Integer Round(double X) {
  const double r = X - std::floor(X);
  double n = std::floor(X);
  if (r > 0.5 || (r == 0.5 && std::fmod(n, 2.0) != 0.0)) n += 1.0;
  return static_cast<Integer>(n);
}
