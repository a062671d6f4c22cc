// The per-user runtime folder that holds the single-instance locks and the window-message
// sockets. Only a folder that is the user's own and closed to everyone else qualifies, so
// another local user can neither reach a socket in it nor create a name there first.
#pragma once

#include <string>

namespace platform {

// The first of these that qualifies, ending in "/"; "" when none does:
// 1. $XDG_RUNTIME_DIR when it is a folder (not a link) of the effective user with no access
//    for group or others;
// 2. "<TMPDIR or /tmp>/zavenko-<uid>", created 0700 when missing and used only when it passes
//    the same check (a folder of that name that belongs to someone else, is a link or is open
//    to others is refused, never used or changed);
// 3. "<cache>/zavenko/run", where <cache> is $XDG_CACHE_HOME (when absolute) or "~/.cache":
//    <cache> must be a folder of the user's (not a link) that no one else may write to, and
//    each level below it is created 0700 when missing and used only when it is a folder of
//    the user's (not a link) with mode 0700.
// Reads the environment afresh each call.
std::string RuntimeFolder();

}  // namespace platform
