// What the start-up and the shutdown need of the local evaluator: its folder beside the
// program, and the release of its engine.
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>

#include "platform/unique_dir.h"
#include "zavenko/runner/zav_eval_params.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace {

// The position of a name here is its index in the present array of CheckCotEvalFolder, whose size,
// loop and result are written for three names.
const char* const kKeptFiles[] = {"COTEval.exe", "blank.wav", "zhiying.dll"};

// The match is exact and case-sensitive, so "Blank.wav" is not kept.
bool IsKept(const std::string& name) {
  for (const char* kept : kKeptFiles) {
    if (name == kept) return true;
  }
  return false;
}

}  // namespace

// One pass deletes every entry that is not a kept file and marks those that are; true needs all
// three, so a folder just created gives false.
bool CheckCotEvalFolder() {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner || runner->GetAppDir().empty()) return false;
  std::string folder = JoinPath(runner->GetAppDir(), kEvaluatorFolder);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) mkdir(folder.c_str(), 0755);

  bool present[3] = {false, false, false};
  platform::UniqueDir dir(opendir(folder.c_str()));
  if (!dir) return false;
  while (dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = JoinPath(folder, name);
    struct stat entry_st;
    // lstat does not follow links, so a symbolic link bearing a kept name is deleted and not
    // counted.
    bool is_file = lstat(path.c_str(), &entry_st) == 0 && S_ISREG(entry_st.st_mode);
    if (is_file && IsKept(name)) {
      for (int i = 0; i < 3; ++i) {
        if (name == kKeptFiles[i]) present[i] = true;
      }
      continue;
    }
    DeleteDirectoryTree(path);
  }
  return present[0] && present[1] && present[2];
}

namespace {
std::atomic<void (*)()> engine_release{nullptr};
}  // namespace

void SetEngineRelease(void (*release)()) { engine_release.store(release); }

void EngineShutdown() {
  // A single load serves both test and call; with no release set, nothing happens.
  if (void (*release)() = engine_release.load()) release();
}

}  // namespace zavenko
