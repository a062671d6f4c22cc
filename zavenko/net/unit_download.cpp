#include "zavenko/net/unit_download.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/unique_fd.h"
#include "zavenko/net/download_progress.h"
#include "zavenko/net/exclusive_file.h"
#include "zavenko/net/file_sink.h"
#include "zavenko/net/host_allow_list.h"
#include "zavenko/net/library_package_import.h"
#include "zavenko/net/pooled_curl.h"
#include "zavenko/net/redirect_walk.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_uuid.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/staging_names.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

constexpr char kOk[] = "ZAV_OK";
constexpr char kError[] = "ZAV_ERROR";
constexpr char kNoSentences[] = "1000";
constexpr char kCompleteMarker[] = "__zav__";
constexpr char kSentenceFile[] = "allSen.dat";
constexpr char kWordExTemplateFolder[] = "wordex_template";
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kDnsCacheSeconds = 60;
// A transfer that moves less than one byte in 30 s is given up instead of holding its pool
// thread for good (a trickle above that meets the walk's rate floor).
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 30;

enum class Unpack { kPaths, kFlat };
enum class Mp3 { kNone, kTop, kTree };

// What one request does, worked out before anything touches the disk.
struct Plan {
  std::string url;
  bool external = false;  // type 41 from outside the resource server
  bool single = false;
  // Single files: the final file; archives: the downloaded zip in "temp".
  std::string target;
  // Archives: the folder the archive unpacks into and the unit folder below it (the same
  // folder for every type but 10).
  std::string unpackRoot;
  std::string unitFolder;
  Unpack unpack = Unpack::kFlat;
  Mp3 mp3 = Mp3::kNone;
  bool wordexTemplate = false;
  bool needsSentences = false;
  // Library kinds: the kind and, for packages, the library asked for and the XML's file name.
  std::string kind;
  int64_t libraryId = 0;
  std::string libraryXml;
  bool itemContent = false;  // types 21, 31 with a library folder
  bool itemMp3 = false;      // types 22, 32 with a library folder
};

// Folder names below the program folder that come from the page or the address: a plain
// name that is not hidden (hidden names are the job's own staging folders).
bool IsSafeFolderName(const std::string& name) { return IsPlainFileName(name) && name[0] != '.'; }

bool HasMp3Mark(const std::string& name) {
  return name.size() > 4 &&
         (name.find(".mp3") != std::string::npos || name.find(".MP3") != std::string::npos);
}

std::vector<std::string> ParasParts(const std::string& paras_ext) {
  return SplitString(paras_ext, ",", false);
}

std::string TrimSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// "scheme://host[:port]" of an address, or "" without "://".
std::string Origin(const std::string& address) {
  const size_t scheme = address.find("://");
  if (scheme == std::string::npos) return "";
  const size_t path = address.find('/', scheme + 3);
  return path == std::string::npos ? address : address.substr(0, path);
}

// Type 41: the address on the resource server, or an outside address. A resource path
// without a host is joined to the resource base.
std::string Type41Address(ZavRunner* runner, const std::string& remote_path, bool* external) {
  std::string fixed = Origin(GetBuildSettings().resource_server);
  std::string address = remote_path;
  *external = false;
  if (!fixed.empty()) fixed += "/res";
  if (!fixed.empty() && address.find(fixed + "/zip") != std::string::npos) {
    address = ReplaceAll(address, fixed, "", true);
  } else if (address.find("http://") != std::string::npos) {
    *external = true;
  }
  if (address.find("://") == std::string::npos) {
    std::string base = TrimSlash(runner->GetResourceUrl());
    address = base + (address.empty() || address[0] != '/' ? "/" : "") + address;
  }
  return address;
}

const char* ImageFolder(int32_t type) {
  static const char* const kFolders[] = {kActivityImageFolder,  kTopicPictureFolder,
                                         kDubbingPictureFolder, kBookPictureFolder,
                                         kBookExtPictureFolder, kPhonicsPictureFolder};
  return type >= 71 && type <= 76 ? kFolders[type - 71] : nullptr;
}

