// Which addresses the dubbing playback page lets its video element open: an http or https
// address on one of the service's own hosts, or a file the program's scheme serves. Any other
// address (another host, "javascript:", "file:", a path climbing out) plays nothing. Pure
// text functions; any thread.
#pragma once

#include <string>
#include <vector>

namespace zavenko {
namespace dubbing {

// The host of an "http://" or "https://" address, lower-cased, without port; "" when the
// address is neither or its server part is not a plain host (user names, "\", blanks, NUL).
std::string WebAddressHost(const std::string& address);

// True when `address` may be played: a web address whose host is the host of one of
// `service_urls` (the server, interface and resource bases), or "vidavo://webapps/" followed
// by a relative path of plain names (checked also after percent-decoding, so an escaped ".."
// or "/" cannot climb), without query or fragment.
bool IsPlayableDubbingAddress(const std::string& address,
                              const std::vector<std::string>& service_urls);

}  // namespace dubbing
}  // namespace zavenko
