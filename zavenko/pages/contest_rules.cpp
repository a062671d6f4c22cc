// The contest pages' shared rules (contest_rules.h).
#include "zavenko/pages/contest_rules.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <cctype>
#include <cstring>

#include "zavenko/db/record.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace page_kit {

namespace {

// Holds what the contest pages share: reading activity and stage records, deciding whether a stage
// is open to a user, locating a resource's files, collecting a group's results and filtering
// action links. The ContestTables value picks current or past tables, and a table's name and its
// field definition are chosen by the same value so that they match. A stage's resGroupList is JSON
// text that is read in two ways: ParseResGroups builds the full groups, while
// GroupListMeantForGrade only scans for a grade. Lookups report a missing database or row by false
// or an empty result.
const sql::FieldDef* ActivityDef(ContestTables tables) {
  return tables == ContestTables::kCurrent ? sql::zav_activitylist_def
                                           : sql::zav_activityhistorylist_def;
}
const sql::FieldDef* StageInfoDef(ContestTables tables) {
  return tables == ContestTables::kCurrent ? sql::zav_activitystageinfo_def
                                           : sql::zav_activityhistorystageinfo_def;
}

// A missing row or a missing value counts as false.
bool RecordFlag(sql::Record* row, const char* column) {
  sql::FieldValue* value = row ? row->getValue(column) : nullptr;
  return value && value->asBool();
}

int32_t RecordInt32(sql::Record* row, const char* column) {
  return static_cast<int32_t>(RecordInt(row, column));
}

// Whether the comma-separated `list` holds `item` as one of its non-empty items; read in
// place, as a list page asks this of every stage.
bool CommaListHolds(std::string_view list, std::string_view item) {
  // An empty item would otherwise match the gap in "3,,5" or an empty list.
  if (item.empty()) return false;
  size_t from = 0;
  // For "3,12" and "12", the first pass compares "3" and moves from to 2; the second finds no
  // comma, takes the end, 4, and matches. Without a match from becomes 5 and the loop ends. Items
  // are compared whole and untrimmed, so "1" is not in "12", nor "12" in "3, 12".
  while (from <= list.size()) {
    size_t comma = list.find(',', from);
    if (comma == std::string_view::npos) comma = list.size();
    if (list.substr(from, comma - from) == item) return true;
    from = comma + 1;
  }
  return false;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
      return false;
  return true;
}

// The reader's events of a resGroupList text, kept only for the first "gradeIds" member of
// each object standing in the top array. The text counts as ParseJsonText takes it: no NUL,
// nested no deeper than kJsonMaxDepth, one whole JSON value.
class GradeListScan {
 public:
  explicit GradeListScan(const std::string& grade_key) : grade_key_(grade_key) {}

  bool Null() { return Scalar(); }
  bool Bool(bool) { return Scalar(); }
  bool Int(int) { return Scalar(); }
  bool Uint(unsigned) { return Scalar(); }
  bool Int64(int64_t) { return Scalar(); }
  bool Uint64(uint64_t) { return Scalar(); }
  bool Double(double) { return Scalar(); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Scalar(); }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    if (std::memchr(s, '\0', n)) return false;
    // In [{"gradeIds":"7,8"}] the array is depth 1 and the object depth 2, so the text arrives at
    // depth 2 with taking_ set by the key before it, and grade "8" matches.
    if (taking_ && depth_ == 2 && CommaListHolds(std::string_view(s, n), grade_key_))
      matched_ = true;
    return Scalar();
  }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    if (std::memchr(s, '\0', n)) return false;
    taking_ = false;
    // The length is compared first, so memcmp reads eight bytes only from a key that has them.
    if (depth_ == 2 && in_group_ && !seen_grades_ && n == 8 && std::memcmp(s, "gradeIds", 8) == 0) {
      seen_grades_ = true;
      taking_ = true;
    }
    return true;
  }
  bool StartObject() {
    if (!Enter()) return false;
    // Only objects directly in the top container reset the group state. Deeper ones, such as those
    // in a resList, leave it alone, so a "gradeIds" that follows the resList is still recognised.
    if (depth_ == 2) {
      in_group_ = true;
      seen_grades_ = false;
    }
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Leave(); }
  bool StartArray() {
    // Tested before Enter, which raises the depth.
    if (depth_ == 0) top_is_array_ = true;
    if (!Enter()) return false;
    if (depth_ == 2) in_group_ = false;
    return true;
  }
  bool EndArray(rapidjson::SizeType) { return Leave(); }

  // The top must be an array as well: {"a":{"gradeIds":"7"}} also has an object at depth 2 and
  // sets matched_, yet it is not a list of groups.
  bool matched() const { return top_is_array_ && matched_; }

 private:
  bool Scalar() {
    // Whatever value follows the key uses up taking_; String therefore looks at it before calling
    // here.
    taking_ = false;
    return true;
  }
  bool Enter() {
    // Cleared so that a container given as the value, as in "gradeIds":["7"], is not searched for
    // the grade.
    taking_ = false;
    return ++depth_ <= kJsonMaxDepth;
  }
  bool Leave() {
    taking_ = false;
    --depth_;
    return true;
  }

  // A reference, so the caller's key must outlive the scan.
  const std::string& grade_key_;
  int depth_ = 0;
  bool top_is_array_ = false;
  bool in_group_ = false;     // the container at depth 2 is an object: a group
  bool seen_grades_ = false;  // the group's first "gradeIds" came
  bool taking_ = false;       // the next value is that member's
  bool matched_ = false;
};

}  // namespace

