// The instance scope: the environment variable ZAVENKO_INSTANCE_SCOPE, when set, separates
// the window names and the single-instance lock of one set of processes from all others of
// the same user. Child processes inherit it. Tests run many clients and stand-in windows
// side by side and give each test process a scope of its own; without it everything is in
// the one scope of the user.
#pragma once

#include <string>

namespace platform {

// The scope text, "" when unset. Read afresh each call.
std::string InstanceScope();

}  // namespace platform
