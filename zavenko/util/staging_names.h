// The hidden names of the entries that downloads and unpacking fill beside their targets
// while they work, and the start-up's test for those a process left when it ended (killed
// in the middle of an unpack, say). Each name this version makes carries the maker's process
// id, so a start-up never takes an entry that a running process is still filling. No state;
// any thread.
#pragma once

#include <string>

namespace zavenko {
namespace staging {

// ".dl-<pid>-<uuid>": the folder a unit archive unpacks into before it moves into place.
std::string UnpackFolderName(const std::string& uuid);
// ".old-<pid>-<uuid>": an entry being replaced, until its replacement is in place.
std::string ReplacedEntryName(const std::string& uuid);
// ".<pid>-<uuid>.part": a downloaded file until it is whole.
std::string DownloadPartName(const std::string& uuid);

// Whether `name` (a folder when `is_folder`) is a staging entry of this client whose maker
// has ended: the three names above, the unpacker's ".unzip-<pid>-<n>" files and the MP3
// encoder's "<file>.<pid>-<n>.part" files, each with a process id that no longer runs, and
// ".dl-<uuid>", ".old-<uuid>" and ".<uuid>.part", which only earlier versions made.
bool IsLeftOver(const std::string& name, bool is_folder);

// Whether a process of this id runs (one this process may not signal counts as running).
bool ProcessRuns(long pid);

}  // namespace staging
}  // namespace zavenko