bool PlanSingle(const UnitDownloadRequest& r, const std::string& app, const std::string& uuid,
                Plan* plan) {
  const std::string name = GetFileName(r.remotePath);
  const int32_t type = r.unitType;
  if (type == 13 || type == 41 || type == 131) {
    if (!IsSafeFolderName(name)) return false;
    plan->target = JoinPath(JoinPath(app, kDubbingWavFolder), name);
    return true;
  }
  if (const char* folder = ImageFolder(type)) {
    if (!IsSafeFolderName(name)) return false;
    plan->target = JoinPath(JoinPath(app, folder), name);
    plan->url = UrlEncode(plan->url);
    return true;
  }
  if (type == 21 || type == 31 || type == 22 || type == 32) {
    const std::vector<std::string> parts = ParasParts(r.parasExt);
    if (parts.size() != 3) {
      plan->target = JoinPath(JoinPath(app, kTempFolder), uuid + ".xml");
      return true;
    }
    if (!IsLibraryKind(parts[0]) || !IsSafeFolderName(name)) return false;
    std::string folder = JoinPath(JoinPath(app, kUnitZipFolder), parts[0]);
    folder = JoinPath(folder, std::to_string(StringToIntClamped(parts[1])));
    folder = JoinPath(folder, std::to_string(StringToIntClamped(parts[2])));
    const bool mp3 = type == 22 || type == 32;
    if (mp3) folder = JoinPath(folder, "mp3");
    plan->target = JoinPath(folder, name);
    plan->kind = parts[0];
    plan->itemContent = !mp3;
    plan->itemMp3 = mp3;
    return true;
  }
  plan->target = JoinPath(JoinPath(app, kTempFolder), uuid + ".zip");
  return true;
}

bool PlanArchive(const UnitDownloadRequest& r, const std::string& app, const std::string& uuid,
                 Plan* plan) {
  const int32_t type = r.unitType;
  const std::string units = JoinPath(app, kUnitZipFolder);
  const std::string type_folder = JoinPath(units, std::to_string(type));
  const std::string by_id = JoinPath(type_folder, std::to_string(r.unitId));
  plan->target = JoinPath(JoinPath(app, kTempFolder), uuid + ".zip");
  plan->unitFolder = by_id;
  plan->unpackRoot = by_id;
  if ((type >= 21 && type <= 22) || (type >= 31 && type <= 32) || (type >= 71 && type <= 79))
    return false;  // single-file types have no unit folder
  const std::string base = ArchiveBaseName(r.remotePath);
  switch (type) {
    case 4:
    case 5:
    case 6:
    case 91:
    case 92:
    case 93:
      plan->unpack = Unpack::kPaths;
      plan->mp3 = Mp3::kTop;
      return true;
    case 10:
      plan->unpackRoot = type_folder;
      plan->unpack = Unpack::kPaths;
      plan->mp3 = Mp3::kTree;
      return true;
    case 13:
      return true;
    case 41:
      plan->needsSentences = plan->external;
      return true;
    case 131:
      plan->needsSentences = true;
      return true;
    case 20:
    case 30:
    case 40: {
      const std::vector<std::string> parts = ParasParts(r.parasExt);
      if (parts.size() != 3 || !IsLibraryKind(parts[0]) || !IsPlainFileName(parts[2])) return false;
      plan->kind = parts[0];
      plan->libraryId = StringToIntClamped(parts[1]);
      plan->libraryXml = parts[2];
      plan->unitFolder = JoinPath(JoinPath(units, parts[0]), std::to_string(plan->libraryId));
      plan->unpackRoot = plan->unitFolder;
      plan->unpack = Unpack::kPaths;
      return true;
    }
    case 23: {
      if (!IsSafeFolderName(base)) return false;
      const std::string book = std::to_string(StringToIntClamped(r.parasExt));
      plan->unitFolder = JoinPath(JoinPath(JoinPath(units, kWordExLibFolder), book), base);
      plan->unpackRoot = plan->unitFolder;
      plan->unpack = Unpack::kPaths;
      plan->mp3 = Mp3::kTree;
      plan->wordexTemplate = true;
      return true;
    }
    case 53:
    case 54:
    case 55:
    case 153:
      if (!IsSafeFolderName(base)) return false;
      plan->unitFolder = JoinPath(JoinPath(units, kActivityResFolder), base);
      plan->unpackRoot = plan->unitFolder;
      plan->unpack = type == 54 ? Unpack::kPaths : Unpack::kFlat;
      plan->mp3 = type == 53 || type == 54 ? Mp3::kTop : Mp3::kNone;
      plan->needsSentences = type == 153;
      return true;
    default:
      plan->mp3 = Mp3::kTop;
      return true;
  }
}

