// File and folder functions used all over the program. Paths use "/"; the program folder
// ends in "/" and everything joins onto it with JoinPath. Name patterns keep their Windows
// meaning ("*" and "*.*" match every name, "?" one character, letter case ignored).
// None of these functions throws or keeps state; any thread may call them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zavenko {

// The folder of the running executable, ending in "/"; "" when it cannot be found.
std::string GetProgramFolder();

// `base` and `name` with exactly one "/" between them; either may be empty.
std::string JoinPath(const std::string& base, const std::string& name);

// True for a name that can only mean an entry of its own folder: not empty, not "." or
// "..", and free of "/", "\", ":" and NUL. Names from outside are checked with it.
bool IsPlainFileName(const std::string& name);
// True for a relative path whose "/"-separated parts are all plain names.
bool IsSafeRelativePath(std::string_view path);

// True when `name` matches the Windows-style `pattern`.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

bool DirectoryExists(const std::string& path);
// True for a file or a folder.
bool PathExists(const std::string& path);

// Creates every missing folder of `path` ("/" or "\" separated); true when the whole path
// is a folder afterwards. An empty path, or one naming a file, answers false.
bool CreateDirectoryTree(const std::string& path);

// Size in bytes of a file; 0 when it is missing or a folder.
uint64_t GetFileSize64(const std::string& path);

// Removes a file or a folder with everything in it, for good. Symbolic links inside are
// removed as links; what they point to is left alone. 0 on success, else an errno code
// (ENOENT when the path is missing).
int DeleteDirectoryTree(const std::string& path);

// Copies the files and sub-folders of `source` into `target` (created when missing; one
// level), replacing files of the same name and keeping the others. Folders whose names start
// with "." and symbolic links are skipped, so the copy never leaves the source tree. A link
// in the target under a copied name is replaced by the copy, never written through, and
// each file is written whole under a fresh name before it takes its place. False when
// `source` cannot be listed, otherwise true whatever became of the single copies.
bool CopyDirectoryTree(const std::string& source, const std::string& target);
// Copies into `target` (created when missing) the files and sub-folders of `source` that it
// lacks, as CopyDirectoryTree copies them; every entry already in `target` stays as it is,
// except a symbolic link, which the copy replaces rather than writes through. A `target` that
// is itself a link is not used. False when `source` cannot be listed or `target` cannot be
// opened as a folder of its own, otherwise true whatever became of the single copies.
bool CopyMissingFiles(const std::string& source, const std::string& target);

// Length of a sound file in whole seconds (rounded down); 0 when missing or unreadable.
double GetWavDurationSeconds(const std::string& path);

// The names in `folder` ("." and ".." left out); empty when it cannot be listed. A page that
// asks after hundreds of files of one folder lists it once instead of asking for each.
std::unordered_set<std::string> EntryNamesIn(const std::string& folder);

// True when the file starts like a BMP, JPEG, GIF or PNG file.
bool IsKnownImageFile(const std::string& path);

// Deletes the entries of `folder` that match `pattern` and are not folders. False when
// nothing matched or a deletion failed; true otherwise (also when only folders matched).
bool DeleteFilesInFolder(const std::string& folder, const std::string& pattern);

// Appends the file's bytes to `output`; false (output unchanged) when it cannot be read.
bool ReadFileToString(const std::string& path, std::string& output);

}  // namespace zavenko
