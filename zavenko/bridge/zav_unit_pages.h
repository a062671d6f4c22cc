// Where the requests of the downloaded pages' scheme (zavenko/util/downloaded_pages.h) are
// served from: the unpacked unit folder that the address's host names, and nothing outside
// it. IO thread (pure, any thread in tests).
#pragma once

#include <string>

namespace zavenko {

// The file for `url` of that scheme in the program folder `app_dir` (ending in "/"): below
// "unit_zip_dl/<folder>", in a unit folder that carries its completion marker, the path
// checked as every page path is (zav_page_files.h: no "..", no link, no private file). ""
// when it may not be served.
std::string ResolveDownloadedPageFile(const std::string& app_dir, const std::string& url);

}  // namespace zavenko
