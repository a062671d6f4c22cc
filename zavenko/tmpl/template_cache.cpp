// Reading, include expansion and scanning of a template, and the cache of their results
// (template_cache.h).
#include "zavenko/tmpl/template_cache.h"

#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "platform/unique_file.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace tmpl {

namespace {

// What tells one state of a file from another.
struct FileStamp {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds

  bool SameAs(const struct stat& st) const;
};

int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool FileStamp::SameAs(const struct stat& st) const {
  return st.st_dev == device && st.st_ino == inode && st.st_size == size &&
         Nanoseconds(st.st_mtim) == modified && Nanoseconds(st.st_ctim) == changed;
}

FileStamp StampOf(const std::string& path, const struct stat& st) {
  FileStamp stamp;
  stamp.path = path;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = Nanoseconds(st.st_mtim);
  stamp.changed = Nanoseconds(st.st_ctim);
  return stamp;
}

// The files one template was made of, each stamped as it was before it was read.
struct Entry {
  std::vector<FileStamp> files;
  std::shared_ptr<const ParsedTemplate> parsed;
};

enum class ReadResult { kRead, kCannotOpen, kTooLarge };

// A "\" in a template's path or include name is a folder separator.
std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Reads at most `limit` bytes; a longer file (or a device that never ends) is kTooLarge. The
// file's stamp is taken before its first byte is read, so a change while it is read shows as
// a change the next time.
ReadResult ReadWholeFile(const std::string& path, size_t limit, std::string& out,
                         std::vector<FileStamp>* stamps) {
  const std::string file_path = WithSlashes(path);
  platform::UniqueFile file(fopen(file_path.c_str(), "rb"));
  if (!file) return ReadResult::kCannotOpen;
  struct stat st;
  if (fstat(fileno(file.get()), &st) == 0) {
    bool known = false;
    for (const FileStamp& s : *stamps) known = known || s.path == file_path;
    if (!known) stamps->push_back(StampOf(file_path, st));
  } else {
    stamps->push_back(FileStamp{file_path});  // never matches a real file: not kept
  }
  out.clear();
  constexpr size_t kChunk = 65536;
  size_t size = 0;
  for (;;) {
    if (size > limit) return ReadResult::kTooLarge;
    out.resize(size + kChunk);
    const size_t n = fread(&out[size], 1, kChunk, file.get());
    size += n;
    if (n < kChunk) break;
  }
  if (size > limit) return ReadResult::kTooLarge;
  out.resize(size);
  return ferror(file.get()) ? ReadResult::kCannotOpen : ReadResult::kRead;
}

// The template's own folder, up to and including its last "\" or "/".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Expands include tags sweep by sweep (an include inside an included file is expanded by
// the next sweep, relative to the top template's folder) and answers the tags and blocks
// of the final text.
ScannedText ReadAndExpand(const std::string& path, std::string& contents,
                          std::vector<FileStamp>* stamps) {
  const ReadResult top = ReadWholeFile(path, kMaxExpandedSize, contents, stamps);
  if (top == ReadResult::kCannotOpen) throw runtime_ex("Could not open template file", path);
  if (top == ReadResult::kTooLarge) throw runtime_ex("Template too large", path);
  const std::string folder = FolderOf(path);
  size_t includes_read = 0;
  for (int depth = 0;; ++depth) {
    ScannedText scanned = ScanTemplate(contents, path);
    std::vector<const Tag*> includes;
    for (const Block& block : scanned.blocks) {
      if (block.type == BlockType::kInclude) includes.push_back(&scanned.tags[block.open]);
    }
    if (includes.empty()) return scanned;
    if (depth == kMaxIncludeDepth) throw runtime_ex("Includes nested too deeply", path);
    includes_read += includes.size();
    if (includes_read > static_cast<size_t>(kMaxIncludes))
      throw runtime_ex("Too many includes", path);

    std::string expanded;
    expanded.reserve(contents.size());
    std::string included;
    size_t copied = 0;
    for (const Tag* tag : includes) {
      const std::string file =
          tag->name.find('\\') == std::string::npos ? folder + tag->name : tag->name;
      expanded.append(contents, copied, tag->start - copied);
      copied = tag->end + 1;
      // What the text will hold at least once this file is in: what is written so far and
      // the rest of the current text.
      const size_t fixed = expanded.size() + (contents.size() - copied);
      const size_t room = fixed < kMaxExpandedSize ? kMaxExpandedSize - fixed : 0;
      const ReadResult read = ReadWholeFile(file, room, included, stamps);
      if (read == ReadResult::kCannotOpen)
        throw runtime_ex("Could not open file for reading", path);
      if (read == ReadResult::kTooLarge) throw runtime_ex("Template too large", path);
      expanded += included;
    }
    expanded.append(contents, copied, std::string::npos);
    contents = std::move(expanded);
  }
}

std::shared_ptr<const ParsedTemplate> ReadFresh(const std::string& path,
                                                std::vector<FileStamp>* stamps) {
  auto parsed = std::make_shared<ParsedTemplate>();
  parsed->scanned = ReadAndExpand(path, parsed->text, stamps);
  CheckEveryTagInBlock(parsed->text, parsed->scanned, path);
  parsed->blockAt.assign(parsed->scanned.tags.size(), kNoTag);
  for (size_t b = 0; b < parsed->scanned.blocks.size(); ++b)
    parsed->blockAt[parsed->scanned.blocks[b].open] = b;
  return parsed;
}

bool Unchanged(const Entry& entry) {
  struct stat st;
  for (const FileStamp& file : entry.files) {
    if (stat(file.path.c_str(), &st) != 0 || !file.SameAs(st)) return false;
  }
  return true;
}

// The pages folder holds about a hundred templates; a cache past this many starts over, and
// a text this large is read each time, so that odd paths cannot make it grow without end.
constexpr size_t kMostKept = 512;
constexpr size_t kLargestKept = 4u << 20;

std::atomic<int64_t> g_settle_ns{1000000000};
std::mutex g_mutex;  // guards g_entries
std::map<std::string, std::shared_ptr<const Entry>> g_entries;

bool SettledLongEnough(const std::vector<FileStamp>& files) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t settled_before = Nanoseconds(now) - g_settle_ns.load();
  for (const FileStamp& file : files) {
    if (file.changed > settled_before || file.modified > settled_before) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const ParsedTemplate> LoadParsedTemplate(const std::string& path) {
  std::shared_ptr<const Entry> kept;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto found = g_entries.find(path);
    if (found != g_entries.end()) kept = found->second;
  }
  if (kept && Unchanged(*kept)) return kept->parsed;
  auto fresh = std::make_shared<Entry>();
  fresh->parsed = ReadFresh(path, &fresh->files);
  const bool keep = fresh->parsed->text.size() <= kLargestKept && SettledLongEnough(fresh->files);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!keep) {
    g_entries.erase(path);
    return fresh->parsed;
  }
  if (g_entries.size() >= kMostKept && g_entries.count(path) == 0) g_entries.clear();
  g_entries[path] = fresh;
  return fresh->parsed;
}

void SetTemplateSettleTimeForTesting(int64_t nanoseconds) { g_settle_ns.store(nanoseconds); }

}  // namespace tmpl
}  // namespace zavenko
