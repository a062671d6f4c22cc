#include "zavenko/util/file_util.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/exclusive_open.h"
#include "platform/unique_dir.h"
#include "platform/unique_fd.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

// The names in `folder`, or false when it cannot be listed.
bool list_folder(const std::string& folder, std::vector<std::string>& names) {
  platform::UniqueDir dir(opendir(folder.c_str()));
  if (!dir) return false;
  while (struct dirent* entry = readdir(dir.get())) names.emplace_back(entry->d_name);
  return true;
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 on a read error.
ssize_t read_full(int fd, void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool match_from(const char* name, const char* pattern) {
  // Iterative star matching with one back-track point: linear in practice, never recursive.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && lower(*pattern) == lower(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// Writes all of `size`; false on a write error.
bool write_full(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the regular file `name` of `source_fd` over the entry `name` of `target_fd`.
// The copy is written under a fresh name and renamed into place, so a link standing in
// the target is replaced rather than written through, and a failed copy leaves the old
// file whole.
void copy_file_at(int source_fd, int target_fd, const std::string& name, mode_t mode) {
  platform::UniqueFd in(openat(source_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.valid()) return;
  std::string temp;
  platform::UniqueFd out;
  for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
    temp = ".copy-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    out = platform::CreateExclusiveAt(target_fd, temp.c_str(), 0600);
    if (!out.valid() && errno != EEXIST) return;
  }
  if (!out.valid()) return;
  bool ok = fchmod(out.get(), mode & 0777) == 0;
  char chunk[65536];
  while (ok) {
    const ssize_t n = read_full(in.get(), chunk, sizeof chunk);
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = write_full(out.get(), chunk, static_cast<size_t>(n));
  }
  ok = out.Close() && ok;
  // The old entry goes first: renaming over an existing file makes ext4 write the new data
  // out at once.
  if (!ok || (unlinkat(target_fd, name.c_str(), 0) != 0 && errno != ENOENT) ||
      renameat(target_fd, temp.c_str(), target_fd, name.c_str()) != 0) {
    unlinkat(target_fd, temp.c_str(), 0);
  }
}

// Opens the folder `name` of `target_fd`, creating it first; a link or file standing under
// that name is removed, so the copy never descends through a link out of the target.
int open_target_folder(int target_fd, const std::string& name) {
  struct stat st;
  if (fstatat(target_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
    if (!S_ISLNK(st.st_mode)) return -1;  // a file of that name is kept
    if (unlinkat(target_fd, name.c_str(), 0) != 0) return -1;
  }
  mkdirat(target_fd, name.c_str(), 0755);
  return openat(target_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Every step goes through folder descriptors opened without following links, so neither
// side can be redirected by a link, not even one that appears while the copy runs.
// With `keep_existing`, an entry already in the target stays as it is, except a link, which
// the copy replaces.
void copy_tree(int source_fd, int target_fd, dev_t skip_dev, ino_t skip_ino,
               bool keep_existing = false) {
  // The listing gets a descriptor of its own, which the stream takes over and closedir
  // closes; until fdopendir succeeds it is the descriptor owner's.
  platform::UniqueFd listing_fd(dup(source_fd));
  if (!listing_fd.valid()) return;
  platform::UniqueDir dir(fdopendir(listing_fd.get()));
  if (!dir) return;
  listing_fd.release();
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  dir.reset();
  for (const std::string& name : names) {
    struct stat st;
    // A link in the source is never followed, so nothing outside the source tree is read.
    if (fstatat(source_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (name[0] == '.') continue;
      // A target inside the source would otherwise be copied into itself without end.
      if (st.st_dev == skip_dev && st.st_ino == skip_ino) continue;
      platform::UniqueFd from(
          openat(source_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!from.valid()) continue;
      platform::UniqueFd to(open_target_folder(target_fd, name));
      if (!to.valid()) continue;
      copy_tree(from.get(), to.get(), skip_dev, skip_ino, keep_existing);
    } else if (S_ISREG(st.st_mode)) {
      struct stat there;
      if (keep_existing && fstatat(target_fd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
          !S_ISLNK(there.st_mode))
        continue;
      copy_file_at(source_fd, target_fd, name, st.st_mode);
    }
  }
}

}  // namespace

std::string GetProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return exe.substr(0, slash + 1);
}

std::string JoinPath(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (name.empty()) return base;
  bool base_slash = base.back() == '/';
  bool name_slash = name.front() == '/';
  if (base_slash && name_slash) return base + name.substr(1);
  if (base_slash || name_slash) return base + name;
  return base + "/" + name;
}

namespace {

// The bytes that end a plain name: "/", "\\", ":" and NUL. Made at compile time, so that a
// check during another file's static setup already sees it.
struct NameStops {
  bool at[256] = {};
  constexpr NameStops() { at['/'] = at['\\'] = at[':'] = at[0] = true; }
};
constexpr NameStops kNameStops;

// Where the plain bytes from `name` end: at `end` or at a byte of kNameStops.
const char* PlainRunEnd(const char* name, const char* end) {
  while (name < end && !kNameStops.at[static_cast<unsigned char>(*name)]) ++name;
  return name;
}

// A run of plain bytes that is a name of its own: not empty, not "." or "..".
bool IsNameRun(const char* name, size_t size) {
  return size > 2 || (size == 2 && (name[0] != '.' || name[1] != '.')) ||
         (size == 1 && name[0] != '.');
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  const char* end = name.data() + name.size();
  return PlainRunEnd(name.data(), end) == end && IsNameRun(name.data(), name.size());
}

// Pages check hundreds of addresses each: one pass, nothing copied.
bool IsSafeRelativePath(std::string_view path) {
  const char* at = path.data();
  const char* const end = at + path.size();
  for (;;) {
    const char* const part_end = PlainRunEnd(at, end);
    if (!IsNameRun(at, static_cast<size_t>(part_end - at))) return false;
    if (part_end == end) return true;
    if (*part_end != '/') return false;
    at = part_end + 1;
  }
}

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (name.find('\0') != std::string::npos || pattern.find('\0') != std::string::npos) return false;
  if (match_from(name.c_str(), pattern.c_str())) return true;
  // As on Windows, a final ".*" also matches a name without any extension, so "*.*" is
  // "any name" and "unit*.*" finds the folder "unit7".
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return match_from(name.c_str(), pattern.substr(0, pattern.size() - 2).c_str());
  return false;
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool CreateDirectoryTree(const std::string& path) {
  if (path.empty()) return false;
  std::string work = path;
  std::replace(work.begin(), work.end(), '\\', '/');
  if (work.back() != '/') work += '/';
  // A leading "/" is the root, which always exists.
  for (size_t i = work.find_first_not_of('/'); i != std::string::npos && i < work.size(); ++i) {
    if (work[i] != '/') continue;
    std::string prefix = work.substr(0, i);
    if (!DirectoryExists(prefix) && mkdir(prefix.c_str(), 0755) != 0 && !DirectoryExists(prefix))
      return false;
  }
  return DirectoryExists(work);
}

uint64_t GetFileSize64(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

int DeleteDirectoryTree(const std::string& path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return ENOENT;
  std::error_code ec;
  // remove_all removes links as links and never descends through them.
  std::filesystem::remove_all(path, ec);
  return ec ? ec.value() : 0;
}

bool CopyDirectoryTree(const std::string& source, const std::string& target) {
  platform::UniqueFd source_fd(open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!source_fd.valid()) return false;
  if (!DirectoryExists(target)) mkdir(target.c_str(), 0755);
  platform::UniqueFd target_fd(open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat target_st;
  if (!target_fd.valid() || fstat(target_fd.get(), &target_st) != 0) return true;
  copy_tree(source_fd.get(), target_fd.get(), target_st.st_dev, target_st.st_ino);
  return true;
}

bool CopyMissingFiles(const std::string& source, const std::string& target) {
  platform::UniqueFd source_fd(open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!source_fd.valid()) return false;
  struct stat st;
  if (lstat(target.c_str(), &st) != 0) mkdir(target.c_str(), 0755);
  platform::UniqueFd target_fd(
      open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!target_fd.valid() || fstat(target_fd.get(), &st) != 0) return false;
  copy_tree(source_fd.get(), target_fd.get(), st.st_dev, st.st_ino, true);
  return true;
}

double GetWavDurationSeconds(const std::string& path) {
  if (!PathExists(path)) return 0;
  SF_INFO info{};
  UniqueSndfile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file || info.samplerate <= 0) return 0;
  return static_cast<double>(info.frames / info.samplerate);
}

std::unordered_set<std::string> EntryNamesIn(const std::string& folder) {
  std::unordered_set<std::string> names;
  platform::UniqueDir dir(opendir(folder.c_str()));
  if (!dir) return names;
  while (struct dirent* entry = readdir(dir.get())) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) names.emplace(name);
  }
  return names;
}

bool IsKnownImageFile(const std::string& path) {
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  unsigned char head[2];
  if (read_full(fd.get(), head, sizeof head) != 2) return false;
  static const unsigned char kMagic[][2] = {{0x42, 0x4D}, {0xFF, 0xD8}, {0x47, 0x49}, {0x89, 0x50}};
  for (const auto& magic : kMagic) {
    if (head[0] == magic[0] && head[1] == magic[1]) return true;
  }
  return false;
}

bool DeleteFilesInFolder(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  if (!list_folder(folder, names)) return false;
  bool matched = false;
  bool failed = false;
  for (const std::string& name : names) {
    if (!MatchesWildcard(name, pattern)) continue;
    matched = true;
    std::string path = JoinPath(folder, name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (unlink(path.c_str()) != 0) failed = true;
  }
  return matched && !failed;
}

bool ReadFileToString(const std::string& path, std::string& output) {
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::string bytes;
  // Read in one piece when the size is known: one byte more than the size tells whether the
  // file grew meanwhile, and only then do pieces follow.
  bool whole = false;
  if (st.st_size > 0) {
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    const ssize_t n = read_full(fd.get(), &bytes[0], bytes.size());
    if (n < 0) return false;
    whole = static_cast<size_t>(n) < bytes.size();
    bytes.resize(static_cast<size_t>(n));
  }
  char chunk[4096];
  while (!whole) {
    ssize_t n = read_full(fd.get(), chunk, sizeof chunk);
    if (n < 0) return false;
    bytes.append(chunk, static_cast<size_t>(n));
    whole = static_cast<size_t>(n) < sizeof chunk;
  }
  if (output.empty())
    output.swap(bytes);
  else
    output += bytes;
  return true;
}

}  // namespace zavenko
