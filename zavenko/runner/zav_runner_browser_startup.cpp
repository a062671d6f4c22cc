// The browser process's start-up. It runs on the main thread before the first window, so
// every network step is bounded by its request's own time-outs (three pings of at most
// 16 s, one unit-change request of at most 4 s); a server that answers ends the pings at once.
#include <curl/curl.h>

#include <string>
#include <vector>

#include "zavenko/net/check_user_login_request.h"
#include "zavenko/net/modify_unit_list_request.h"
#include "zavenko/net/ping_request.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

const char kTempFolder[] = "temp";
const char kUnitFolder[] = "unit_zip_dl";
constexpr int kPingTries = 3;
// A changed unit is looked for in these type folders only, lowest first.
constexpr int kFirstDiscardType = 0;
constexpr int kLastDiscardType = 17;

// Deletes, for each changed unit, its folder in the first type folder that holds one.
void DeleteChangedUnits(const std::string& unit_folder, const std::vector<int>& unit_ids) {
  for (int unit_id : unit_ids) {
    if (unit_id <= 0) continue;
    for (int type = kFirstDiscardType; type <= kLastDiscardType; ++type) {
      std::string folder =
          JoinPath(JoinPath(unit_folder, std::to_string(type)), std::to_string(unit_id));
      if (DirectoryExists(folder)) {
        DeleteDirectoryTree(folder);
        break;
      }
    }
  }
}

}  // namespace

void ZavRunner::Initialize(const std::string& token) {
  {
    // The clock check already ran in SetArgToken; only the token is taken over here.
    ScopedLock lock(&token_lock_);
    arg_token_ = token;
  }
  curl_global_init(CURL_GLOBAL_ALL);
  // A session key the server no longer knows is renewed by signing in again.
  InstallSessionRelogin();

  // Everything the previous run left in "temp" goes.
  const std::string temp_folder = JoinPath(GetAppDir(), kTempFolder);
  if (PathExists(temp_folder)) DeleteDirectoryTree(temp_folder);
  CreateDirectoryTree(temp_folder);

  CreateGeneralCurlPool();

  SetNetOnLine(false);
  for (int i = 0; i < kPingTries; ++i) {
    PingRequest ping(GetServerUrl());
    if (ping.ExecuteGet() && ping.CheckReply()) {
      SetNetOnLine(true);
      break;
    }
  }

  PrepareProgramFolders();

  const std::string unit_folder = JoinPath(GetAppDir(), kUnitFolder);
  if (DirectoryExists(unit_folder)) {
    // Asked whatever the pings said: an unreachable server fails fast or within its short
    // time-outs, and a failure keeps the stored stamp for the next start.
    ModifyUnitListRequest discard(GetServerUrl());
    discard.SetParam(GetZipLogTimeStamp());
    if (discard.ExecuteGet() && discard.IsResultOk()) {
      DeleteChangedUnits(unit_folder, discard.GetUpdateList());
      std::string stamp = discard.GetTimestamp();
      if (!stamp.empty()) SetZipLogTimeStamp(stamp);
    }
    ScanUnitZipFiles();
  } else {
    CreateDirectoryTree(unit_folder);
  }

  CreateJobPools();
}

}  // namespace zavenko
