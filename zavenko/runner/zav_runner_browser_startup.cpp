// The browser process's start-up. The local steps run on the main thread before the first
// window; everything that asks the service (pings, unit changes) runs among the network
// checks, each request with short time-outs of its own, so a service that accepts and never
// answers costs the window nothing and the checks seconds.

#include <string>
#include <vector>

#include "zavenko/net/check_user_login_request.h"
#include "zavenko/net/modify_unit_list_request.h"
#include "zavenko/net/ping_request.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_runner_browser_start.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

constexpr int kPingTries = 3;
// Seconds: the start-up ping is a few bytes each way.
constexpr int kPingConnectTimeout = 2;
constexpr int kPingTotalTimeout = 3;
// A changed unit is looked for in these type folders only, lowest first.
constexpr int kFirstDiscardType = 0;
constexpr int kLastDiscardType = 17;

// The ping of the start-up, with its own short time-outs.
class StartupPing : public PingRequest {
 public:
  explicit StartupPing(const std::string& base_url) : PingRequest(base_url) {
    connectTimeout = kPingConnectTimeout;
    totalTimeout = kPingTotalTimeout;
  }
};

// Deletes, for each changed unit, its folder in the first type folder that holds one, and
// answers the (type, id) pairs it deleted.
std::vector<std::pair<int, int>> DeleteChangedUnits(const std::string& unit_folder,
                                                    const std::vector<int>& unit_ids) {
  std::vector<std::pair<int, int>> deleted;
  for (int unit_id : unit_ids) {
    if (unit_id <= 0) continue;
    for (int type = kFirstDiscardType; type <= kLastDiscardType; ++type) {
      std::string folder =
          JoinPath(JoinPath(unit_folder, std::to_string(type)), std::to_string(unit_id));
      if (DirectoryExists(folder)) {
        DeleteDirectoryTree(folder);
        deleted.emplace_back(type, unit_id);
        break;
      }
    }
  }
  return deleted;
}

}  // namespace

std::unique_ptr<ZavRunner> StartBrowserNativeSide(const std::string& app_dir,
                                                  const std::string& arg_token,
                                                  const std::string& client_version) {
  InitBuildSettings(app_dir);
  const BuildSettings build = GetBuildSettings();
  auto runner = std::make_unique<ZavRunner>();
  runner->SetAppDir(app_dir);
  runner->SetServerUrl(build.server_base);
  runner->SetApiUrl(build.interface_base);
  runner->SetClientVersion(client_version);
  runner->SetArgToken(arg_token);
  runner->Initialize(arg_token);
  return runner;
}

void ZavRunner::Initialize(const std::string& token) {
  {
    // The clock check was posted by SetArgToken; only the token is taken over here.
    ScopedLock lock(&token_lock_);
    arg_token_ = token;
  }
  // libcurl initialises itself on its first use (platform/curl_on_demand), off the start.
  // A session key the server no longer knows is renewed by signing in again.
  InstallSessionRelogin();

  // Everything the previous run left in "temp" goes.
  const std::string temp_folder = JoinPath(GetAppDir(), kTempFolder);
  if (PathExists(temp_folder)) DeleteDirectoryTree(temp_folder);
  CreateDirectoryTree(temp_folder);

  CreateGeneralCurlPool();
  SetNetOnLine(false);
  PrepareProgramFolders();

  // The window's pages see the units on disk at once; changed ones leave the map when the
  // check deletes them.
  const std::string unit_folder = JoinPath(GetAppDir(), kUnitZipFolder);
  const bool units_on_disk = DirectoryExists(unit_folder);
  if (units_on_disk) {
    ScanUnitZipFiles();
  } else {
    CreateDirectoryTree(unit_folder);
  }

  CreateJobPools();
  PostNetCheck([this, units_on_disk] { CheckServer(units_on_disk); });
}

void ZavRunner::CheckServer(bool units_on_disk) {
  for (int i = 0; i < kPingTries && !NetChecksStopping(); ++i) {
    StartupPing ping(GetServerUrl());
    if (ping.ExecuteGet() && ping.CheckReply()) {
      SetNetOnLine(true);
      break;
    }
  }
  if (!units_on_disk || NetChecksStopping()) return;
  // Asked whatever the pings said (after them, so that its proof carries the server's
  // clock): an unreachable server fails within the short time-outs, and a failure keeps the
  // stored stamp for the next start.
  ModifyUnitListRequest discard(GetServerUrl());
  discard.SetParam(GetZipLogTimeStamp());
  if (!discard.ExecuteGet() || !discard.IsResultOk()) return;
  const std::string unit_folder = JoinPath(GetAppDir(), kUnitZipFolder);
  for (const auto& unit : DeleteChangedUnits(unit_folder, discard.GetUpdateList())) {
    ScopedLock lock(&unit_map_lock_);
    unit_zip_files_.erase(unit);
  }
  std::string stamp = discard.GetTimestamp();
  if (!stamp.empty()) SetZipLogTimeStamp(stamp);
}

}  // namespace zavenko
