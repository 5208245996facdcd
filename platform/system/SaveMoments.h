#pragma once
// The moments of a safe save at which a test may act, as another program could between two
// steps (tests set the hook; the save's own files call Moment).
#include <functional>

#include "rtl/Types.h"

// For tests: the moments of a save at which a test may change the files, as another program
// could between two steps. Called on the saving thread with the path concerned; null: none.
enum class TSaveMoment {
  OpeningTarget,  // the existing file is about to be opened for writing
  TempCreated,    // a temporary file was just created, before its lock
};
void SetSaveMomentHook(std::function<void(TSaveMoment, const String& Path)> Hook);

namespace save {
// Lets the hook act at this moment.
void Moment(TSaveMoment At, const String& Path);
}  // namespace save