bool GroupListMeantForGrade(std::string_view text, const std::string& grade_key) {
  // The in-situ stream takes a NUL as its end, so text behind one would go unread and the part
  // before it could pass as whole.
  if (grade_key.empty() || text.empty() || text.find('\0') != std::string_view::npos) return false;
  // Read in place from a copy: a list page asks this of every stage, and the texts need
  // not be copied once more, character by character, into the reader's own buffer.
  std::string copy(text);
  // The reader decodes strings over the copy itself, so the copy must stay alive and unshared
  // during the parse; text is known to be non-empty here.
  rapidjson::InsituStringStream in(&copy[0]);
  GradeListScan scan(grade_key);
  rapidjson::Reader reader;
  // The iterative flag keeps nested input from using up the call stack. The whole text must parse:
  // a match followed by malformed or extra text still answers false.
  if (reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag>(in, scan)
          .IsError())
    return false;
  return scan.matched();
}

const char* ActivityTable(ContestTables tables) {
  return tables == ContestTables::kCurrent ? "zav_activitylist" : "zav_activityhistorylist";
}

const char* StageInfoTable(ContestTables tables) {
  return tables == ContestTables::kCurrent ? "zav_activitystageinfo"
                                           : "zav_activityhistorystageinfo";
}

// Both ids must match. On false, out is left untouched, so callers see whatever they put there.
bool FindActivityRecord(sql::Database* db, ContestTables tables, int32_t activity_id,
                        int32_t stage_id, ActivityRecord* out) {
  if (!OpenOrNull(db)) return false;
  sql::TableHandle table(db->getHandle(), ActivityTable(tables), ActivityDef(tables));
  table.open(
      "activityId == " + std::to_string(activity_id) + " AND stageId ==" + std::to_string(stage_id),
      "_ID");
  // If several rows match, the first one the table gives is used.
  sql::Record* row = table.recordCount() > 0 ? table.getRecord(0) : nullptr;
  if (!row) return false;
  out->activityId = RecordInt32(row, "activityId");
  out->stageId = RecordInt32(row, "stageId");
  out->name = RecordText(row, "name");
  out->organizer = RecordText(row, "organizer");
  out->startTime = RecordText(row, "startTime");
  out->endTime = RecordText(row, "endTime");
  out->statusDesc = RecordText(row, "statusDesc");
  out->description = RecordText(row, "description");
  out->img = RecordText(row, "img");
  out->url = RecordText(row, "url");
  out->cityId = RecordText(row, "cityId");
  out->status = RecordInt32(row, "status");
  out->activityType = RecordInt32(row, "activityType");
  out->belongType = RecordInt32(row, "belongType");
  out->isHot = RecordFlag(row, "isHot");
  out->isJoined = RecordFlag(row, "isJoined");
  return true;
}

