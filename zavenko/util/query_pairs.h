// "key=value" pairs found in a query text, or in a whole link that carries one, as the
// start-up token and the sign-on landing address hold them. A key is a run of ASCII letters,
// digits, "_", "+" and "%" directly before an "="; its value runs to the next "&". A pair may
// start anywhere, so "zav://open?user=3&token=T" yields "user" and "token". The scan is one
// pass by hand: the texts come from outside and may be very long.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace zavenko {

// The value of the first pair whose key is one of `keys` (compared exactly); nullopt when
// no pair has one.
std::optional<std::string> FindQueryPairValue(std::string_view text,
                                              std::initializer_list<std::string_view> keys);

}  // namespace zavenko
