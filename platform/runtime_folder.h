// The per-user runtime folder that holds the single-instance locks and the window-message
// sockets. Only a folder that is the user's own and closed to everyone else qualifies, so
// another local user can neither reach a socket in it nor create a name there first.
#pragma once

#include <string>

namespace platform {

// $XDG_RUNTIME_DIR when it is a folder (not a link) of the effective user with no access for
// group or others; else "<TMPDIR or /tmp>/zavenko-<uid>", created 0700 when missing and used
// only when it passes the same check. "" when neither qualifies (a folder of that name that
// belongs to someone else, is a link, or is open to others is refused, never used or
// changed). Ends in "/". Reads the environment afresh each call.
std::string RuntimeFolder();

}  // namespace platform
