/*
 * Builds a TStringList from a braced list of strings, adding each one in order.
 */
#include "StringLists.h"

TStringList Lines(std::initializer_list<std::string> lines) {
  TStringList list;
  for (const std::string& s : lines) list.Add(s);
  return list;
}
