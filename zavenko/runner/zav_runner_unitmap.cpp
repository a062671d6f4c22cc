// The unit-file map: which downloaded units are complete on disk and where their folders are.
// Every operation holds the map's own lock; the start-up scan fills it from the unit folders.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <set>

#include "platform/unique_dir.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

const char kCompleteMarker[] = "__zav__";
const char kSentenceFile[] = "allSen.dat";

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Names of the sub-folders of `folder`; empty when it cannot be listed.
std::vector<std::string> ListFolders(const std::string& folder) {
  std::vector<std::string> names;
  platform::UniqueDir dir(opendir(folder.c_str()));
  if (!dir) return names;
  while (dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (IsFolder(JoinPath(folder, name))) names.push_back(name);
  }
  return names;
}

// The type folders the scan looks into; other names are not unit types.
const std::set<std::string>& ScannedTypes() {
  static const std::set<std::string> types = {"0",  "1",  "2",  "3",  "4",  "5",  "6",   "7",
                                              "8",  "9",  "10", "11", "12", "13", "131", "14",
                                              "15", "16", "17", "41", "21", "91", "92",  "93"};
  return types;
}

// The leading decimal number of a folder name; 0 when there is none or it does not fit.
int32_t LeadingNumber(const std::string& name) {
  const int64_t value = ReadLeadingInt64(name);
  return value > 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

UnitZipFileState ReadyUnit(int32_t unit_type, int32_t unit_id, const std::string& folder) {
  UnitZipFileState state;
  state.unitType = unit_type;
  state.unitId = unit_id;
  state.folder = folder;
  state.ready = true;
  state.percent = 100;
  return state;
}

}  // namespace

bool ZavRunner::IsUnitZipFileReady(int32_t unit_type, int32_t unit_id) {
  ScopedLock lock(&unit_map_lock_);
  auto it = unit_zip_files_.find({unit_type, unit_id});
  return it != unit_zip_files_.end() && it->second.ready;
}

bool ZavRunner::GetUnitZipFileState(int32_t unit_type, int32_t unit_id, UnitZipFileState* state) {
  ScopedLock lock(&unit_map_lock_);
  auto it = unit_zip_files_.find({unit_type, unit_id});
  if (it == unit_zip_files_.end()) return false;
  *state = it->second;
  return true;
}

void ZavRunner::MarkUnitZipFileReady(int32_t unit_type, int32_t unit_id) {
  ScopedLock lock(&unit_map_lock_);
  if (unit_zip_files_.count({unit_type, unit_id})) return;

  std::string unit_folder = JoinPath(GetAppDir(), kUnitZipFolder);
  std::string folder;
  if ((unit_type == 13 || unit_type == 131 || unit_type == 41) && unit_id < 0) {
    folder = JoinPath(GetAppDir(), kDubbingWavFolder);
  } else if (unit_type == 20 || unit_type == 21 || unit_type == 22) {
    folder = JoinPath(unit_folder, kListenLibFolder);
  } else if (unit_type == 23) {
    folder = JoinPath(unit_folder, kWordExLibFolder);
  } else {
    folder = JoinPath(JoinPath(unit_folder, std::to_string(unit_type)), std::to_string(unit_id));
  }
  if (unit_type == 131) {
    std::string sentences = JoinPath(
        JoinPath(JoinPath(unit_folder, std::to_string(unit_type)), std::to_string(unit_id)),
        kSentenceFile);
    if (!Exists(sentences)) return;
  }
  unit_zip_files_[{unit_type, unit_id}] = ReadyUnit(unit_type, unit_id, folder);
}

void ZavRunner::ClearUnitZipFileMap() {
  ScopedLock lock(&unit_map_lock_);
  unit_zip_files_.clear();
}

std::string ZavRunner::DubbingFileName(const std::string& address) {
  std::string name = GetFileName(address);
  // The address comes from a page: "." or ".." would name a folder, not a dubbing file.
  if (name == "." || name == "..") return std::string();
  return name;
}

bool ZavRunner::IsDubbingFileReady(const std::string& address) {
  const std::string name = DubbingFileName(address);
  return !name.empty() && Exists(JoinPath(JoinPath(GetAppDir(), kDubbingWavFolder), name));
}

void ZavRunner::ScanUnitZipFiles() {
  std::string unit_folder = JoinPath(GetAppDir(), kUnitZipFolder);
  if (!IsFolder(unit_folder)) return;
  for (const std::string& type_name : ListFolders(unit_folder)) {
    if (!ScannedTypes().count(type_name)) continue;
    int32_t unit_type = StringToIntClamped(type_name);
    std::string type_folder = JoinPath(unit_folder, type_name);
    bool needs_sentences = unit_type == 131 || unit_type == 41;
    for (const std::string& unit_name : ListFolders(type_folder)) {
      // A leading decimal number names the unit; "0" and names without one are skipped.
      int32_t unit_id = LeadingNumber(unit_name);
      if (unit_id <= 0) continue;
      std::string folder = JoinPath(type_folder, unit_name);
      // Without the marker the unpack did not finish, so the unit does not count.
      if (!Exists(JoinPath(folder, kCompleteMarker))) continue;
      if (needs_sentences && !Exists(JoinPath(folder, kSentenceFile))) continue;
      ScopedLock lock(&unit_map_lock_);
      unit_zip_files_.emplace(std::make_pair(unit_type, unit_id),
                              ReadyUnit(unit_type, unit_id, folder));
    }
  }
}

}  // namespace zavenko
