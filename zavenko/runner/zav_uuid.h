// Fresh names for request keys, callback keys and temporary files.
#pragma once

#include <string>

namespace zavenko {

// A fresh random UUID as 36 lower-case characters.
std::string NewUuidText();

}  // namespace zavenko
