#include "zavenko/net/paper_part_cartoon_requests.h"

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/query_value.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/des_cipher.h"
#include "zavenko/util/grade_words.h"
#include "zavenko/util/machine_id.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

sql::Database* UserDb() {
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->GetUserDb() : nullptr;
}

const rapidjson::Value* IntegerMember(const rapidjson::Value& entry, const char* key) {
  const rapidjson::Value* v = JsonMember(&entry, key);
  return v && v->IsInt64() ? v : nullptr;
}

bool IsTrue(const rapidjson::Value& entry, const char* key) {
  const rapidjson::Value* v = JsonMember(&entry, key);
  return v && v->IsBool() && v->GetBool();
}

const rapidjson::Value* ArrayMember(const rapidjson::Value* object, const char* key) {
  const rapidjson::Value* v = JsonMember(object, key);
  return v && v->IsArray() ? v : nullptr;
}

}  // namespace

int PaperUnitTypeOfGrade(const std::string& grade) {
  const std::string key = GradeKeyOf(grade);
  if (key == "g10" || key == "g11" || key == "g12") return 93;
  if (key == "g7" || key == "g8" || key == "g9") return 92;
  return 91;
}

PaperListRequest::PaperListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=paperlist", 6, 20) {}

bool PaperListRequest::Parse(bool /*first_page: the list is never emptied*/) {
  if (!IsResultOk()) return false;
  const rapidjson::Value* papers = ArrayMember(Reply(), "paperList");
  sql::Database* db = UserDb();
  if (!papers || !db || !db->isOpen()) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_evaluation", sql::zav_evaluation_def);
    for (const auto& paper : papers->GetArray()) {
      const rapidjson::Value* id = IntegerMember(paper, "paperId");
      if (!id) continue;
      const int64_t paper_id = id->GetInt64();
      const std::string grade = AnsiToUtf8(EntryText(paper, "gradeName"));
      const rapidjson::Value* type = IntegerMember(paper, "unitType");
      const int64_t unit_type = type ? type->GetInt64() : PaperUnitTypeOfGrade(grade);
      // Rows of papers that belong to a test are never matched.
      rows.Upsert("(testId == 0 OR testId IS NULL) AND paperId == " + std::to_string(paper_id),
                  [&](sql::Record& row, bool inserting) {
                    if (inserting) row.setInteger("paperId", paper_id);
                    row.setInteger("unitType", unit_type);
                    row.setString("paperName", AnsiToUtf8(EntryText(paper, "paperName")));
                    row.setString("content", AnsiToUtf8(EntryText(paper, "content")));
                    row.setString("gradeName", grade);
                    row.setString("zipFile", AnsiToUtf8(EntryText(paper, "zipFile")));
                    row.setBool("isDel", IsTrue(paper, "isDel"));
                    row.setInteger("testId", 0);
                  });
    }
  });
}

PartListRequest::PartListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "index.do?action=partlist", 6, 20) {}

bool PartListRequest::Parse(bool first_page) {
  if (!IsResultOk()) return false;
  const rapidjson::Value* units = ArrayMember(Reply(), "unitList");
  sql::Database* db = UserDb();
  if (!units || !db || !db->isOpen()) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_partabccatalog", sql::zav_partabccatalog_def);
    if (first_page) rows.Clear();
    for (const auto& unit : units->GetArray()) {
      const rapidjson::Value* id = IntegerMember(unit, "unitId");
      if (!id) continue;
      const int64_t unit_id = id->GetInt64();
      rows.Upsert("unitId == " + std::to_string(unit_id), [&](sql::Record& row, bool inserting) {
        if (inserting) row.setInteger("unitId", unit_id);
        row.setInteger("unitType", EntryInt64(unit, "unitType"));
        row.setString("unitName", AnsiToUtf8(EntryText(unit, "unitName")));
        row.setString("picurl", AnsiToUtf8(EntryText(unit, "picurl")));
        row.setString("gradeName", AnsiToUtf8(EntryText(unit, "gradeName")));
        row.setString("content", AnsiToUtf8(EntryText(unit, "content")));
        row.setString("zipFile", AnsiToUtf8(EntryText(unit, "zipFile")));
        row.setBool("isDel", IsTrue(unit, "isDel"));
        row.setInteger("isFilter", EntryInt(unit, "isOpen"));
      });
    }
  });
}

GetCartoonListRequest::GetCartoonListRequest(const std::string& base_url)
    : PagedListRequest(base_url, "", 6, 20) {}

std::string GetCartoonListRequest::BuildUrl() {
  ZavRunner* runner = ZavRunner::Get();
  const std::string api = runner ? runner->GetApiUrl() : "";
  const std::string token = runner ? runner->GetAccessToken() : "";
  const std::string uuid = runner ? runner->GetLoginUuid() : "";
  const std::string sign = EncryptToHex(Utf8ToGbk(token + "@3@2.0@" + timestamp + "@" + uuid));
  return api + "zavGate/api/data/cartoon/getCartoonList?zavAccessToken=" + EncodeQueryValue(token) +
         "&difficulty=&machineId=" + EncodeQueryValue(GetMachineId()) +
         "&terminalType=3&terminalVersion=2.0&timestamp=" + EncodeQueryValue(timestamp) +
         "&uuid=" + EncodeQueryValue(uuid) + "&sign=" + EncodeQueryValue(sign) +
         "&page=" + EncodeQueryValue(pageNum);
}

bool GetCartoonListRequest::IsCodeOk() { return zavenko::IsCodeOk(Reply()); }

int GetCartoonListRequest::GetTotalPage() {
  return IsCodeOk() ? JsonInt(JsonMember(Reply(), "data"), "totalPage", -1) : -1;
}

bool GetCartoonListRequest::Parse(bool first_page) {
  if (!IsCodeOk()) return false;
  const rapidjson::Value* clips = ArrayMember(JsonMember(Reply(), "data"), "dataList");
  sql::Database* db = UserDb();
  if (!clips || !db || !db->isOpen()) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_filmtrackNewcatalog", sql::zav_filmtrackNewcatalog_def);
    if (first_page) rows.Clear();
    for (const auto& clip : clips->GetArray()) {
      const rapidjson::Value* id = IntegerMember(clip, "id");
      if (!id) continue;
      const int64_t unit_id = id->GetInt64();
      rows.Upsert("unitId == " + std::to_string(unit_id), [&](sql::Record& row, bool) {
        row.setInteger("unitId", unit_id);
        row.setInteger("unitType", 131);
        for (const char* key : {"gradeId", "priority", "difficulty", "enable", "isDel", "isNew"})
          row.setInteger(key, EntryInt64(clip, key));
        for (const char* key :
             {"name", "video", "bgMusic", "previewImg", "content", "datFile", "zipUrl"})
          row.setString(key, AnsiToUtf8(EntryText(clip, key)));
      });
    }
  });
}

}  // namespace zavenko
