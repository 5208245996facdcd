// Saves one file the way the editor saves a document, for the kill-during-save script:
//   save_driver <path> <bytes> <fill character>
// Exits 0 once the save is complete, 1 with the error box's text when it fails.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DocumentFile.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <path> <bytes> <fill character>\n", argv[0]);
    return 2;
  }
  const std::string text(std::strtoull(argv[2], nullptr, 10), argv[3][0]);
  try {
    WriteDocumentFile(argv[1], text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
