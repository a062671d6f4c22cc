// The stage lists (stage_list.h). The joined stages and the stage information that the join
// rule needs are each read in one statement for the whole list rather than once per stage.
// What a list reads from the user's database is kept with the state of the file it was read
// from (snapshot_slot.h) and read again only once the file has changed; what depends on the
// clock, the zone, the user or the picture folder is worked out at every render: the current
// list's cards (stage_cards.h), or the past list's template rows.
#include "zavenko/pages/contest/stage_list.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/contest/group_grade_answers.h"
#include "zavenko/pages/contest/stage_cards.h"
#include "zavenko/pages/list_read.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/snapshot_slot.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace contest {

using page_kit::ContestTables;

namespace {

int32_t LocalYear(int64_t now) {
  std::tm local{};
  if (ToLocalTime(local, now) != 0) return 1970;
  return local.tm_year + 1900;
}

struct ListContext {
  ZavRunner* runner;
  ContestTables tables;
  std::string app_dir, server_url, grade_key, city;
  // The joined stages, read once for the whole list.
  std::shared_ptr<const std::set<std::pair<int32_t, int32_t>>> joined;
  // The stages' cached pictures, their folder listed once for the whole list.
  page_kit::CachedPictureFolder* pictures = nullptr;
};

// The columns a list row shows, read alone: a list holds hundreds of stages. The last one,
// whether the stage is of the user's city, is added where the city is known.
const char kListedSelect[] =
    "select activityId, stageId, status, statusDesc, name, organizer, startTime, endTime, isHot, "
    "img, cityId, activityType, ";
enum ListedColumn {
  kActivityId,
  kStageId,
  kStatus,
  kStatusDesc,
  kName,
  kOrganizer,
  kStartTime,
  kEndTime,
  kIsHot,
  kImg,
  kCityId,
  kActivityType,
  kInUserCity,
};
constexpr size_t kHistoryCellsPerRow = 11;

// A number's or a flag's cell, its digits written in place (as the cell's own setters write
// them, without a text made first).
void SetNumber(tmpl::Value& cell, int32_t number) {
  char digits[16];
  cell.text.assign(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}
void SetFlag(tmpl::Value& cell, bool on) { cell.text.assign(1, on ? '1' : '0'); }

// The list's dates, one column's: the stages of a contest share theirs, and a local-time
// conversion is dearer than a look-up, which is dearer than comparing with the row before.
// Kept for one render only.
class DateTexts {
 public:
  const std::string& Of(std::string_view millis) {
    if (last_ && millis == last_->first) return last_->second;
    std::string key(millis);
    auto found = made_.find(key);
    if (found == made_.end()) found = made_.emplace(key, FormatMillisDate(key)).first;
    last_ = &*found;
    return found->second;
  }

 private:
  std::unordered_map<std::string, std::string> made_;
  const std::pair<const std::string, std::string>* last_ = nullptr;
};

// One listed stage as its row was read, its texts repaired UTF-8.
struct StoredStage {
  int32_t activity = 0, stage = 0, status = 0, activity_type = 0;
  bool in_city = false, hot = false;
  std::string status_desc, name, organizer, start_time, end_time, img, city;
};

// A list's rows as one statement read them.
struct StoredStages {
  std::string select;  // which statement
  std::vector<StoredStage> rows;
};

// The first stage information row of each stage: its group list, as stored.
struct StoredGroupLists {
  std::string table;
  std::vector<std::pair<int32_t, std::string>> first_of_stage;  // by stage
};

using JoinedStages = std::set<std::pair<int32_t, int32_t>>;

// The last rows read of each list and its join rule's stage information, and the joined
// stages; a list of more rows than this is read at every render instead of kept.
constexpr size_t kMostRowsKept = 20000;
page_kit::SnapshotSlot<StoredStages> g_current_stages, g_past_stages;
page_kit::SnapshotSlot<StoredGroupLists> g_group_lists;
page_kit::SnapshotSlot<JoinedStages> g_joined;

// A text column as repaired UTF-8.
void ReadText(const sql::Row& row, int column, std::string& scratch, std::string* out) {
  AssignUtf8Repaired(*out, row.asStringView(column, scratch));
}

// The rows of `select`, all of them, as `read` finds them kept or reads them.
std::shared_ptr<const StoredStages> ListedStages(page_kit::ListRead& read,
                                                 page_kit::SnapshotSlot<StoredStages>& slot,
                                                 const std::string& select) {
  std::shared_ptr<const StoredStages> kept = slot.Find(read.snapshot());
  if (kept && kept->select == select) return kept;
  auto stages = std::make_shared<StoredStages>();
  stages->select = select;
  std::string scratch;
  sql::RecordSet table(read.db()->getHandle());
  table.queryRows(select, [&](const sql::Row& row) {
    stages->rows.emplace_back();
    StoredStage& s = stages->rows.back();
    s.activity = static_cast<int32_t>(row.asInteger(kActivityId));
    s.stage = static_cast<int32_t>(row.asInteger(kStageId));
    s.status = static_cast<int32_t>(row.asInteger(kStatus));
    s.activity_type = static_cast<int32_t>(row.asInteger(kActivityType));
    s.in_city = row.asBool(kInUserCity);
    s.hot = row.asBool(kIsHot);
    ReadText(row, kStatusDesc, scratch, &s.status_desc);
    ReadText(row, kName, scratch, &s.name);
    ReadText(row, kOrganizer, scratch, &s.organizer);
    // A date reads only the text's leading number, which no repair of the text could change.
    s.start_time.assign(row.asStringView(kStartTime, scratch));
    s.end_time.assign(row.asStringView(kEndTime, scratch));
    ReadText(row, kImg, scratch, &s.img);
    ReadText(row, kCityId, scratch, &s.city);
    return true;
  });
  if (stages->rows.size() <= kMostRowsKept) slot.Keep(read.snapshot(), stages);
  return stages;
}

// One listed stage as a render shows it.
struct ListedStage {
  const StoredStage* row = nullptr;
  bool joined = false;
  const std::string* from = nullptr;  // the dates
  const std::string* to = nullptr;
  page_kit::CachedPicture picture;
};

// The rows of the user's city and the others, in the order `order`, each handed to
// `visit(stage)`: one statement, whose rows the visitor sorts into the city's list or the
// others'. `first_stage` becomes the stage that the list shows first.
template <class Visit>
void VisitListedStages(page_kit::ListRead& read, ListContext& c, const std::string& where,
                       const std::string& order, int32_t* first_stage, Visit&& visit) {
  const bool current = c.tables == ContestTables::kCurrent;
  const std::string select = kListedSelect + ("cityId IS " + page_kit::SqlTextLiteral(c.city)) +
                             " from " + page_kit::ActivityTable(c.tables) + " where " + where +
                             " order by " + order;
  std::shared_ptr<const StoredStages> stages =
      ListedStages(read, current ? g_current_stages : g_past_stages, select);
  ListedStage s;
  DateTexts starts, ends;
  int32_t first_city_stage = -1, first_other_stage = -1;
  for (const StoredStage& row : stages->rows) {
    s.row = &row;
    s.joined = c.joined->count({row.activity, row.stage}) > 0;
    int32_t& first = row.in_city ? first_city_stage : first_other_stage;
    if (first < 0) first = row.stage;
    s.from = &starts.Of(row.start_time);
    s.to = &ends.Of(row.end_time);
    c.pictures->FindInto(row.img, c.server_url, &s.picture);
    visit(s);
  }
  *first_stage = first_city_stage >= 0 ? first_city_stage : first_other_stage;
}

// A listed stage whose terms let the user join: its group list decides.
struct PendingJoin {
  int32_t stage;
  size_t card;
};

// The first stage information row of each stage, as `read` finds them kept or reads them.
std::shared_ptr<const StoredGroupLists> GroupLists(page_kit::ListRead& read,
                                                   const std::string& table_name) {
  std::shared_ptr<const StoredGroupLists> kept = g_group_lists.Find(read.snapshot());
  if (kept && kept->table == table_name) return kept;
  auto lists = std::make_shared<StoredGroupLists>();
  lists->table = table_name;
  std::set<int32_t> seen;
  std::string scratch;
  sql::RecordSet table(read.db()->getHandle());
  table.queryRows("select stageId, resGroupList from " + table_name + " order by _ID",
                  [&](const sql::Row& row) {
                    const int32_t stage = static_cast<int32_t>(row.asInteger(0));
                    // The text as stored: only the groups' grade keys are read from it,
                    // which a repair of the text could not change.
                    if (seen.insert(stage).second)
                      lists->first_of_stage.emplace_back(stage,
                                                         std::string(row.asStringView(1, scratch)));
                    return true;
                  });
  std::sort(lists->first_of_stage.begin(), lists->first_of_stage.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  if (lists->first_of_stage.size() <= kMostRowsKept) g_group_lists.Keep(read.snapshot(), lists);
  return lists;
}

// The stage information's first row of each pending stage decides whether the user may join
// it; a stage without one stays closed.
void DecidePendingJoins(page_kit::ListRead& read, const ListContext& c,
                        const std::vector<PendingJoin>& pending, StageCards* cards) {
  if (pending.empty()) return;
  std::shared_ptr<const StoredGroupLists> lists =
      GroupLists(read, page_kit::StageInfoTable(c.tables));
  const auto& first = lists->first_of_stage;
  for (const PendingJoin& p : pending) {
    auto found = std::lower_bound(first.begin(), first.end(), p.stage,
                                  [](const auto& f, int32_t s) { return f.first < s; });
    if (found == first.end() || found->first != p.stage) continue;
    if (KeptGroupListMeantForGrade(found->second, c.grade_key)) cards->OfferJoin(p.card);
  }
}

// The current list: each stage's card, written as it is read; whether the user may join a
// stage is decided after, for the stages that its terms leave open.
void AppendCards(page_kit::ListRead& read, ListContext& c, const std::string& where,
                 const std::string& order, StageCards* cards, int32_t* first_stage) {
  std::vector<PendingJoin> pending;
  VisitListedStages(read, c, where, order, first_stage, [&](ListedStage& s) {
    const StoredStage& row = *s.row;
    StageCards::Stage card;
    card.activity = row.activity;
    card.stage = row.stage;
    card.status = row.status;
    card.hot = row.hot;
    card.joined = s.joined;
    card.name = row.name;
    card.organizer = row.organizer;
    card.status_desc = row.status_desc;
    card.from = *s.from;
    card.to = *s.to;
    card.picture = &s.picture;
    const size_t at = cards->Add(card, row.in_city);
    // Only a stage not joined yet may be joined, and only the terms' survivors need their
    // group list read.
    if (s.joined) return;
    if (page_kit::StageTermsAllowUser(row.status, row.activity_type, row.city, c.grade_key,
                                      c.city))
      pending.push_back(PendingJoin{row.stage, at});
  });
  DecidePendingJoins(read, c, pending, cards);
}

// The past stages: each stage's template row.
void AppendRows(page_kit::ListRead& read, ListContext& c, const std::string& where,
                const std::string& order, tmpl::Loop* loop, int32_t* first_stage) {
  tmpl::Loop others;
  VisitListedStages(read, c, where, order, first_stage, [&](ListedStage& s) {
    const StoredStage& row = *s.row;
    tmpl::Loop& rows = row.in_city ? *loop : others;
    rows.emplace_back();
    tmpl::VarSet& cells = rows.back();
    cells.reserve(kHistoryCellsPerRow);
    SetNumber(cells.append("ACTIVITY_ID"), row.activity);
    SetNumber(cells.append("STAGE_ID"), row.stage);
    cells.append("STAGE_STATUSDESC").text = row.status_desc;
    cells.append("STAGE_NAME").text = row.name;
    cells.append("STAGE_ORGANIZER").text = row.organizer;
    std::string& timeline = cells.append("STAGE_TIMELINE").text;
    timeline.reserve(s.from->size() + 1 + s.to->size());
    timeline.append(*s.from).append(1, '-').append(*s.to);
    SetFlag(cells.append("STAGE_IS_HOT"), row.hot);
    SetFlag(cells.append("STAGE_HAS_PIC"), s.picture.has_pic);
    cells.append("STAGE_IMG_LOCAL") = std::move(s.picture.local);
    cells.append("STAGE_IMG_WEB") = std::move(s.picture.web);
    SetFlag(cells.append("STAGE_IS_JOINED"), s.joined);
  });
  loop->splice(loop->end(), others);
}

// The joined stages, as `read` finds them kept or reads them.
std::shared_ptr<const JoinedStages> Joined(page_kit::ListRead& read, ZavRunner* runner) {
  if (std::shared_ptr<const JoinedStages> kept = g_joined.Find(read.snapshot())) return kept;
  auto joined = std::make_shared<const JoinedStages>(runner->GetJoinedStages());
  g_joined.Keep(read.snapshot(), joined);
  return joined;
}

}  // namespace

bool YearStart(int64_t year, int64_t* seconds) {
  if (year < 1 || year > 9999) return false;
  std::tm start{};
  start.tm_year = static_cast<int>(year - 1900);
  start.tm_mon = 0;
  start.tm_mday = 1;
  start.tm_isdst = 0;
  const time_t t = mktime(&start);
  if (t == static_cast<time_t>(-1)) return false;
  *seconds = static_cast<int64_t>(t);
  return true;
}

std::string RenderStageList(const std::string& template_path, const std::string& query,
                            ZavRunner* runner, ContestTables tables, int64_t now) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  const bool current = tables == ContestTables::kCurrent;
  const int32_t belong_type = page_kit::ReadDecimal(params["belongType"]);
  const std::string year_text = current ? std::string() : params["filterYear"];
  const int32_t year = year_text.empty() ? LocalYear(now) : page_kit::ReadDecimal(year_text);
  tmpl::Template page(template_path);
  int32_t first_stage = -1;
  auto finish = [&] {
    page["BELONG_TYPE"] = belong_type;
    page["CUR_STAGE_ID"] = first_stage;
    if (!current) page["FILTER_YEAR"] = year;
  };
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (!db) {
    finish();
    return page.process();
  }
  return page_kit::RenderOrEmptyPage(page, [&] {
    // The list's statements read in one transaction: the file's locks are taken and looked at
    // once instead of for each statement, and the file's state found once. Within a
    // transaction of the thread's own the list reads in that one and keeps nothing.
    page_kit::ListRead read(db);
    ListContext c{runner,
                  tables,
                  runner->GetAppDir(),
                  runner->GetServerUrl(),
                  page_kit::GradeKeyOf(runner->GetCurUserGradeName()),
                  runner->GetCurUserCityId(),
                  Joined(read, runner)};
    page_kit::CachedPictureFolder pictures(c.app_dir, page_kit::PictureFamily::kStage);
    c.pictures = &pictures;
    std::string common = "belongType == " + std::to_string(belong_type);
    std::string order = "_ID";
    bool any_year = true;
    if (!current) {
      // Compared as numbers: a count of milliseconds of any length falls in its own year.
      int64_t from = 0, to = 0;
      any_year = YearStart(year, &from) && YearStart(int64_t{year} + 1, &to);
      common += " AND CAST(endTime AS INTEGER) >= " + std::to_string(from * 1000) +
                " AND CAST(endTime AS INTEGER) < " + std::to_string(to * 1000);
      order = "CAST(endTime AS INTEGER) DESC, _ID";
    }
    // The user's city first, then the others, each in the list's own order.
    if (current) {
      StageCards cards;
      AppendCards(read, c, common, order, &cards, &first_stage);
      if (!cards.empty()) page["STAGE_CARDS"] = cards.Take();
    } else {
      tmpl::Loop rows;
      if (any_year) AppendRows(read, c, common, order, &rows, &first_stage);
      page["STAGE_INFO"] = std::move(rows);
    }
    finish();
  });
}

}  // namespace contest
}  // namespace zavenko
