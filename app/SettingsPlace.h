#pragma once
// Where memo.ini lives.
#include "rtl/Types.h"

// The name under which the program is installed into the desktop (its desktop entry,
// icon and AppStream metainfo carry it).
inline constexpr const char* AppId = TYPEWRITER_APP_ID;

// memo.ini beside the executable when that folder is the user's own, can be written and no
// one else may write it (a portable copy, the build tree); otherwise, and always for an
// installed copy, memo.ini in the user's config folder under "morva-typewriter".
String SettingsPathFor(const String& ExeName);
