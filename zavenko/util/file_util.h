// File and folder functions used all over the program. Paths use "/"; the program folder
// ends in "/" and everything joins onto it with JoinPath. None of these functions throws or
// keeps state; any thread may call them.
#pragma once

#include <string>

namespace zavenko {

// The folder of the running executable, ending in "/"; "" when it cannot be found.
std::string GetProgramFolder();

// `base` and `name` with exactly one "/" between them; either may be empty.
std::string JoinPath(const std::string& base, const std::string& name);

}  // namespace zavenko
