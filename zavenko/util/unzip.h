// Unpacking of the zip archives that units, libraries and activity resources arrive in.
// Entry names without the archive's UTF-8 flag are GBK and are converted first. An archive
// with an entry that could land outside the target (absolute, a ".." part, a path through a
// symbolic link) is refused as a whole before anything is written. Runs on the caller's
// thread; keeps no state.
#pragma once

#include <string>

namespace zavenko {

// Extracts every entry below `target` (which must exist), keeping the archive's folders.
// 0 when every entry was extracted; -1 when the archive cannot be read, holds an unsafe
// name or a damaged entry, or a file cannot be written. What was extracted before a
// failure stays in place.
int UnzipToFolder(const std::string& archive, const std::string& target);

// Like UnzipToFolder, but every file goes straight into `target` under its bare name and
// folder entries are skipped; of two files with one name the later one wins.
int UnzipToFolderFlat(const std::string& archive, const std::string& target);

// Creates below `target` the folders named by the "/"-separated prefixes of `name`. Does
// nothing for a name that could leave `target`. Always 0.
int CreatePathFolders(const std::string& name, const std::string& target);

}  // namespace zavenko
