// What the contest reading pages share: the resource a (stage, group, resource) triple names
// in the stage's resGroupList, the resource's "list.xml" in its downloaded folder, the
// addresses of its files as the pages load them, and an item's recording time. IO thread;
// keeps nothing.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/db/database.h"
#include "zavenko/pages/training/unit_list_xml.h"

namespace zavenko {
namespace contest {

// Every field stays empty (false) when nothing is found.
struct ReadingResource {
  std::string groupName;
  bool upload = false;  // the group's "uploadAudio" is above 0
  std::string resName;  // "[未命名]" for an empty name
  std::string fileId;   // the resource's file id; "" when it is no plain file name
};

// The first group `group_id` of the stage's resGroupList, and in it the first resource
// `res_id`. Throws `sql::Exception`.
ReadingResource FindReadingResource(sql::Database* user_db, int32_t stage_id, int32_t group_id,
                                    int32_t res_id);

// The folder of resource `file_id` under `app_dir` and its "list.xml"; false when the file id
// is no plain file name, "unit_zip_dl" is missing or the list cannot be read.
bool LoadResourceList(const std::string& app_dir, const std::string& file_id, std::string* folder,
                      UnitList* list);

// "../unit_zip_dl/AcitivityRes/<file id>/" followed by `file` (the prefix alone for an empty
// file); "" when the file id or the name would leave the folder.
std::string ResourceFileAddress(const std::string& file_id, const std::string& file);

// The seconds to record item `play_url` of `folder`: 1.5 times its sound's length in whole
// seconds, rounded half up, at least 3.
int32_t ItemRecordSeconds(const std::string& folder, const std::string& play_url);

}  // namespace contest
}  // namespace zavenko
