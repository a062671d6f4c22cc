#include "zavenko/bridge/zav_unit_pages.h"

#include "zavenko/bridge/zav_page_files.h"
#include "zavenko/util/downloaded_pages.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

// Written by the download once a unit is whole.
constexpr char kCompleteMarker[] = "__zav__";

std::string HostOf(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return std::string();
  const size_t end = url.find_first_of("/?#", start + 3);
  return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

}  // namespace

std::string ResolveDownloadedPageFile(const std::string& app_dir, const std::string& url) {
  const std::string folder = DownloadedPageFolder(HostOf(url));
  std::string path, query;
  if (folder.empty() || !SplitPageUrl(url, &path, &query) || path.size() < 2) return std::string();
  const std::string unit = JoinPath(JoinPath(app_dir, kUnitZipFolder), folder);
  if (!PathExists(JoinPath(unit, kCompleteMarker))) return std::string();
  // The folder is encoded so that the page path check reads its names as they are.
  return ResolvePageFile(
      app_dir, std::string("/") + kUnitZipFolder + "/" + PathSegmentsEncode(folder) + path);
}

}  // namespace zavenko
