#include "zavenko/util/unzip.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/exclusive_open.h"
#include "platform/unique_fd.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

constexpr unsigned long kUtf8NameFlag = 0x800;
constexpr size_t kChunk = 8192;
// Free space is read again after this many bytes written: 20 downloads may unpack at once.
constexpr uint64_t kFreeCheckBytes = uint64_t{8} << 20;

struct UnzCloser {
  void operator()(void* zip) const { unzClose(zip); }
};
using UnzPtr = std::unique_ptr<void, UnzCloser>;

struct Entry {
  std::string path;  // Relative, "/"-separated, checked; no trailing "/".
  bool folder = false;
  uint64_t size = 0;  // as the archive declares them
  uint64_t compressed = 0;
};

// Reads the current entry's name in full, converted to UTF-8 with "/" separators and
// checked. False when it cannot be read or is unsafe.
bool read_entry(unzFile zip, Entry& entry) {
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  std::vector<char> raw(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(zip, &info, raw.data(), raw.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  std::string name(raw.data(), info.size_filename);
  if (name.find('\0') != std::string::npos) return false;
  if (!(info.flag & kUtf8NameFlag)) name = GbkToUtf8(name);
  // Archives made on Windows may separate with "\".
  std::replace(name.begin(), name.end(), '\\', '/');
  entry.folder = !name.empty() && name.back() == '/';
  if (entry.folder) name.pop_back();
  if (!IsSafeRelativePath(name)) return false;
  entry.path = name;
  entry.size = info.uncompressed_size;
  entry.compressed = info.compressed_size;
  return true;
}

// Checks the entry's own ratio and adds its declared size to `total`; false when the entry
// or the total passes `limits`.
bool within_limits(const Entry& entry, const UnzipLimits& limits, uint64_t& total) {
  // size > compressed * max_ratio, with the product formed only where it cannot overflow.
  if (entry.size > limits.ratio_from && limits.max_ratio > 0 &&
      entry.compressed <= entry.size / limits.max_ratio &&
      entry.size > entry.compressed * limits.max_ratio) {
    return false;
  }
  if (entry.size > limits.max_total - total) return false;
  total += entry.size;
  return true;
}

uint64_t saturating_add(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  return b != 0 && a > std::numeric_limits<uint64_t>::max() / b
             ? std::numeric_limits<uint64_t>::max()
             : a * b;
}

int64_t file_system_free(const std::string& folder) {
  struct statvfs st;
  if (statvfs(folder.c_str(), &st) != 0) return -1;
  const uint64_t bytes = saturating_mul(st.f_bavail, st.f_frsize);
  return bytes > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
             ? std::numeric_limits<int64_t>::max()
             : static_cast<int64_t>(bytes);
}

// The bytes one archive may still write, counted down as entries inflate. The declared total
// must fit before the first byte; the inflated bytes are counted against it again, since the
// declared sizes are the archive's own word.
class Budget {
 public:
  Budget(const UnzipLimits& limits, std::string target)
      : limits_(limits), target_(std::move(target)) {}

  // False when `declared` bytes from an archive file of `archive_bytes` pass the total ratio
  // or would leave less than the margin free.
  bool Start(uint64_t declared, uint64_t archive_bytes) {
    const uint64_t by_ratio = saturating_add(saturating_mul(archive_bytes, limits_.max_total_ratio),
                                             limits_.total_allowance);
    if (declared > by_ratio) return false;
    left_ = declared;
    return RoomFor(left_);
  }

  // Counts `bytes` just inflated; false once they pass what was declared or the disk is
  // filling past the margin.
  bool Spend(uint64_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    since_check_ += bytes;
    if (since_check_ < kFreeCheckBytes) return true;
    since_check_ = 0;
    return RoomFor(left_);
  }

 private:
  // Whether `still` more bytes leave the margin free.
  bool RoomFor(uint64_t still) const {
    const int64_t free =
        limits_.free_bytes ? limits_.free_bytes(target_) : file_system_free(target_);
    return free >= 0 && static_cast<uint64_t>(free) >= saturating_add(still, limits_.keep_free);
  }

  const UnzipLimits& limits_;
  const std::string target_;
  uint64_t left_ = 0;
  uint64_t since_check_ = 0;
};

// Calls `visit` for every entry in central-directory order; false when the archive cannot
// be walked or `visit` answers false.
bool for_each_entry(unzFile zip, const std::function<bool(const Entry&)>& visit) {
  unz_global_info64 global;
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return false;
  if (global.number_entry == 0) return true;
  if (unzGoToFirstFile(zip) != UNZ_OK) return false;
  for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
    Entry entry;
    if (!read_entry(zip, entry) || !visit(entry)) return false;
    if (i + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) return false;
  }
  return true;
}

// Creates target/<first parts of relative>, `count` parts deep. A part that exists as a
// symbolic link or as a file fails, so nothing below can lead out of the target.
bool make_folders(const std::string& target, const std::string& relative, size_t count) {
  std::string path = target;
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t slash = relative.find('/', start);
    path = JoinPath(path, relative.substr(start, slash - start));
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

size_t part_count(const std::string& relative) {
  return static_cast<size_t>(std::count(relative.begin(), relative.end(), '/')) + 1;
}

// Writes the current entry, which declares `size` bytes, to `path`, each inflated byte
// counted in `budget`. The bytes go to a fresh file beside it that is renamed over `path`
// only once whole: a file there is replaced, a link is replaced and never followed, and a
// failure leaves no partial file behind.
bool extract_current(unzFile zip, const std::string& path, uint64_t size, Budget& budget) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string temp;
  platform::UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temp = folder + ".unzip-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = platform::CreateExclusive(temp, 0644);
    if (!fd.valid() && errno != EEXIST) return false;
  }
  if (!fd.valid()) return false;
  auto fail = [&]() {
    fd.Close();
    unlink(temp.c_str());
    return false;
  };
  if (unzOpenCurrentFile(zip) != UNZ_OK) return fail();
  std::vector<char> chunk(kChunk);
  uint64_t written = 0;
  for (;;) {
    int n = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
    // More bytes than the entry declares would pass the limits checked on the declared
    // sizes.
    if (n > 0 &&
        (static_cast<uint64_t>(n) > size - written || !budget.Spend(static_cast<uint64_t>(n))))
      n = -1;
    if (n < 0) {
      unzCloseCurrentFile(zip);
      return fail();
    }
    if (n == 0) break;
    written += static_cast<uint64_t>(n);
    for (int done = 0; done < n;) {
      ssize_t w = write(fd.get(), chunk.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        unzCloseCurrentFile(zip);
        return fail();
      }
      done += static_cast<int>(w);
    }
  }
  // A damaged stored entry reads without error; only the CRC test at the end shows it.
  const bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
  if (!fd.Close() || !intact) return fail();
  // The old file is removed before the new one takes its name: renaming over an existing
  // file makes ext4 write the new data out at once (its guard for replace-by-rename), which
  // made unpacking over a tree several times slower.
  if ((unlink(path.c_str()) != 0 && errno != ENOENT) || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

// True for an archive with no entries: nothing but an end record (and its comment).
// minizip refuses to open those, yet they are valid and extract to nothing.
bool is_empty_archive(const std::string& archive) {
  constexpr size_t kEndRecord = 22;
  if (GetFileSize64(archive) > kEndRecord + 0xFFFF) return false;
  std::string bytes;
  if (!ReadFileToString(archive, bytes) || bytes.size() < kEndRecord) return false;
  auto u16 = [&bytes](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  for (size_t at = bytes.size() - kEndRecord + 1; at-- > 0;) {
    if (bytes.compare(at, 4, "PK\x05\x06") != 0) continue;
    if (at + kEndRecord + u16(at + 20) != bytes.size()) continue;
    // Entries on this disk, entries in all, central directory size: all zero.
    return at == 0 && u16(at + 8) == 0 && u16(at + 10) == 0 && u16(at + 12) == 0 &&
           u16(at + 14) == 0;
  }
  return false;
}

int unzip(const std::string& archive, const std::string& target, bool flat,
          const UnzipLimits& limits) {
  if (!DirectoryExists(target)) return -1;
  const uint64_t archive_bytes = GetFileSize64(archive);
  UnzPtr zip(unzOpen64(archive.c_str()));
  if (!zip) return is_empty_archive(archive) ? 0 : -1;
  // Every name and size is checked before the first byte is written, so a hostile archive
  // leaves nothing behind.
  uint64_t total = 0;
  if (!for_each_entry(zip.get(),
                      [&](const Entry& entry) { return within_limits(entry, limits, total); }))
    return -1;
  Budget budget(limits, target);
  if (!budget.Start(total, archive_bytes)) return -1;
  bool ok = for_each_entry(zip.get(), [&](const Entry& entry) {
    if (flat) {
      if (entry.folder) return true;
      return extract_current(zip.get(), JoinPath(target, GetFileName(entry.path)), entry.size,
                             budget);
    }
    size_t parts = part_count(entry.path);
    if (entry.folder) return make_folders(target, entry.path, parts);
    return make_folders(target, entry.path, parts - 1) &&
           extract_current(zip.get(), JoinPath(target, entry.path), entry.size, budget);
  });
  return ok ? 0 : -1;
}

}  // namespace

int UnzipToFolder(const std::string& archive, const std::string& target,
                  const UnzipLimits& limits) {
  return unzip(archive, target, false, limits);
}

int UnzipToFolderFlat(const std::string& archive, const std::string& target,
                      const UnzipLimits& limits) {
  return unzip(archive, target, true, limits);
}

int CreatePathFolders(const std::string& name, const std::string& target) {
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  size_t last = relative.rfind('/');
  if (last == std::string::npos) return 0;
  relative.erase(last);
  if (IsSafeRelativePath(relative)) make_folders(target, relative, part_count(relative));
  return 0;
}

}  // namespace zavenko
