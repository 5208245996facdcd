#pragma once
// A file's bytes in a test, exactly as they are on disk.
#include <QString>
#include <string>

// The whole file, or "<missing>" when it cannot be read.
std::string Slurp(const QString& path);
// Writes the bytes as the whole file, making its folder first; a failure fails the test.
void Spit(const QString& path, const std::string& bytes);