bool MakePlan(ZavRunner* runner, const UnitDownloadRequest& r, const std::string& uuid,
              Plan* plan) {
  const std::string app = runner->GetAppDir();
  if (app.empty() || r.remotePath.empty() || r.remotePath.find('\0') != std::string::npos ||
      r.parasExt.find('\0') != std::string::npos)
    return false;
  plan->url = r.remotePath;
  if (r.unitType == 41) {
    plan->url = Type41Address(runner, r.remotePath, &plan->external);
    // Other readers of the flag (the cloud evaluation) see the latest test; this job keeps
    // its own copy.
    runner->SetExternalUnitSource(plan->external);
  }
  plan->single = r.unitId < 0;
  return plan->single ? PlanSingle(r, app, uuid, plan) : PlanArchive(r, app, uuid, plan);
}

// The targets being fetched now, so that two jobs never fill one folder or file.
std::mutex g_busy_mutex;
std::set<std::string> g_busy;  // guarded by g_busy_mutex

class BusyClaim {
 public:
  explicit BusyClaim(std::string key) : key_(std::move(key)) {
    std::lock_guard<std::mutex> guard(g_busy_mutex);
    claimed_ = g_busy.insert(key_).second;
  }
  ~BusyClaim() {
    if (!claimed_) return;
    std::lock_guard<std::mutex> guard(g_busy_mutex);
    g_busy.erase(key_);
  }
  BusyClaim(const BusyClaim&) = delete;
  BusyClaim& operator=(const BusyClaim&) = delete;
  bool claimed() const { return claimed_; }

 private:
  std::string key_;
  bool claimed_ = false;
};

// A file or folder removed when the object goes, unless released.
class Doomed {
 public:
  explicit Doomed(std::string path) : path_(std::move(path)) {}
  ~Doomed() {
    if (!path_.empty()) DeleteDirectoryTree(path_);
  }
  Doomed(const Doomed&) = delete;
  Doomed& operator=(const Doomed&) = delete;
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

// Fetches `url` into `part_path` (made afresh, never through a link). True only for a
// complete 2xx body within the size cap; every redirect must lead to an allowed address.
bool Transfer(ZavRunner* runner, const Plan& plan, const std::string& part_path,
              DownloadProgressContext* progress) {
  const std::vector<std::string> extra_hosts = {TransferUrlHost(runner->GetResourceUrl())};
  if (!IsAllowedTransferUrl(plan.url, extra_hosts)) {
    ZAV_LOG("unit download refused, address not allowed: %s", plan.url.c_str());
    return false;
  }
  UnitDownloadCurl handle(runner);
  CURL* curl = handle.get();
  if (!curl) return false;
  ExclusiveFile file(part_path);
  if (!file.get()) return false;
  FileSink sink;
  sink.file = file.get();
  sink.limit = GetBuildSettings().max_download_bytes;
  progress->curl = curl;
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const std::string referer = runner->GetWebSiteUrl();
  if (!referer.empty()) curl_easy_setopt(curl, CURLOPT_REFERER, referer.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  AttachFileSink(curl, &sink);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, kDnsCacheSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);

  // Redirects are followed by the walk, hop by hop, each checked against the allowed hosts.
  long status = 0;
  std::string refused;
  const CURLcode rc = PerformCheckedRedirects(curl, plan.url, extra_hosts, &sink, &status, &refused,
                                              &download_progress_callback, progress);
  if (!refused.empty()) ZAV_LOG("unit download redirect refused: %s", refused.c_str());
  progress->curl = nullptr;
  const bool written = file.Close(/*durable=*/true);
  if (rc != CURLE_OK || status < 200 || status > 299 || sink.too_large || !written) {
    ZAV_LOG("unit download failed: curl %d, status %ld, %s", static_cast<int>(rc), status,
            plan.url.c_str());
    return false;
  }
  return true;
}

// Replaces `target` by `source` (both on one file system): the old entry goes only once the
// new one is in place, and comes back when the new one cannot be moved in.
bool ReplaceEntry(const std::string& source, const std::string& target) {
  std::string old;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0) {
    // A hidden name, which the start-up scan of the unit folders never takes for a unit.
    old = JoinPath(target.substr(0, target.rfind('/')), staging::ReplacedEntryName(NewUuidText()));
    if (std::rename(target.c_str(), old.c_str()) != 0) return false;
  }
  if (std::rename(source.c_str(), target.c_str()) != 0) {
    if (!old.empty()) std::rename(old.c_str(), target.c_str());
    return false;
  }
  if (!old.empty()) DeleteDirectoryTree(old);
  return true;
}

