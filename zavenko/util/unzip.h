// Unpacking of the zip archives that units, libraries and activity resources arrive in.
// Entry names without the archive's UTF-8 flag are GBK and are converted first. An archive
// with an entry that could land outside the target (absolute, a ".." part, a path through a
// symbolic link) or unpack past the size bounds is refused as a whole before anything is
// written. Runs on the caller's thread; keeps no state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zavenko {

// Bounds on what one archive may unpack to, checked on the sizes the archive declares
// before anything is written, and on the bytes actually inflated while it is written.
//
// The entry ratio lets real XML and WAV entries pass and stops the entries that only zeros
// compress so well. It spares small entries, so the total ratio bounds the whole archive
// against its own size: many entries just under `ratio_from` each (a split bomb) add up to
// far more than real units, whose media hardly compress and whose XML shrinks about 5 to
// 20 times. The allowance lets tiny archives of small texts pass. The free-space margin
// keeps the disk from being filled: the database and the log must still be writable.
struct UnzipLimits {
  uint64_t max_total = uint64_t{2} << 30;        // bytes of all entries together
  uint64_t ratio_from = uint64_t{1} << 20;       // entries up to this size may have any ratio
  uint64_t max_ratio = 1000;                     // uncompressed bytes per compressed byte
  uint64_t max_total_ratio = 100;                // all entries per byte of the archive file
  uint64_t total_allowance = uint64_t{4} << 20;  // ... plus this many bytes
  uint64_t keep_free = uint64_t{128} << 20;      // bytes the target's disk keeps free
  // The bytes free for this process below `folder`; null reads the file system (statvfs).
  // Asked before the first entry and again every few MiB written, as other downloads may be
  // filling the same disk. -1 when it cannot be read, which refuses the archive.
  std::function<int64_t(const std::string& folder)> free_bytes;
};

// Extracts every entry below `target` (which must exist), keeping the archive's folders.
// 0 when every entry was extracted; -1 when the archive cannot be read, holds an unsafe
// name, an entry past `limits` or a damaged entry, or a file cannot be written. Unsafe
// names and declared sizes past the limits are found before anything is written; bytes
// past them while inflating end the extraction at once. Each file is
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
