/*
 * Keeps one hook in a function-local static; setting an empty function clears it, and Moment calls
 * only a set hook.
 */
#include "system/SaveMoments.h"

#include <utility>

namespace {
std::function<void(TSaveMoment, const String&)>& MomentHook() {
  static std::function<void(TSaveMoment, const String&)> hook;
  return hook;
}
}  // namespace

void SetSaveMomentHook(std::function<void(TSaveMoment, const String& Path)> Hook) { MomentHook() = std::move(Hook); }

namespace save {
void Moment(TSaveMoment At, const String& Path) {
  if (const auto& hook = MomentHook()) hook(At, Path);
}
}  // namespace save