// Moves the unpacked entries of `staging` into `root`; type 10 unpacks beside other units.
bool InstallEntries(const std::string& staging, const std::string& root) {
  std::vector<std::string> names;
  {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(staging.c_str()), ::closedir);
    if (!dir) return false;
    while (dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
  }
  for (const std::string& name : names) {
    if (!ReplaceEntry(JoinPath(staging, name), JoinPath(root, name))) return false;
  }
  return true;
}

// Decodes every collected MP3 of `folder`; an MP3 is deleted only once its WAV is whole.
bool ConvertMp3s(ZavRunner* runner, const std::string& folder,
                 const std::vector<std::string>& names) {
  bool all = true;
  for (const std::string& name : names) {
    const std::string mp3 = JoinPath(folder, name + ".mp3");
    if (!PathExists(mp3)) continue;
    if (runner->DecodeMp3ToWav(mp3, JoinPath(folder, name + ".wav")) != 0) {
      ZAV_LOG("unit download: %s does not decode", mp3.c_str());
      all = false;
      continue;
    }
    std::remove(mp3.c_str());
  }
  return all;
}

bool MakeMarker(const std::string& folder) {
  platform::UniqueFd fd(::open(JoinPath(folder, kCompleteMarker).c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  return fd.valid() && fd.Close();
}

// Archives: unpacks into a staging folder beside the unit, prepares it there and moves it
// into place. Answers the status.
std::string PrepareArchive(ZavRunner* runner, const Plan& plan, const std::string& uuid) {
  const std::string parent = plan.unpackRoot.substr(0, TrimSlash(plan.unpackRoot).rfind('/'));
  if (!CreateDirectoryTree(parent)) return kError;
  // For type 10 the staging folder stands for the type folder, for the others for the unit.
  const bool whole_root = plan.unpackRoot == plan.unitFolder;
  const std::string staging_parent = whole_root ? parent : plan.unpackRoot;
  if (!whole_root && !CreateDirectoryTree(staging_parent)) return kError;
  const std::string staging = JoinPath(staging_parent, staging::UnpackFolderName(uuid));
  if (::mkdir(staging.c_str(), 0755) != 0) return kError;
  Doomed staging_guard(staging);
  const int unpacked = plan.unpack == Unpack::kPaths ? UnzipToFolder(plan.target, staging)
                                                     : UnzipToFolderFlat(plan.target, staging);
  if (unpacked != 0) return kError;
  const std::string unit =
      whole_root ? staging : JoinPath(staging, GetFileName(TrimSlash(plan.unitFolder)));
  if (!DirectoryExists(unit)) return kError;

  std::vector<std::string> mp3_names;
  if (plan.mp3 != Mp3::kNone) collect_mp3_names(unit, mp3_names, "", plan.mp3 == Mp3::kTree);
  if (plan.wordexTemplate) copy_wordex_template(unit);
  if (!ConvertMp3s(runner, unit, mp3_names)) return kError;
  if (!MakeMarker(unit)) return kError;
  if (plan.needsSentences && !PathExists(JoinPath(unit, kSentenceFile))) return kNoSentences;
  if (!plan.kind.empty() &&
      import_library_package(plan.kind, JoinPath(unit, plan.libraryXml), plan.libraryId) != kOk)
    return kError;
  const bool installed = whole_root ? ReplaceEntry(staging, plan.unitFolder)
                                    : InstallEntries(staging, plan.unpackRoot);
  if (!installed) return kError;
  if (whole_root) staging_guard.Release();
  return kOk;
}

// Single files: moves the body into place and does the type's follow-up. Answers the status.
std::string PrepareSingle(ZavRunner* runner, const UnitDownloadRequest& r, const Plan& plan,
                          const std::string& part) {
  if (std::rename(part.c_str(), plan.target.c_str()) != 0) return kError;
  const int64_t row_id = -static_cast<int64_t>(r.unitId);
  if (plan.itemContent && !mark_item_content_current(plan.kind, row_id)) return kError;
  const std::string name = GetFileName(plan.target);
  if ((r.unitType == 22 || r.unitType == 32) && HasMp3Mark(name)) {
    const std::string wav = plan.target.substr(0, plan.target.size() - 4) + ".wav";
    if (runner->DecodeMp3ToWav(plan.target, wav) != 0) return kError;
    std::remove(plan.target.c_str());
    if (plan.itemMp3 && !mark_item_mp3_current(plan.kind, row_id)) return kError;
  }
  return kOk;
}

std::string Download(ZavRunner* runner, const UnitDownloadRequest& r,
                     DownloadProgressContext* progress) {
  const std::string uuid = NewUuidText();
  Plan plan;
  if (!MakePlan(runner, r, uuid, &plan)) {
    ZAV_LOG("unit download refused: type %d, id %d", r.unitType, r.unitId);
    return kError;
  }
  BusyClaim claim(plan.single ? plan.target : plan.unitFolder);
  if (!claim.claimed()) return kError;
  const std::string folder = plan.target.substr(0, plan.target.rfind('/'));
  if (!CreateDirectoryTree(folder)) return kError;
  // The body lands under a hidden name of its own beside the target, so an older file of
  // the target's name stays whole until the new one is complete.
  const std::string part =
      plan.single ? JoinPath(folder, staging::DownloadPartName(uuid)) : plan.target;
  Doomed part_guard(part);
  if (!Transfer(runner, plan, part, progress)) return kError;
  send_download_reply(*progress, "100");
  std::string status =
      plan.single ? PrepareSingle(runner, r, plan, part) : PrepareArchive(runner, plan, uuid);
  // Recorded only now that the unit is complete on disk (131 and 153 also had their
  // sentence resource checked).
  if (status == kOk) runner->MarkUnitZipFileReady(r.unitType, r.unitId);
  return status;
}

}  // namespace

void collect_mp3_names(const std::string& folder, std::vector<std::string>& names,
                       const std::string& prefix, bool recursive) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::lstat(JoinPath(folder, name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (recursive)
        collect_mp3_names(JoinPath(folder, name), names,
                          prefix.empty() ? name : JoinPath(prefix, name), true);
    } else if (S_ISREG(st.st_mode) && HasMp3Mark(name)) {
      const std::string stem = name.substr(0, name.size() - 4);
      names.push_back(prefix.empty() ? stem : JoinPath(prefix, stem));
    }
  }
}

