#pragma once
// The text the benchmarks of large documents read: mixed Japanese (UTF-8) and ASCII lines of
// varied length, many of them wrapped in a 1024-pixel window, written as a file.
#include <cstddef>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Writes about Megabytes MB of such lines to Path, each ending in LineBreak.
inline void WriteGeneratedText(const std::string& Path, std::size_t Megabytes, const char* LineBreak) {
  const char* words[] = {"the", "quick", "brown", "fox", "<html>", "<a href=\"x\">", "memo", "editor", "1234",
                         "typewriter", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C",
                         "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A", "\xE3\x80\x81"};
  std::mt19937 rng(42);
  std::ofstream out(Path, std::ios::binary);
  std::string line;
  std::size_t written = 0;
  while (written < (Megabytes << 20)) {
    line.clear();
    // At least a few words: every screen shows text.
    const int n = 3 + static_cast<int>(rng() % 50);
    for (int i = 0; i < n; ++i) {
      line += words[rng() % std::size(words)];
      if (rng() % 3) line += ' ';
    }
    line += LineBreak;
    out << line;
    written += line.size();
  }
}
