/*
 * Turns one page of the service's task, remark or test list into rows of the user's database. Each
 * Parse gets its array through ListOf, which answers null on a failed result, a missing array or a
 * closed database, and then answers false with nothing written. Otherwise the callback given to
 * StoreListPage upserts one row per entry, found by its integer ids. The inner callback learns
 * whether the row is new, which lets a Parse set some columns only once.
 */
#include "zavenko/net/task_test_requests.h"

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/paper_part_cartoon_requests.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

sql::Database* UserDb() {
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->GetUserDb() : nullptr;
}

// IsInt holds only for a JSON number that fits 32 bits: 12 passes, while "12", 1.5 and 3000000000
// fail and leave *out as it was.
bool IntKey(const rapidjson::Value& entry, const char* key, int32_t* out) {
  const rapidjson::Value* v = JsonMember(&entry, key);
  if (!v || !v->IsInt()) return false;
  *out = v->GetInt();
  return true;
}

// The reply's list under `key` and the open user database, or null.
const rapidjson::Value* ListOf(PagedListRequest& request, const rapidjson::Value* root,
                               const char* key, sql::Database** db) {
  if (!request.IsResultOk()) return nullptr;
  const rapidjson::Value* list = JsonMember(root, key);
  if (!list || !list->IsArray()) return nullptr;
  *db = UserDb();
  // *db may be set even when the answer is null, so callers go by the returned list alone.
  return *db && (*db)->isOpen() ? list : nullptr;
}

}  // namespace

TaskListRequest::TaskListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=tasklist", 6, 20) {}

bool TaskListRequest::Parse() {
  sql::Database* db = nullptr;
  const rapidjson::Value* tasks = ListOf(*this, Reply(), "taskList", &db);
  if (!tasks) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_tasklist", sql::zav_tasklist_def);
    // With entries A and B both of task 7, B is written first and A then updates the same row.
    ForEachReversed(*tasks, [&](const rapidjson::Value& task) {
      int32_t task_id = 0;
      if (!IntKey(task, "taskId", &task_id)) return;
      const rapidjson::Value* units = JsonMember(&task, "unitList");
      // A missing or non-array list becomes empty text, which also replaces the units stored
      // earlier.
      const std::string unit_text = units && units->IsArray() ? CompactJson(*units) : "";
      rows.Upsert("taskId == " + std::to_string(task_id), [&](sql::Record& row, bool inserting) {
        if (inserting) {
          row.setInteger("taskId", task_id);
          // Written on insert only, since false on an update would wipe a mark the row has gained
          // since.
          row.setBool("isSubmit", false);
        }
        for (const char* key : {"ftime", "etime", "remark", "sendDat"})
          row.setString(key, AnsiToUtf8(EntryText(task, key)));
        row.setString("unitList", AnsiToUtf8(unit_text));
      });
    });
  });
}

TaskRemarkRequest::TaskRemarkRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=taskremark", 6, 20) {}

bool TaskRemarkRequest::Parse() {
  sql::Database* db = nullptr;
  const rapidjson::Value* remarks = ListOf(*this, Reply(), "remarkList", &db);
  if (!remarks) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_taskremark", sql::zav_taskremark_def);
    // Forward order, unlike the tasks: of two remarks for task 5, the second overwrites content
    // and createTime.
    for (const auto& remark : remarks->GetArray()) {
      int32_t task_id = 0;
      if (!IntKey(remark, "taskId", &task_id)) continue;
      rows.Upsert("taskId == " + std::to_string(task_id), [&](sql::Record& row, bool inserting) {
        if (inserting) row.setInteger("taskId", task_id);
        row.setString("content", AnsiToUtf8(EntryText(remark, "content")));
        row.setString("createTime", AnsiToUtf8(EntryText(remark, "createTime")));
      });
    }
  });
}

TestListRequest::TestListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=testlist", 6, 20) {}

bool TestListRequest::Parse(bool /*first_page*/) {
  sql::Database* db = nullptr;
  // Tests come under the same key as tasks, but their entries carry testId.
  const rapidjson::Value* tests = ListOf(*this, Reply(), "taskList", &db);
  if (!tests) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable test_rows(d, "zav_testTimeInfo", sql::zav_testTimeInfo_def);
    ListTable paper_rows(d, "zav_evaluation", sql::zav_evaluation_def);
    for (const auto& test : tests->GetArray()) {
      int32_t test_id = 0;
      if (!IntKey(test, "testId", &test_id)) continue;
      test_rows.Upsert(" testId == " + std::to_string(test_id),
                       [&](sql::Record& row, bool inserting) {
                         if (inserting) row.setInteger("testId", test_id);
                         for (const char* key : {"ftime", "etime", "remark", "sendDat"})
                           row.setString(key, AnsiToUtf8(EntryText(test, key)));
                         row.setInteger("testLong", EntryInt(test, "testLong"));
                         row.setInteger("showResult", EntryInt(test, "showResult"));
                         row.setInteger("testType", EntryInt(test, "testType"));
                         // Written on updates too, so a test that is listed again loses an earlier
                         // deletion mark.
                         row.setBool("isDel", false);
                       });
      const rapidjson::Value* papers = JsonMember(&test, "paperList");
      // The test's own row is already written here; without a paper list its stored papers stay
      // untouched.
      if (!papers || !papers->IsArray()) continue;
      for (const auto& paper : papers->GetArray()) {
        int32_t paper_id = 0;
        if (!IntKey(paper, "paperId", &paper_id)) continue;
        const rapidjson::Value* del = JsonMember(&paper, "isDel");
        const rapidjson::Value* type = JsonMember(&paper, "unitType");
        const std::string grade = EntryText(paper, "gradeName");
        // The paper's own integer type wins; only without one is the type worked out from the
        // grade name.
        const int64_t unit_type =
            type && type->IsInt() ? type->GetInt() : PaperUnitTypeOfGrade(grade);
        // Both ids are needed: paper 7 in tests 3 and 4 makes two rows, where paperId alone would
        // let the second test take over the first one's row.
        paper_rows.Upsert(
            " testId == " + std::to_string(test_id) + " AND paperId == " + std::to_string(paper_id),
            [&](sql::Record& row, bool inserting) {
              if (inserting) row.setInteger("paperId", paper_id);
              row.setString("paperName", AnsiToUtf8(EntryText(paper, "paperName")));
              row.setString("gradeName", AnsiToUtf8(grade));
              row.setString("zipFile", AnsiToUtf8(EntryText(paper, "zipFile")));
              // Only a JSON true marks the paper deleted; a missing key, a number or text counts
              // as false.
              row.setBool("isDel", del && del->IsBool() && del->GetBool());
              row.setInteger("unitType", unit_type);
              row.setString("content", AnsiToUtf8(EntryText(paper, "content")));
              row.setInteger("testId", test_id);
            });
      }
    }
  });
}

}  // namespace zavenko
