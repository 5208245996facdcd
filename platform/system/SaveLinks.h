#pragma once
// The link rule of a safe save (the save's own files use it): links are followed by hand, so
// the kernel's rule for protected links is kept here. In a folder that others may write, or a
// sticky one, only the user's own links are followed, so no one can point a save at another
// file.
#include "rtl/Types.h"

namespace save {

// The file a chain of symbolic links ends at (it need not exist yet). Fails with ELOOP after
// 40 links, and with SForeignLink for a link the rule refuses.
String FollowLinks(String Path);

}  // namespace save
