// What the contest reading pages share (contest_reading.h).
#include "zavenko/pages/contest/contest_reading.h"

#include <vector>

#include "zavenko/pages/contest_rules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"

namespace zavenko {
namespace contest {

ReadingResource FindReadingResource(sql::Database* user_db, int32_t stage_id, int32_t group_id,
                                    int32_t res_id) {
  ReadingResource found;
  sql::Database* db = page_kit::OpenOrNull(user_db);
  if (!db) return found;
  page_kit::StageRecord stage;
  if (!page_kit::FindStageRecord(db, page_kit::ContestTables::kCurrent, stage_id, &stage))
    return found;
  const std::vector<page_kit::ContestGroup> groups = page_kit::ParseResGroups(stage.resGroupList);
  const page_kit::ContestGroup* group = page_kit::FindResGroup(groups, group_id);
  if (!group) return found;
  found.groupName = group->name;
  found.upload = group->uploadAudio > 0;
  for (const page_kit::ContestResource& res : group->resList) {
    if (res.idIsText || res.id != res_id) continue;
    found.resName = res.resName.empty() ? "[未命名]" : res.resName;
    found.fileId = page_kit::ResourceFileId(res.resPath);
    break;
  }
  return found;
}

bool LoadResourceList(const std::string& app_dir, const std::string& file_id, std::string* folder,
                      UnitList* list) {
  *list = UnitList();
  *folder = page_kit::ContestResourceFolder(app_dir, file_id);
  if (folder->empty() || !DirectoryExists(JoinPath(app_dir, kUnitZipFolder))) return false;
  return LoadUnitListFile(JoinPath(*folder, "list.xml"), list);
}

std::string ResourceFileAddress(const std::string& file_id, const std::string& file) {
  if (!IsPlainFileName(file_id) || (!file.empty() && !IsSafeRelativePath(file))) return "";
  return std::string("../") + kUnitZipFolder + "/" + kActivityResFolder + "/" + file_id + "/" +
         file;
}

int32_t ItemRecordSeconds(const std::string& folder, const std::string& play_url) {
  return RecordSeconds(1.5, UnitSoundSeconds(folder, play_url));
}

}  // namespace contest
}  // namespace zavenko
