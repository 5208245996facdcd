#pragma once
// Cursors of the program's own resources, registered in the cursor table under a number.
#include "controls/Cursors.h"
#include "rtl/Types.h"

// Loads the cursor resource Name (a two-colour image; an XPM file may carry its hot spot in
// its header) and registers it as cursor number Cursor. False when there is no such resource.
bool LoadCursorResource(TCursor Cursor, const String& Name);
