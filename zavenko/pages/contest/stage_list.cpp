// The stage lists (stage_list.h). The joined stages and the stage information that the join
// rule needs are each read in one statement for the whole list rather than once per stage.
#include "zavenko/pages/contest/stage_list.h"

#include <ctime>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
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
  std::set<std::string> joined;
  // Current list: resGroupList by stage, read with the first stage.
  bool groups_read = false;
  std::map<int32_t, std::string> group_texts;
  // The stages' cached pictures, their folder listed once for the whole list.
  page_kit::CachedPictureFolder* pictures = nullptr;
};

// The columns a list row shows, read alone: a list holds hundreds of stages.
const char kListedSelect[] =
    "select activityId, stageId, status, statusDesc, name, organizer, startTime, endTime, isHot, "
    "img, cityId, activityType from ";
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
};

// One listed row as read, texts repaired as UTF-8.
struct ListedStage {
  int32_t activity = 0, stage = 0, status = 0, activityType = 0;
  bool hot = false;
  std::string statusDesc, name, organizer, startTime, endTime, img, cityId;
};

void AppendRows(sql::Database* db, ListContext& c, const std::string& where,
                const std::string& order, tmpl::Loop* loop, int32_t* first_stage) {
  // Every row is read before any is listed, so the list's other reads run after this one.
  std::vector<ListedStage> listed;
  sql::RecordSet table(db->getHandle());
  table.queryRows(kListedSelect + std::string(page_kit::ActivityTable(c.tables)) + " where " +
                      where + " order by " + order,
                  [&listed](const sql::Row& row) {
                    auto text = [&row](int column) { return Utf8ToAnsi(row.asString(column)); };
                    ListedStage s;
                    s.activity = static_cast<int32_t>(row.asInteger(kActivityId));
                    s.stage = static_cast<int32_t>(row.asInteger(kStageId));
                    s.status = static_cast<int32_t>(row.asInteger(kStatus));
                    s.activityType = static_cast<int32_t>(row.asInteger(kActivityType));
                    s.hot = row.asBool(kIsHot);
                    s.statusDesc = text(kStatusDesc);
                    s.name = text(kName);
                    s.organizer = text(kOrganizer);
                    s.startTime = text(kStartTime);
                    s.endTime = text(kEndTime);
                    s.img = text(kImg);
                    s.cityId = text(kCityId);
                    listed.push_back(std::move(s));
                    return true;
                  });
  const bool current = c.tables == ContestTables::kCurrent;
  for (ListedStage& s : listed) {
    const int32_t stage = s.stage;
    const bool joined = c.joined.count(ZavRunner::JoinedStageKey(s.activity, stage)) > 0;
    tmpl::VarSet row;
    row["ACTIVITY_ID"] = s.activity;
    row["STAGE_ID"] = stage;
    if (current) row["STAGE_STATUS"] = s.status;
    row["STAGE_STATUSDESC"] = std::move(s.statusDesc);
    row["STAGE_NAME"] = std::move(s.name);
    row["STAGE_ORGANIZER"] = std::move(s.organizer);
    row["STAGE_TIMELINE"] = FormatMillisDate(s.startTime) + "-" + FormatMillisDate(s.endTime);
    row["STAGE_IS_HOT"] = s.hot;
    const page_kit::CachedPicture picture = c.pictures->Find(s.img, c.server_url);
    row["STAGE_HAS_PIC"] = picture.has_pic;
    row["STAGE_IMG_LOCAL"] = picture.local;
    row["STAGE_IMG_WEB"] = picture.web;
    if (current) {
      row["IS_LOADED"] = 1;
      if (!c.groups_read) {
        c.group_texts = page_kit::ReadStageGroupTexts(db, c.tables);
        c.groups_read = true;
      }
      auto texts = c.group_texts.find(stage);
      const bool open = page_kit::StageOpenToUser(
          s.status, s.activityType, s.cityId,
          texts == c.group_texts.end() ? std::string() : texts->second, c.grade_key, c.city);
      row["STAGE_COULD_JOIN"] = page_kit::JoinStateOf(joined, open).mayJoin ? 1 : 0;
    }
    row["STAGE_IS_JOINED"] = joined;
    if (*first_stage < 0) *first_stage = stage;
    loop->push_back(std::move(row));
  }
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
    ListContext c{runner,
                  tables,
                  runner->GetAppDir(),
                  runner->GetServerUrl(),
                  page_kit::GradeKeyOf(runner->GetCurUserGradeName()),
                  runner->GetCurUserCityId(),
                  runner->GetJoinedStageKeys(),
                  false,
                  {}};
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
    tmpl::Loop rows;
    // The user's city first, then the others, each in the list's own order: one statement.
    if (any_year)
      AppendRows(db, c, common, "cityId IS NOT " + page_kit::SqlTextLiteral(c.city) + ", " + order,
                 &rows, &first_stage);
    page["STAGE_INFO"] = std::move(rows);
    finish();
  });
}

}  // namespace contest
}  // namespace zavenko