// Works like FindActivityRecord but by stage alone, and also keeps the row's own _ID as recId.
bool FindStageRecord(sql::Database* db, ContestTables tables, int32_t stage_id, StageRecord* out) {
  if (!OpenOrNull(db)) return false;
  sql::TableHandle table(db->getHandle(), StageInfoTable(tables), StageInfoDef(tables));
  table.open("stageId ==" + std::to_string(stage_id), "_ID");
  sql::Record* row = table.recordCount() > 0 ? table.getRecord(0) : nullptr;
  if (!row) return false;
  out->recId = RecordInt32(row, "_ID");
  out->stageId = RecordInt32(row, "stageId");
  out->areaTips = RecordText(row, "areaTips");
  out->noneAreaTips = RecordText(row, "noneAreaTips");
  out->resGroupList = RecordText(row, "resGroupList");
  out->showScore = RecordInt32(row, "showScore");
  out->trainingType = RecordInt32(row, "trainingType");
  out->actionOneTitle = RecordText(row, "actionOneTitle");
  out->actionOneUrl = RecordText(row, "actionOneUrl");
  out->actionTwoTitle = RecordText(row, "actionTwoTitle");
  out->actionTwoUrl = RecordText(row, "actionTwoUrl");
  return true;
}

// Text that is empty, malformed or not an array gives no groups. Elements that are not objects are
// skipped singly, so [5, {"id":2}] still yields group 2.
std::vector<ContestGroup> ParseResGroups(const std::string& res_group_list) {
  std::vector<ContestGroup> groups;
  rapidjson::Document doc;
  if (res_group_list.empty() || !ParseJsonText(res_group_list, doc) || !doc.IsArray())
    return groups;
  for (const rapidjson::Value& element : doc.GetArray()) {
    if (!element.IsObject()) continue;
    ContestGroup group;
    group.id = JsonInt(element, "id");
    group.name = JsonText(element, "name");
    group.uploadAudio = JsonInt(element, "uploadAudio");
    group.gradeIds = SplitString(JsonText(element, "gradeIds"), ",", false);
    auto list = element.FindMember("resList");
    // A group whose resList is absent or not an array is kept, with no resources.
    if (list != element.MemberEnd() && list->value.IsArray()) {
      for (const rapidjson::Value& item : list->value.GetArray()) {
        if (!item.IsObject()) continue;
        ContestResource res;
        auto id = item.FindMember("id");
        // Remembers how the id was written, which the number in res.id does not tell: "15" in
        // quotes sets it, a bare 15 does not.
        res.idIsText = id != item.MemberEnd() && id->value.IsString();
        res.id = JsonInt(item, "id");
        res.resName = JsonText(item, "resName");
        res.resPath = JsonText(item, "resPath");
        res.resImg = JsonText(item, "resImg");
        res.resType = JsonInt(item, "resType");
        group.resList.push_back(std::move(res));
      }
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// The pointer refers into groups and is valid only while that vector lives unchanged. Among equal
// ids the first wins.
const ContestGroup* FindResGroup(const std::vector<ContestGroup>& groups, int32_t group_id) {
  for (const ContestGroup& group : groups)
    if (group.id == group_id) return &group;
  return nullptr;
}

// The plain terms are tested first, so the JSON is scanned only for stages that pass them.
bool StageOpenToUser(int32_t status, int32_t activity_type, const std::string& city_ids,
                     const std::string& res_group_list, const std::string& grade_key,
                     const std::string& user_city) {
  // Only the groups' grade lists matter here, and a list page asks this of every stage: the
  // text is read without building its document.
  return StageTermsAllowUser(status, activity_type, city_ids, grade_key, user_city) &&
         GroupListMeantForGrade(res_group_list, grade_key);
}

bool StageTermsAllowUser(int32_t status, int32_t activity_type, std::string_view city_ids,
                         const std::string& grade_key, const std::string& user_city) {
  // Only activities of type 0 with status 1 can be open, and a user without a grade is never
  // admitted.
  if (activity_type != 0 || status != 1 || grade_key.empty()) return false;
  // An empty list or exactly "all" admits any city; otherwise the user's city must be an item, as
  // "20" is in "10,20". In "all,10" the word is just another item. A user without a city passes
  // only the first two cases.
  return city_ids.empty() || city_ids == "all" || CommaListHolds(city_ids, user_city);
}

std::string ResourceFileId(const std::string& res_path) {
  std::string name = GetFileName(res_path);
  if (name.size() > 4 &&
      (name.find(".zip") != std::string::npos || name.find(".ZIP") != std::string::npos))
    name.resize(name.size() - 4);
  // Checked after the ending is cut, because the shortened name is what later becomes a folder
  // name.
  return IsPlainFileName(name) ? name : "";
}

std::string ContestResourceFolder(const std::string& app_dir, const std::string& file_id) {
  // An empty result means there is no such folder, and callers have to test for it before joining
  // further names.
  if (!IsPlainFileName(file_id)) return "";
  return JoinPath(JoinPath(JoinPath(app_dir, kUnitZipFolder), kActivityResFolder), file_id);
}

bool ContestResourceReady(const std::string& app_dir, int32_t res_id, const std::string& file_id,
                          int32_t training_type) {
  // Negative ids count as ready without a look at the disk.
  if (res_id < 0) return true;
  const std::string folder = ContestResourceFolder(app_dir, file_id);
  if (folder.empty() || !PathExists(JoinPath(folder, "__zav__"))) return false;
  // Training type 1 needs allSen.dat besides the "__zav__" entry; for other types that entry is
  // enough.
  return training_type != 1 || PathExists(JoinPath(folder, "allSen.dat"));
}

GroupResults FindGroupResults(sql::Database* user_db, int32_t stage_id, int32_t group_id) {
  GroupResults results;
  if (!OpenOrNull(user_db)) return results;
  sql::TableHandle table(user_db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
  // A database that lacks the table gives empty results, like one that cannot be opened.
  if (!table.exists()) return results;
  // Contest results are kept under the negated stage id: stage 12 and group 5 give "objId == -12
  // AND type == 5". Widening before negating keeps the lowest int32 value from overflowing.
  table.open("objId == " + std::to_string(-static_cast<int64_t>(stage_id)) +
                 " AND type == " + std::to_string(group_id),
             "_ID");
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    sql::FieldValue* fraction = row->getValue("fraction");
    results.scores.emplace(RecordInt32(row, "actionType"), fraction ? fraction->asDouble() : 0);
    // One ready row is enough to mark the whole group as submitted.
    results.submitted |= RecordFlag(row, "isReady");
  }
  return results;
}

// Returns the address to link to, or an empty text if it is refused. Web addresses come back
// unchanged, pages of the program without their folder prefix.
std::string LinkableActionAddress(const std::string& url) {
  if (url.size() > 4096 || url.find('\0') != std::string::npos) return "";
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == '\\') return "";
  // A web address names its server after the scheme.
  if (StartsWithNoCase(url, "http://")) return url.size() > 7 ? url : "";
  // The scheme alone is 8 characters long, so something must follow it.
  if (StartsWithNoCase(url, "https://")) return url.size() > 8 ? url : "";
  // A page of the program: one template or page name of its folder, with a query. Read by
  // hand: a regular expression would recurse once per character of a service's text.
  static const char kServedPages[] = "vidavo://webapps/rorivivozu/";
  std::string page = url;
  if (StartsWithNoCase(page, kServedPages)) page = page.substr(sizeof kServedPages - 1);
  const size_t query = page.find('?');
  // Without a query, find gives npos and substr takes the whole page.
  const std::string name = page.substr(0, query);
  if (page.find('#') != std::string::npos) return "";
  size_t stem = 0;
  while (stem < name.size() &&
         (std::isalnum(static_cast<unsigned char>(name[stem])) || name[stem] == '_'))
    ++stem;
  // All that follows the leading letters, digits and underscores must be exactly one of the two
  // endings: "a.b.tpl" leaves ".b.tpl" and is refused, and "../x.tpl" has no stem at all. The
  // endings are matched in lower case only.
  const std::string ending = name.substr(stem);
  if (stem == 0 || (ending != ".tpl" && ending != ".html")) return "";
  return page;
}

}  // namespace page_kit
}  // namespace zavenko
