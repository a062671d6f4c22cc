/*
 * Builds the addresses and form body of the contest requests and files the JSON replies into the
 * user database. The two list classes share one ParseInto and the two stage classes another, with
 * `history` choosing the tables. Parse works on what `response` holds, so it belongs after the
 * exchange. Reply and database are checked first, and the rows are then written inside the
 * callback given to StoreListPage. A list parsed with `clear_first` empties the matching stage
 * table too, so stages have to be stored after their list.
 */
#include "zavenko/net/activity_requests.h"

#include <cstdio>
#include <vector>

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/paged_list_request.h"
#include "zavenko/net/query_value.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// A null root counts as no array, which lets both ParseInto methods dereference the root without
// testing it again.
bool IsArray(JsonReply& document, const std::string& response) {
  const rapidjson::Value* root = document.Root(response);
  return root && root->IsArray();
}

// Without a runner the token is empty, and the addresses still carry "zavAccessToken=" with
// nothing after it.
std::string AccessToken() {
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->GetAccessToken() : "";
}

// Null without a runner, so callers test the pointer before asking whether the database is open.
sql::Database* UserDb() {
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->GetUserDb() : nullptr;
}

}  // namespace

// "%g" rounds to six significant digits, so 92.33333 gives "92.3333". From a million on it turns
// to exponent form: 1234567 gives "1.23457e+06". Even the longest result fits well within the 64
// bytes.
std::string FormatFraction(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

ActivityListRequestBase::ActivityListRequestBase(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, true) {}

bool ActivityListRequestBase::IsArrayReply() { return IsArray(document, response); }

// An empty array is a valid reply: with `clear_first` it leaves the tables empty, without it
// nothing changes.
bool ActivityListRequestBase::ParseInto(bool history, bool clear_first) {
  if (!IsArrayReply()) return false;
  const rapidjson::Value& list = *document.Root(response);
  sql::Database* db = UserDb();
  if (!db || !db->isOpen()) return false;

  // Whether the user took part is asked before the page's transaction begins.
  std::vector<bool> joined(list.Size(), false);
  // The runner is used unchecked because the database above could only come from one. For current
  // contests the flags stay false, so their new rows start as not joined.
  if (history) {
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
      joined[i] =
          ZavRunner::Get()->IsUserJoined(EntryInt(list[i], "id"), EntryInt(list[i], "stageId"));
  }
  // Table name and column definitions hang on the same flag and must be changed together.
  const char* table = history ? "zav_activityhistorylist" : "zav_activitylist";
  const sql::FieldDef* def = history ? sql::zav_activityhistorylist_def : sql::zav_activitylist_def;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, table, def);
    if (clear_first) {
      rows.Clear();
      if (history)
        ListTable(d, "zav_activityhistorystageinfo", sql::zav_activityhistorystageinfo_def).Clear();
      else
        ListTable(d, "zav_activitystageinfo", sql::zav_activitystageinfo_def).Clear();
    }
    // The index is unsigned, so it runs from Size() down to 1 and reads entry i - 1; a test for i
    // >= 0 would never end the loop. For entries A1, B, A2 where A1 and A2 share a key, A2 makes
    // the row and A1 overwrites its texts last.
    for (rapidjson::SizeType i = list.Size(); i > 0; --i) {
      const rapidjson::Value& e = list[i - 1];
      const int32_t stage_id = EntryInt(e, "stageId");
      const int32_t activity_id = EntryInt(e, "id");
      // Stage 7 of activity 3 is looked up as "activityId == 3 AND stageId == 7" among current
      // contests and as "stageId == 7" among past ones. Only integers are joined in, so nothing
      // needs quoting.
      std::string where = "stageId == " + std::to_string(stage_id);
      if (!history) where = "activityId == " + std::to_string(activity_id) + " AND " + where;
      const bool is_joined = joined[i - 1];
      rows.Upsert(where, [&](sql::Record& row, bool inserting) {
        // isJoined is written only with a new row, so a later refresh leaves the stored value
        // alone, whatever the runner answered this time.
        if (inserting) {
          row.setInteger("stageId", stage_id);
          row.setBool("isJoined", is_joined);
        }
        // Written on updates as well, because a past contest's row is found by stage alone and may
        // hold another activity id.
        row.setInteger("activityId", activity_id);
        row.setString("cityId", AnsiToUtf8(EntryText(e, "cityId")));
        row.setString("name", AnsiToUtf8(EntryText(e, "name")));
        row.setString("description", AnsiToUtf8(EntryText(e, "description")));
        row.setString("img", AnsiToUtf8(EntryText(e, "img")));
        // Times are read as 64-bit integers and kept as text. A negative one wraps in the cast: -1
        // becomes 18446744073709551615.
        row.setString("startTime",
                      UInt64ToString(static_cast<uint64_t>(EntryInt64(e, "startTime"))));
        row.setString("endTime", UInt64ToString(static_cast<uint64_t>(EntryInt64(e, "endTime"))));
        // Both flags arrive as numbers; zero and negative values count as false.
        row.setBool("isHome", EntryInt(e, "isHome") > 0);
        row.setBool("isHot", EntryInt(e, "isHot") > 0);
        row.setInteger("activityType", EntryInt(e, "activityType"));
        row.setInteger("status", EntryInt(e, "status"));
        row.setString("statusDesc", AnsiToUtf8(EntryText(e, "statusDesc")));
        row.setString("url", AnsiToUtf8(EntryText(e, "url")));
        row.setString("organizer", AnsiToUtf8(EntryText(e, "organizer")));
        row.setInteger("belongType", EntryInt(e, "belongType"));
      });
    }
  });
}

