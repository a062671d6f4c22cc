// Mapping of a page address's path onto a file of the program folder, shared by the
// resource manager of "http://webapps/" and the scheme handler of "vidavo://webapps/"
// (IO thread). Pages are outside input: their paths are checked here, once.
#pragma once

#include <string>

namespace zavenko {

// The path of `url` (beginning with "/") and its query (after "?", undecoded). False when
// the address cannot be parsed.
bool SplitPageUrl(const std::string& url, std::string* path, std::string* query);

// The program folder's file for the URL path `path`, percent-decoded. Only regular files
// inside the page, unit, picture, dubbing, interface-cache and exam folders are served, and
// in the recordings folders "temp" and "pending_wav" only media (".wav", ".mp3", ".mp4",
// ".webm"). Empty when
// the path may not be served: any other folder or a file at the top, a segment that decodes
// to "." or "..", an encoded or doubled separator, a backslash or NUL, a symbolic link on
// the way, a file that is not a regular file, or one of the program's private files
// (databases and their journals, settings, payloads, logs).
std::string ResolvePageFile(const std::string& app_dir, const std::string& path);

// Whether a file name is one of those never served to a page.
bool IsPrivateFileName(const std::string& name);

// What the render entry gives for a ".tpl" file; an error of the controller or the template
// engine is logged and gives the empty page.
std::string RenderTplPageSafely(const std::string& file, const std::string& query);

}  // namespace zavenko
