// The addresses of the web pages that come with a downloaded unit (an extension book's
// exercise pages). Each unpacked unit folder is an origin of its own,
// "vidavo-unit://<folder as hex>/": a unit's pages reach only that folder's files, never
// another unit's, the program's pages or its databases, and the engine installs none of the
// program's natives for them. Pure functions, any thread.
#pragma once

#include <string>

namespace zavenko {

// The address of `file` (a "/"-separated relative path) of the unpacked unit `folder`
// (below the unit root, "/"-separated, e.g. "WordExLib/3002/we_3002_1"); "" when either is
// not a safe relative path. Each segment of the file is percent-encoded.
std::string DownloadedPageAddress(const std::string& folder, const std::string& file);

// The unit folder that a host of that scheme names; "" when it names none (not lower-case
// hex of even length, or not a safe relative path once read).
std::string DownloadedPageFolder(const std::string& host);

}  // namespace zavenko
