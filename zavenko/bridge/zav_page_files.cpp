/*
 * Turns the address of a page request into a file on disk, or into an empty string when the file
 * may not be served. SplitPageUrl cuts the address into path and query, and ResolvePageFile
 * decodes the path, tests it by name and only then looks at the disk. RenderTplPageSafely runs a
 * template file with its query and keeps exceptions from its caller. No state is kept between
 * calls.
 */
#include "zavenko/bridge/zav_page_files.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "zavenko/bridge/zav_render_entry.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  // The length test comes first because the subtraction would wrap around for a name shorter than
  // the suffix.
  size_t n = strlen(suffix);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

std::string CurlUnescape(const std::string& text) {
  int len = 0;
  std::unique_ptr<char, decltype(&curl_free)> out(
      curl_easy_unescape(nullptr, text.c_str(), static_cast<int>(text.size()), &len), &curl_free);
  if (!out) return std::string();
  // Built from the reported length, not up to the first NUL, so a decoded "%00" stays in the
  // string and ResolvePageFile can refuse it.
  return std::string(out.get(), static_cast<size_t>(len));
}

// The folders of the program folder that pages may read; everything else there (the
// browser cache, the extension module, payloads, databases, logs) stays private.
constexpr const char* kServedFolders[] = {kPagesFolder,          kUnitZipFolder,
                                          kActivityImageFolder,  kDubbingWavFolder,
                                          kInterfaceCacheFolder, kPqbkTestingFolder};
// The recordings folders also hold raw captures and payload files: only the media the
// program made there are served ("pending_wav" keeps recordings that wait for upload).
constexpr const char* kRecordingFolders[] = {kTempFolder, kPendingRecordingsFolder};
constexpr const char* kRecordingMedia[] = {".wav", ".mp3", ".mp4", ".webm"};

// Only the first segment picks the folder, compared with exact letter case, so subfolders follow
// the rule of their top folder.
bool IsServedFolder(const std::string& first, const std::string& last) {
  for (const char* f : kServedFolders)
    if (first == f) return true;
  bool recordings = false;
  for (const char* f : kRecordingFolders) recordings = recordings || first == f;
  if (!recordings) return false;
  for (const char* ext : kRecordingMedia)
    if (EndsWithNoCase(last, ext)) return true;
  return false;
}

// A regular file reached without a symbolic link anywhere below the program folder.
bool IsPlainFileBelow(const std::string& app_dir, const std::vector<std::string>& segments) {
  std::string path = app_dir;
  struct stat st;
  for (size_t i = 0; i < segments.size(); ++i) {
    path += segments[i];
    // lstat describes the link itself, where stat would follow it and hide it from this test.
    if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if (i + 1 < segments.size()) {
      if (!S_ISDIR(st.st_mode)) return false;
      path += '/';
    }
  }
  return S_ISREG(st.st_mode);
}

}  // namespace

bool SplitPageUrl(const std::string& url, std::string* path, std::string* query) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  size_t start = url.find('/', scheme + 3);
  size_t fragment = url.find('#');
  std::string rest = start == std::string::npos ? std::string() : url.substr(start);
  // The fragment goes before the search for "?", so a "?" inside it starts no query.
  if (fragment != std::string::npos && start != std::string::npos && fragment > start)
    rest = url.substr(start, fragment - start);
  size_t q = rest.find('?');
  *path = q == std::string::npos ? rest : rest.substr(0, q);
  *query = q == std::string::npos ? std::string() : rest.substr(q + 1);
  return true;
}

bool IsPrivateFileName(const std::string& name) {
  // ".data" files are the payloads handed between the two processes.
  static const char* const kSuffixes[] = {".db",  ".db-journal", ".db-wal", ".db-shm",
                                          ".ini", ".data",       ".log"};
  for (const char* s : kSuffixes)
    if (EndsWithNoCase(name, s)) return true;
  return strcasecmp(name.c_str(), "zavclient.exe.log") == 0 ||
         strcasecmp(name.c_str(), "console.log") == 0;
}

// `app_dir` must end with "/", since the decoded path is appended to it directly.
std::string ResolvePageFile(const std::string& app_dir, const std::string& path) {
  if (path.empty() || path[0] != '/' || app_dir.empty()) return std::string();
  // An encoded separator would only show up after decoding, past the segment checks.
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (lower.find("%2f") != std::string::npos || lower.find("%5c") != std::string::npos)
    return std::string();
  // Decoded exactly once, before splitting, so "%2e%2e" is seen as ".." below, while "%252e"
  // becomes the plain text "%2e".
  std::string decoded = CurlUnescape(path.substr(1));
  if (decoded.empty() || decoded.find('\0') != std::string::npos ||
      decoded.find('\\') != std::string::npos)
    return std::string();
  std::vector<std::string> segments;
  size_t begin = 0;
  for (;;) {
    size_t slash = decoded.find('/', begin);
    std::string seg =
        decoded.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
    // The empty case covers doubled slashes and a trailing one.
    if (seg.empty() || seg == "." || seg == "..") return std::string();
    segments.push_back(seg);
    if (slash == std::string::npos) break;
    begin = slash + 1;
  }
  const std::string& last = segments.back();
  if (segments.size() < 2 || !IsServedFolder(segments.front(), last) || IsPrivateFileName(last))
    return std::string();
  if (!IsPlainFileBelow(app_dir, segments)) return std::string();
  return app_dir + decoded;
}

std::string RenderTplPageSafely(const std::string& file, const std::string& query) {
  try {
    return RenderTplPageEntry(file, query);
  } catch (const std::exception& e) {
    ZAV_LOG("render of %s failed: %s", file.c_str(), e.what());
  } catch (...) {
    ZAV_LOG("render of %s failed", file.c_str());
  }
  return std::string();
}

}  // namespace zavenko
