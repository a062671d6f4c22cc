// Start-up of a renderer and the shutdowns of both processes, and the steps the browser's
// start-up shares with them. No step stops a start-up when it fails.
#include <curl/curl.h>

#include <string>
#include <utility>

#include "zavenko/audio/zav_recording.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_runner_pools.h"
#include "zavenko/util/ffmpeg_mixer.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

void DeleteRecorder(ZavRecording* recorder) { delete recorder; }

}  // namespace

ZavRunner::RecorderPtr ZavRunner::MakeRecorder() {
  // The program folder is not known yet; SetAppDir hands it on.
  return RecorderPtr(new ZavRecording(std::string()), DeleteRecorder);
}

void ZavRunner::SetMscLogoutFunction(std::function<void()> logout) {
  msc_logout_ = std::move(logout);
}

void ZavRunner::PrepareProgramFolders() {
  CheckCotEvalFolder();
  PrepareFfmpegFolder(GetAppDir());
}

void ZavRunner::InitializeRenderer(const std::string& token) {
  {
    ScopedLock lock(&token_lock_);
    arg_token_ = token;
  }
  SetRendererProcess(true);
  CreateGeneralCurlPool();
  PrepareProgramFolders();

  const std::string unit_folder = JoinPath(GetAppDir(), kUnitZipFolder);
  if (DirectoryExists(unit_folder)) {
    ScanUnitZipFiles();
  } else {
    CreateDirectoryTree(unit_folder);
  }

  CreateJobPools();
  if (ZavRecording* recorder = ZavRecording::Get()) recorder->Initialize();
}

void ZavRunner::StopJobPools() {
  // Creation order. Running jobs finish first and may still take handles from the general
  // pool, so it goes after them; queued jobs are dropped.
  StopWavUploadPool();
  StopUnitDownloadPool();
  StopEvalPool();
  StopRecordPool();
  StopExamMsgPool();
  StopIfcDownloadPool();
  FreeGeneralCurlPool();
  curl_global_cleanup();
}

void ZavRunner::Shutdown() {
  // A check still asking a server would use the pools and the databases.
  StopNetChecks();
  StopJobPools();
  ClearUploadMap();
  CloseDatabases();
  EngineShutdown();
  if (IsMscLoggedIn() && msc_logout_) msc_logout_();
}

void ZavRunner::ShutdownRenderer() {
  StopNetChecks();
  StopJobPools();
  if (ZavRecording* recorder = ZavRecording::Get()) recorder->CloseDatabase();
}

}  // namespace zavenko
