// What the contest pages share: a stage's activity record and stage record, its resource
// groups read from the stage's resGroupList, whether the user may join a stage, a
// resource's file id and package state, the stored scores of a group, and which action
// addresses of the service a page may link. IO thread; nothing here keeps state or writes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zavenko/db/database.h"

namespace zavenko {
namespace page_kit {

// The tables of current contests and of past ones.
enum class ContestTables { kCurrent, kHistory };
const char* ActivityTable(ContestTables tables);   // zav_activitylist / zav_activityhistorylist
const char* StageInfoTable(ContestTables tables);  // zav_activitystageinfo / ...historystageinfo

// One row of the activity table: a stage of a contest.
struct ActivityRecord {
  int32_t activityId = 0, stageId = 0;
  std::string name, organizer, startTime, endTime, statusDesc, description, img, url, cityId;
  int32_t status = 0, activityType = 0, belongType = 0;
  bool isHot = false, isJoined = false;
};

// One row of the stage-information table.
struct StageRecord {
  int32_t recId = 0, stageId = 0;
  std::string areaTips, noneAreaTips, resGroupList;
  int32_t showScore = 0, trainingType = 0;
  std::string actionOneTitle, actionOneUrl, actionTwoTitle, actionTwoUrl;
};

// The first stored row of (activity, stage); false when there is none. Throw
// `sql::Exception` when the table cannot be read.
bool FindActivityRecord(sql::Database* db, ContestTables tables, int32_t activity_id,
                        int32_t stage_id, ActivityRecord* out);
// The first stored stage-information row of `stage_id`; false when there is none.
bool FindStageRecord(sql::Database* db, ContestTables tables, int32_t stage_id, StageRecord* out);
// A resource of a group, as the resGroupList names it.
struct ContestResource {
  int32_t id = 0;         // 0 when absent or no integer
  bool idIsText = false;  // the id was given as a text
  std::string resName, resPath, resImg;
  int32_t resType = 0;
};

struct ContestGroup {
  int32_t id = 0;
  std::string name;
  int32_t uploadAudio = 0;
  std::vector<std::string> gradeIds;  // the keys, "g1" ... "g12", without empty items
  std::vector<ContestResource> resList;
};

// The groups of a resGroupList text, in order; none when the text is empty, no JSON or no
// array. An element that is no object is skipped; a member of the wrong type reads as 0 or "".
std::vector<ContestGroup> ParseResGroups(const std::string& res_group_list);
// The first group whose id is `group_id`; null when none.
const ContestGroup* FindResGroup(const std::vector<ContestGroup>& groups, int32_t group_id);

// Whether a stage is open for the user to join: a contest of kind 0 with status 1, for every
// city ("" or "all") or for a list of city ids holding `user_city` exactly, and a group of the
// stage's resGroupList meant for `grade_key` (an empty key matches none).
bool StageOpenToUser(int32_t status, int32_t activity_type, const std::string& city_ids,
                     const std::string& res_group_list, const std::string& grade_key,
                     const std::string& user_city);
// The two halves of StageOpenToUser, for a list that reads the groups only of the stages
// whose terms let the user in: the kind, status, cities and a non-empty grade key, and a
// group of the resGroupList text meant for `grade_key` (false for an empty text, one holding
// a NUL, or no JSON array).
bool StageTermsAllowUser(int32_t status, int32_t activity_type, std::string_view city_ids,
                         const std::string& grade_key, const std::string& user_city);
bool GroupListMeantForGrade(std::string_view res_group_list, const std::string& grade_key);

// A stage's joined flag and whether the user may join it: only a stage not joined yet.
struct StageJoinState {
  bool joined = false;
  bool mayJoin = false;
};
inline StageJoinState JoinStateOf(bool joined, bool open_to_user) {
  return StageJoinState{joined, open_to_user && !joined};
}

// The file id of a resource: the file name of its resPath, without its last four characters
// when the name is longer than four and holds ".zip" or ".ZIP"; "" when what is left is no
// plain file name, so that no folder path is built from it.
std::string ResourceFileId(const std::string& res_path);
// The resource's folder "unit_zip_dl/AcitivityRes/<file id>" under `app_dir`; "" for a file
// id that is no plain file name.
std::string ContestResourceFolder(const std::string& app_dir, const std::string& file_id);
// A resource is ready when its id is negative (nothing to download) or its folder holds the
// unpack marker "__zav__", and also "allSen.dat" for a stage of training type 1.
bool ContestResourceReady(const std::string& app_dir, int32_t res_id, const std::string& file_id,
                          int32_t training_type);

// The stored scores of a group: the first stored score of each resource, and whether a row
// of the group is ready (the group was submitted). Throws `sql::Exception`.
struct GroupResults {
  std::map<int32_t, double> scores;  // by resource id
  bool submitted = false;
};
GroupResults FindGroupResults(sql::Database* user_db, int32_t stage_id, int32_t group_id);

// A service-given action address as a page may link it: an "http://" or "https://" address,
// or a page of the program (a template or page file name with its query, also under
// "vidavo://webapps/rorivivozu/"); "" for anything else ("javascript:", "file:", other pages
// of the program's scheme, paths).
std::string LinkableActionAddress(const std::string& url);

}  // namespace page_kit
}  // namespace zavenko