GetActivityHomeRequest::GetActivityHomeRequest(const std::string& base_url)
    : ActivityListRequestBase(base_url) {}

// The token is fetched when the address is built, not in SetParams, and is encoded because it is
// free text; the integers need no encoding.
std::string GetActivityHomeRequest::BuildUrl() {
  return baseUrl +
         "zavInterface/action/getActivityHome.do?comeFrom=1&userId=" + std::to_string(userId) +
         "&belongType=" + std::to_string(belongType) +
         "&zavAccessToken=" + EncodeQueryValue(AccessToken());
}

GetActivityHistoryRequest::GetActivityHistoryRequest(const std::string& base_url)
    : ActivityListRequestBase(base_url) {}

std::string GetActivityHistoryRequest::BuildUrl() {
  return baseUrl + "zavInterface/action/getActivityHistory.do?userId=" + std::to_string(userId) +
         "&belongType=" + std::to_string(belongType);
}

ActivityStageRequestBase::ActivityStageRequestBase(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, true) {}

bool ActivityStageRequestBase::IsArrayReply() { return IsArray(document, response); }

// Follows the same steps as the contest lists, but the stage id alone is the key and only this one
// table is cleared.
bool ActivityStageRequestBase::ParseInto(bool history, bool clear_first) {
  if (!IsArrayReply()) return false;
  const rapidjson::Value& list = *document.Root(response);
  sql::Database* db = UserDb();
  if (!db || !db->isOpen()) return false;
  const char* table = history ? "zav_activityhistorystageinfo" : "zav_activitystageinfo";
  const sql::FieldDef* def =
      history ? sql::zav_activityhistorystageinfo_def : sql::zav_activitystageinfo_def;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, table, def);
    if (clear_first) rows.Clear();
    ForEachReversed(list, [&](const rapidjson::Value& e) {
      const int32_t stage_id = EntryInt(e, "stageId");
      // The nested array is kept whole as compact JSON text in one column. A missing member or one
      // that is no array is stored as an empty text.
      const rapidjson::Value* groups = JsonMember(&e, "resGroupList");
      const std::string group_text = groups && groups->IsArray() ? CompactJson(*groups) : "";
      rows.Upsert("stageId == " + std::to_string(stage_id), [&](sql::Record& row, bool inserting) {
        if (inserting) row.setInteger("stageId", stage_id);
        // These columns bear the same names as their JSON keys, so a name added here must exist in
        // both stage tables.
        for (const char* key : {"name", "actionOneTitle", "actionOneUrl", "actionTwoTitle",
                                "actionTwoUrl", "areaTips", "noneAreaTips"})
          row.setString(key, AnsiToUtf8(EntryText(e, key)));
        row.setString("resGroupList", AnsiToUtf8(group_text));
        row.setInteger("showScore", EntryInt(e, "showScore"));
        row.setInteger("trainingType", EntryInt(e, "trainingType"));
      });
    });
  });
}

GetActivityListStageRequest::GetActivityListStageRequest(const std::string& base_url)
    : ActivityStageRequestBase(base_url) {}

// `several` changes only the parameter's name. The id text is encoded as one value, commas of a
// list included.
std::string GetActivityListStageRequest::BuildUrl() {
  return baseUrl + "zavInterface/action/getActivityListStage.do" +
         (several ? "?version=v2&stageIds=" : "?version=v2&stageId=") +
         EncodeQueryValue(stageIdText) + "&zavAccessToken=" + EncodeQueryValue(AccessToken());
}

GetActivityHistoryStageRequest::GetActivityHistoryStageRequest(const std::string& base_url)
    : ActivityStageRequestBase(base_url) {}

// Asks the same service path as the current stages, always for a single "stageId" and without a
// token.
std::string GetActivityHistoryStageRequest::BuildUrl() {
  return baseUrl + "zavInterface/action/getActivityListStage.do?version=v2&stageId=" +
         EncodeQueryValue(stageIdText);
}

SendActivityResultRequest::SendActivityResultRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

// The trailing underscores keep parameters apart from the fields of the same name; `type = type`
// would assign the parameter to itself.
void SendActivityResultRequest::SetParams(const std::string& session_key, int activity_id,
                                          int stage_id, int res_group_id, int res_id, int type_,
                                          int action_type, float fraction_, const std::string& uuid,
                                          const std::string& task_time, int state_, int file_no,
                                          const std::string& files_) {
  sessionKey = session_key;
  activityId = activity_id;
  stageId = stage_id;
  resGroupId = res_group_id;
  resId = res_id;
  type = type_;
  actionType = action_type;
  fraction = fraction_;
  UUID = uuid;
  taskTime = task_time;
  state = state_;
  fileNo = file_no;
  files = files_;
}

std::string SendActivityResultRequest::BuildUrl() {
  return baseUrl + "index.do?action=sendActivityResult";
}

std::string SendActivityResultRequest::BuildPostData() {
  return "sessionKey=" + EncodeQueryValue(sessionKey) +
         "&objId=&unitId=&activityId=" + std::to_string(activityId) +
         "&stageId=" + std::to_string(stageId) + "&resGroupId=" + std::to_string(resGroupId) +
         "&resId=" + std::to_string(resId) + "&type=" + std::to_string(type) +
         "&actionType=" + std::to_string(actionType) + "&fraction=" + FormatFraction(fraction) +
         "&UUID=" + EncodeQueryValue(UUID) + "&taskTime=" + EncodeQueryValue(taskTime) +
         "&state=" + std::to_string(state) + "&fileNo=" + std::to_string(fileNo) +
         "&files=" + EncodeQueryValue(files);
}

}  // namespace zavenko
