#pragma once
// String lists written out in a test.
#include <initializer_list>
#include <string>

#include "rtl/Strings.h"

// A list of the lines, in order.
TStringList Lines(std::initializer_list<std::string> lines);
