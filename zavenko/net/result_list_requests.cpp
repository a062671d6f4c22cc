#include "zavenko/net/result_list_requests.h"

#include <set>

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/submission_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

sql::Database* UserDb() {
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->GetUserDb() : nullptr;
}

const rapidjson::Value* ListOf(PagedListRequest& request, const rapidjson::Value* root,
                               sql::Database** db) {
  if (!request.IsResultOk()) return nullptr;
  const rapidjson::Value* list = JsonMember(root, "resultList");
  if (!list || !list->IsArray()) return nullptr;
  *db = UserDb();
  return *db && (*db)->isOpen() ? list : nullptr;
}

bool IsTrue(const rapidjson::Value& entry, const char* key) {
  const rapidjson::Value* v = JsonMember(&entry, key);
  return v && v->IsBool() && v->GetBool();
}

}  // namespace

ResultListRequest::ResultListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=resultlist", 6, 20) {}

bool ResultListRequest::Parse() {
  sql::Database* db = nullptr;
  const rapidjson::Value* results = ListOf(*this, Reply(), &db);
  if (!results) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_resultlist", sql::zav_resultlist_def);
    ListTable tasks(d, "zav_tasklist", sql::zav_tasklist_def);
    std::set<int32_t> looked_up;
    for (const auto& result : results->GetArray()) {
      const std::string uuid = AnsiToUtf8(EntryText(result, "UUID"));
      if (uuid.empty()) continue;
      const int32_t obj_id = EntryInt(result, "objId");
      int type = 0, action_type = 0;
      FromWireResultType(EntryInt(result, "type"), &type, &action_type);
      bool inserted = false;
      rows.Upsert("resultUuid == " + SqlText(uuid), [&](sql::Record& row, bool inserting) {
        inserted = inserting;
        if (inserting) {
          row.setString("resultUuid", uuid);
          row.setBool("isReady", true);
          row.setString("sendData", "");
        }
        row.setInteger("objId", obj_id);
        row.setInteger("unitId", EntryInt(result, "unitId"));
        row.setInteger("type", type);
        row.setInteger("actionType", action_type);
        row.setDouble("fraction", EntryNumber(result, "fraction"));
        row.setString("taskTime", AnsiToUtf8(EntryText(result, "taskTime")));
        row.setInteger("state", EntryInt(result, "state"));
        row.setBool("isLocalOnly", false);
        row.setInteger("fileNo", 0);
        row.setInteger("isUploaded", 1);
        row.setInteger("isUploadedWav", 0);
      });
      // A homework result the service holds means its task was submitted.
      if (!inserted || obj_id <= 0 || !looked_up.insert(obj_id).second) continue;
      sql::TableHandle& found = tasks.Select("taskId == " + std::to_string(obj_id));
      sql::Record* task = found.getTopRecord();
      if (!task || task->getValue("isSubmit")->asBool()) continue;
      task->setBool("isSubmit", true);
      if (!found.updateRecord(task)) throw sql::Exception("task mark refused");
    }
  });
}

GetPaperResultListRequest::GetPaperResultListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=getPaperResultList", 6, 50,
                       "&pageSize=5&pageNum=") {}

bool GetPaperResultListRequest::Parse(bool /*first_page*/) {
  sql::Database* db = nullptr;
  const rapidjson::Value* scores = ListOf(*this, Reply(), &db);
  if (!scores) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_evaluationScore", sql::zav_evaluationScore_def);
    for (const auto& score : scores->GetArray()) {
      if (!score.IsObject()) continue;
      const int32_t test_id = EntryInt(score, "testId");
      const int32_t paper_id = EntryInt(score, "paperId");
      rows.Upsert(
          " testId == " + std::to_string(test_id) + " AND paperId == " + std::to_string(paper_id),
          [&](sql::Record& row, bool inserting) {
            if (!inserting) return;  // a stored score stays as it is
            row.setInteger("testId", test_id);
            row.setInteger("paperId", paper_id);
            row.setDouble("evalScore", EntryNumber(score, "paperScore"));
            row.setDouble("paperScore", 0);
            row.setString("evalScoreDetail", AnsiToUtf8(EntryText(score, "partScore")));
            row.setString("reportContent", AnsiToUtf8(EntryText(score, "reportContent")));
            row.setString("resultContent", AnsiToUtf8(EntryText(score, "resultContent")));
            row.setString("evalTime", EntryText(score, "createTime"));
            row.setBool("isUploaded", true);
            row.setBool("isDel", false);
            row.setNull("answer");
          });
    }
  });
}

SharedTrackListRequest::SharedTrackListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=sharedTrackList", 6, 20) {}

bool SharedTrackListRequest::Parse() {
  sql::Database* db = nullptr;
  const rapidjson::Value* tracks = ListOf(*this, Reply(), &db);
  if (!tracks) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
    for (const auto& track : tracks->GetArray()) {
      if (!track.IsObject()) continue;
      const int32_t user_id = EntryInt(track, "userId");
      const int32_t unit_id = EntryInt(track, "unitId");
      const std::string task_time = AnsiToUtf8(EntryText(track, "taskTime"));
      rows.Upsert(
          "userId == " + std::to_string(user_id) + " AND unitId == " + std::to_string(unit_id),
          [&](sql::Record& row, bool inserting) {
            if (!inserting) {
              int64_t stored = 0, received = 0;
              if (!ParseTimestamp14(Utf8ToAnsi(row.getValue("taskTime")->asString()), stored) ||
                  !ParseTimestamp14(task_time, received) || stored - received >= 0)
                return;  // only a newer dubbing replaces the stored one
            }
            row.setInteger("userId", user_id);
            row.setInteger("unitId", unit_id);
            row.setInteger("publicType", EntryInt(track, "publicType"));
            row.setDouble("fraction", EntryNumber(track, "fraction"));
            row.setBool("isDel", IsTrue(track, "isDel"));
            row.setString("publicName", AnsiToUtf8(EntryText(track, "publicName")));
            row.setString("mp3File", AnsiToUtf8(EntryText(track, "mp3File")));
            row.setString("taskTime", task_time);
            row.setBool("isPublished", true);
            row.setBool("isReady", true);
            row.setString("sendData", "");
          });
    }
  });
}

}  // namespace zavenko
