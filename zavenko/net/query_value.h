// How texts travel in URL queries and form bodies, and the fresh UUIDs that name requests.
#pragma once

#include <string>

namespace zavenko {

// `text` (this program's narrow text, UTF-8) converted to GBK, as the service reads query
// and form values, then percent-encoded: every byte but ASCII letters, digits and "-", ".",
// "_", "~" becomes "%" and two upper-case hexadecimal digits.
std::string EncodeQueryValue(const std::string& text);

// A fresh random UUID as 36 lower-case characters.
std::string NewRequestUuid();

}  // namespace zavenko