bool copy_wordex_template(const std::string& unit_folder) {
  ZavRunner* runner = ZavRunner::Get();
  return runner &&
         CopyDirectoryTree(JoinPath(runner->GetAppDir(), kWordExTemplateFolder), unit_folder);
}

std::string ArchiveBaseName(const std::string& remote_path) {
  std::string name = GetFileName(remote_path);
  if (name.size() > 4 &&
      (name.find(".zip") != std::string::npos || name.find(".ZIP") != std::string::npos))
    name.resize(name.size() - 4);
  return name;
}

std::string RunUnitDownload(const UnitDownloadRequest& request) {
  DownloadProgressContext progress;
  progress.msgName = request.msgName;
  progress.browser = request.browser;
  progress.unitType = request.unitType;
  progress.unitId = request.unitId;
  std::string status = kError;
  try {
    if (ZavRunner* runner = ZavRunner::Get()) status = Download(runner, request, &progress);
  } catch (const std::exception& e) {
    // Memory running out (or any other throw) fails this download, not the program, and the
    // page still gets its final status.
    ZAV_LOG("unit download failed: %s", e.what());
    status = kError;
  }
  if (status == kNoSentences) {
    send_download_reply(progress, kNoSentences);
    status = kError;
  }
  send_download_reply(progress, status);
  return status;
}

void do_uzfdownload(void* job_id_arg) {
  const int32_t job_id = JobIdFromArg(job_id_arg);
  ZavRunner* runner = ZavRunner::Get();
  if (!runner) return;
  UnitDownloadRequest request;
  {
    JobInfo* job = runner->GetUnitDownloadJob(job_id);
    if (!job) return;
    request.msgName = job->msgName;
    request.browser = job->browser;
    request.unitType = job->number1;
    request.unitId = job->number2;
    request.remotePath = job->text1;
    request.parasExt = job->text2;
  }
  RunUnitDownload(request);
  runner->RemoveUnitDownloadJob(job_id);
}

}  // namespace zavenko
