// Unpacking of the zip archives that units, libraries and activity resources arrive in.
// Entry names without the archive's UTF-8 flag are GBK and are converted first. An archive
// with an entry that could land outside the target (absolute, a ".." part, a path through a
// symbolic link) or unpack past the size bounds is refused as a whole before anything is
// written. Runs on the caller's thread; keeps no state.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

// Bounds on what one archive may unpack to, checked on the sizes the archive declares
// before anything is written, and on the bytes actually inflated while it is written. The
// ratio bound lets real XML and WAV entries pass and stops the entries that only zeros
// compress so well.
struct UnzipLimits {
  uint64_t max_total = uint64_t{2} << 30;   // bytes of all entries together
  uint64_t ratio_from = uint64_t{1} << 20;  // entries up to this size may have any ratio
  uint64_t max_ratio = 1000;                // uncompressed bytes per compressed byte
};

// Extracts every entry below `target` (which must exist), keeping the archive's folders.
// 0 when every entry was extracted; -1 when the archive cannot be read, holds an unsafe
// name, an entry past `limits` or a damaged entry, or a file cannot be written. Unsafe
// names and entries past the limits are found before anything is written. Each file is
// written under a fresh name and renamed into place once whole, so a failing entry leaves
// no partial file and an older file of its name as it was; what was extracted before a
// failure stays in place.
int UnzipToFolder(const std::string& archive, const std::string& target,
                  const UnzipLimits& limits = UnzipLimits());

// Like UnzipToFolder, but every file goes straight into `target` under its bare name and
// folder entries are skipped; of two files with one name the later one wins.
int UnzipToFolderFlat(const std::string& archive, const std::string& target,
                      const UnzipLimits& limits = UnzipLimits());

// Creates below `target` the folders named by the "/"-separated prefixes of `name`. Does
// nothing for a name that could leave `target`. Always 0.
int CreatePathFolders(const std::string& name, const std::string& target);

}  // namespace zavenko
