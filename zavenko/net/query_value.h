// How texts travel in URL queries and form bodies, and the fresh UUIDs that name requests.
#pragma once

#include <string>

namespace zavenko {

// Every byte of `bytes` but ASCII letters, digits and "-", ".", "_", "~" as "%" and two
// upper-case hexadecimal digits.
std::string PercentEncode(const std::string& bytes);

// `text` (this program's narrow text, UTF-8) converted to GBK, as the service reads query
// and form values, then percent-encoded.
std::string EncodeQueryValue(const std::string& text);

// A fresh random UUID as 36 lower-case characters.
std::string NewRequestUuid();

}  // namespace zavenko
