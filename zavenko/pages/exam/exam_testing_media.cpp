// The exam trial's media (exam_testing_media.h).
#include "zavenko/pages/exam/exam_testing_media.h"

#include <sys/stat.h>

#include "zavenko/util/file_util.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace exam {

// Checks the trial's unit folder against one fixed list of names and fills its gaps from a program
// folder. Both public functions judge the folder through `FirstMissing`, so they share one idea of
// "complete".
const char* const kTestingMediaFiles[5] = {"0.mp3", "0.dat", "entrance.mp3", "MZ0615.webm",
                                           "MZ0713.webm"};

namespace {

std::string MediaUnit(const std::string& app_dir) {
  return JoinPath(app_dir, std::string(kUnitZipFolder) + "/1/0");
}

// The first of the five that is not a plain file of the unit, or null.
const char* FirstMissing(const std::string& unit) {
  for (const char* name : kTestingMediaFiles) {
    struct stat st;
    // `lstat` does not follow links, so a link counts as missing even when its target is a proper
    // file; so does a directory of that name.
    if (lstat(JoinPath(unit, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return name;
  }
  return nullptr;
}

}  // namespace

bool TestingMediaComplete(const std::string& app_dir) {
  return FirstMissing(MediaUnit(app_dir)) == nullptr;
}

bool PrepareTestingMedia(const std::string& app_dir) {
  const std::string unit = MediaUnit(app_dir);
  // A complete unit returns here, before any folder is made or file copied.
  if (!FirstMissing(unit)) return true;
  CreateDirectoryTree(JoinPath(app_dir, std::string(kUnitZipFolder) + "/1"));
  CopyMissingFiles(JoinPath(app_dir, kPqbkTestingFolder), unit);
  // Success is judged by looking at the folder again, not by what the copy reports, so a file
  // absent from the source folder also ends here.
  if (const char* missing = FirstMissing(unit)) {
    ZAV_LOG("exam trial media incomplete: %s missing in %s", missing, unit.c_str());
    return false;
  }
  return true;
}

}  // namespace exam
}  // namespace zavenko
