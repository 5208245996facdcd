#include <cstdio>

// Placeholder until the main window lands.
int TypeWriterMain(int argc, char** argv) {
  std::puts("Morva TypeWriter");
  return 0;
}
