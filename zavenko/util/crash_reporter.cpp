#include "zavenko/util/crash_reporter.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/crash_handler.h"
#include "platform/window_message.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/exam_window_notice.h"
#include "zavenko/util/file_util.h"

namespace zavenko {

const char kCrashAppName[] = "扎文柯教师端";
const char kCrashAppVersion[] = "2.0";
const char kCrashPictureProgram[] = "zavclient_crash_picture";

namespace {

constexpr long kSendTimeoutSeconds = 30;

std::mutex g_folder_lock;
std::string g_folder_override;  // guarded by g_folder_lock

// Built at install time, used inside the signal handler.
std::unique_ptr<platform::SignalSafeNotice> g_crash_notice;

void crash_hook() { CrashCallback(); }

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

size_t discard_body(char*, size_t size, size_t count, void*) { return size * count; }

bool post_report(const std::string& folder, const std::string& url) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return false;
  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl.get()));
  struct File {
    const char* name;
    const char* type;
  };
  for (const File& file : {File{"crash.txt", "text/plain"}, File{"backtrace.txt", "text/plain"},
                           File{platform::kCrashPictureName, "image/png"}}) {
    std::string path = folder + file.name;
    if (!PathExists(path)) continue;
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, file.name);
    curl_mime_filedata(part, path.c_str());
    curl_mime_type(part, file.type);
  }
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kSendTimeoutSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard_body);
  if (curl_easy_perform(curl.get()) != CURLE_OK) return false;
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status < 300;
}

}  // namespace

std::string CrashReportFolder() {
  {
    std::lock_guard<std::mutex> guard(g_folder_lock);
    if (!g_folder_override.empty()) {
      return g_folder_override.back() == '/' ? g_folder_override : g_folder_override + "/";
    }
  }
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && *state == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    base = JoinPath(home, ".local/state");
  }
  return JoinPath(base, "zavclient/crash_reports/");
}

void SetCrashReportFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(g_folder_lock);
  g_folder_override = folder;
}

std::string CrashReportUrl() {
  return JoinPath(GetBuildSettings().server_base, "index.do?action=sendErr");
}

bool InstallCrashReporter() {
  g_crash_notice = std::make_unique<platform::SignalSafeNotice>(kExamWindowClass, kExamWindowTitle,
                                                                kExamNoticeCrashed);
  platform::CrashHandlerConfig config;
  config.report_root = CrashReportFolder();
  config.app_name = kCrashAppName;
  config.app_version = kCrashAppVersion;
  config.exit_hook = crash_hook;
  const std::string program_folder = GetProgramFolder();
  if (!program_folder.empty())
    config.picture_program = JoinPath(program_folder, kCrashPictureProgram);
  return platform::InstallCrashHandler(config);
}

void UninstallCrashReporter() { platform::UninstallCrashHandler(); }

void SetCrashReportWindow(unsigned long window_id) { platform::SetCrashWindow(window_id); }

bool CrashCallback() {
  if (g_crash_notice) g_crash_notice->Send(kExamNoticeTimeoutMs);
  return true;
}

int SendPendingCrashReports(const std::string& url) {
  int sent = 0;
  for (const std::string& folder : platform::PendingCrashReports(CrashReportFolder())) {
    if (!post_report(folder, url)) break;  // the server is not there: try again next start
    DeleteDirectoryTree(folder);
    ++sent;
  }
  return sent;
}

}  // namespace zavenko
