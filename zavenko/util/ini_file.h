// Reading of Windows-style ".ini" files ("[section]" headers, "key=value" lines), as the
// program's "log_config.ini" and "zavclient.ini" are written. Section and key names match
// ignoring ASCII letter case; the first matching key wins; ';' and '#' start comment lines.
// A missing or unreadable file reads as empty. Safe to call from any thread.
#pragma once

#include <optional>
#include <string>

namespace zavenko {

// The value of `key` in `section`, trimmed of blanks; nullopt when absent.
std::optional<std::string> ReadIniString(const std::string& path, const std::string& section,
                                         const std::string& key);

// The leading decimal integer of the value (as the Windows profile call reads it), or
// `fallback` when the key is absent, its value does not start with a number or the number
// does not fit an int.
int ReadIniInt(const std::string& path, const std::string& section, const std::string& key,
               int fallback);

}  // namespace zavenko
