/*
 * Hands out menu command numbers from one shared sorted set, always the lowest free number from 1.
 */
#include "controls/MenuCommands.h"

#include <set>

namespace {
std::set<Word>& UsedCommands() {
  static std::set<Word> used;
  return used;
}
}  // namespace

Word UniqueCommand() {
  std::set<Word>& used = UsedCommands();
  Word command = 1;
  // Used {1,2,4} gives 3.
  for (Word c : used) {
    if (c != command) break;
    ++command;
  }
  used.insert(command);
  return command;
}

void ReleaseCommand(Word Command) { UsedCommands().erase(Command); }
