// Start-up of a renderer and the shutdowns of both processes, and the steps the browser's
// start-up shares with them. No step stops a start-up when it fails.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/unique_dir.h"
#include "platform/unique_fd.h"
#include "zavenko/audio/zav_recording.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/runner/zav_runner_pools.h"
#include "zavenko/util/ffmpeg_mixer.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/staging_names.h"

namespace zavenko {
namespace {

void DeleteRecorder(ZavRecording* recorder) { delete recorder; }

// The program's folders where downloads, unpacking and the MP3 encoder leave staging
// entries, and how many folder levels below each they lie: staging folders beside the units
// (two levels down for the word-exercise books), encoder parts in the unit folders and in
// the upload key folders, download parts beside single files.
struct StagingRoot {
  const char* folder;
  int depth;
};
const StagingRoot kStagingRoots[] = {
    {kUnitZipFolder, 2},
    {kDubbingWavFolder, 0},
    {kActivityImageFolder, 1},
    {kUploadFolder, 1},
};

// Removes from `folder` the staging entries of ended processes, and looks `depth` levels
// further into its ordinary (not hidden) subfolders. Links are neither followed nor removed.
void RemoveLeftStaging(const std::string& folder, int depth) {
  platform::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return;
  platform::UniqueDir dir(fdopendir(fd.get()));
  if (!dir) return;
  fd.release();  // the stream closes it now
  struct Entry {
    std::string name;
    bool is_folder;
  };
  std::vector<Entry> entries;
  while (dirent* e = readdir(dir.get())) {
    const std::string name = e->d_name;
    struct stat st;
    if (name == "." || name == ".." ||
        fstatat(dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) entries.push_back({name, S_ISDIR(st.st_mode)});
  }
  for (const Entry& entry : entries) {
    const std::string path = JoinPath(folder, entry.name);
    if (staging::IsLeftOver(entry.name, entry.is_folder)) {
      if (entry.is_folder) {
        DeleteDirectoryTree(path);
      } else {
        unlinkat(dirfd(dir.get()), entry.name.c_str(), 0);
      }
    } else if (entry.is_folder && depth > 0 && entry.name[0] != '.') {
      RemoveLeftStaging(path, depth - 1);
    }
  }
}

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
  // Only the browser clears what ended runs left: it starts under the single-instance lock
  // and before its pools, so nothing of this run is being filled yet. Entries of a process
  // still running (a renderer that outlived its browser) stay by their process id.
  if (!IsRendererProcess()) {
    for (const StagingRoot& root : kStagingRoots)
      RemoveLeftStaging(JoinPath(GetAppDir(), root.folder), root.depth);
  }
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

  // The recorder reads its stored settings (SQLite, "setting.db") on its first use, not while
  // the web process shows its first page.
  CreateJobPools();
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
