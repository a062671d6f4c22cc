// The stage lists (stage_list.h). The joined stages and the stage information that the join
// rule needs are each read in one statement for the whole list rather than once per stage,
// and a row's texts are read from the statement's own bytes: into the current list's card
// (stage_cards.h), or into the past list's template row.
#include "zavenko/pages/contest/stage_list.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/contest/group_grade_answers.h"
#include "zavenko/pages/contest/stage_cards.h"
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
  std::set<std::pair<int32_t, int32_t>> joined;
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

// A text of the row: the statement's own bytes when they are well-formed UTF-8, else the
// repaired text made in `repaired` (or a number's digits made in `scratch`).
class RowText {
 public:
  // `shared`: a text that many rows share (an organizer, a state), which is compared with the
  // row before rather than checked again.
  explicit RowText(bool shared = false) : shared_(shared) {}

  void Read(const sql::Row& row, int column) {
    const std::string_view stored = row.asStringView(column, scratch_);
    if (shared_ && read_ && stored == before_) {
      text = well_formed_ ? stored : std::string_view(repaired_);
      return;
    }
    text = Utf8Repaired(stored, repaired_);
    if (!shared_) return;
    before_.assign(stored.data(), stored.size());
    well_formed_ = text.data() == stored.data();
    read_ = true;
  }

  std::string_view text;

 private:
  const bool shared_;
  bool read_ = false, well_formed_ = false;
  std::string scratch_, repaired_, before_;
};

// One listed stage as its row was read. The texts are read where the statement holds them,
// so that a text the page only looks at is never copied into a text of its own; all of it
// is valid only while the row is visited.
struct ListedStage {
  int32_t activity = 0, stage = 0, status = 0;
  bool joined = false, in_city = false, hot = false;
  RowText status_desc{true}, name, organizer{true}, img, city{true};
  std::string img_text;  // what the picture look-up takes
  // (`city` is read only where the join rule needs it.)
  const std::string* from = nullptr;  // the dates
  const std::string* to = nullptr;
  page_kit::CachedPicture picture;
};

// The rows of the user's city and the others, in the order `order`, each handed to
// `visit(stage, row)` as it is read: one statement, whose rows the visitor sorts into the
// city's list or the others'. `first_stage` becomes the stage that the list shows first.
template <class Visit>
void ReadListedStages(sql::Database* db, ListContext& c, const std::string& where,
                      const std::string& order, int32_t* first_stage, Visit&& visit) {
  ListedStage s;
  std::string scratch;
  DateTexts starts, ends;
  int32_t first_city_stage = -1, first_other_stage = -1;
  sql::RecordSet table(db->getHandle());
  const std::string select = kListedSelect + ("cityId IS " + page_kit::SqlTextLiteral(c.city)) +
                             " from " + page_kit::ActivityTable(c.tables) + " where " + where +
                             " order by " + order;
  table.queryRows(select, [&](const sql::Row& row) {
    s.activity = static_cast<int32_t>(row.asInteger(kActivityId));
    s.stage = static_cast<int32_t>(row.asInteger(kStageId));
    s.status = static_cast<int32_t>(row.asInteger(kStatus));
    s.joined = c.joined.count({s.activity, s.stage}) > 0;
    s.in_city = row.asBool(kInUserCity);
    int32_t& first = s.in_city ? first_city_stage : first_other_stage;
    if (first < 0) first = s.stage;
    s.status_desc.Read(row, kStatusDesc);
    s.name.Read(row, kName);
    s.organizer.Read(row, kOrganizer);
    // A date reads only the text's leading number, which no repair of the text could change.
    s.from = &starts.Of(row.asStringView(kStartTime, scratch));
    s.to = &ends.Of(row.asStringView(kEndTime, scratch));
    s.hot = row.asBool(kIsHot);
    s.img.Read(row, kImg);
    s.img_text.assign(s.img.text.data(), s.img.text.size());
    c.pictures->FindInto(s.img_text, c.server_url, &s.picture);
    visit(s, row);
    return true;
  });
  *first_stage = first_city_stage >= 0 ? first_city_stage : first_other_stage;
}

// A listed stage whose terms let the user join: its group list decides.
struct PendingJoin {
  int32_t stage;
  size_t card;
};

// The stage information's first row of each pending stage decides whether the user may join
// it; a stage without one stays closed.
void DecidePendingJoins(sql::Database* db, const ListContext& c,
                        std::vector<PendingJoin>& pending, StageCards* cards) {
  if (pending.empty()) return;
  std::stable_sort(pending.begin(), pending.end(),
                   [](const PendingJoin& a, const PendingJoin& b) { return a.stage < b.stage; });
  std::vector<bool> decided(pending.size(), false);
  std::string scratch;
  sql::RecordSet table(db->getHandle());
  table.queryRows(
      std::string("select stageId, resGroupList from ") + page_kit::StageInfoTable(c.tables) +
          " order by _ID",
      [&](const sql::Row& row) {
        const int32_t stage = static_cast<int32_t>(row.asInteger(0));
        auto first = std::lower_bound(pending.begin(), pending.end(), stage,
                                      [](const PendingJoin& p, int32_t s) { return p.stage < s; });
        const size_t at = static_cast<size_t>(first - pending.begin());
        if (first == pending.end() || first->stage != stage || decided[at]) return true;
        // The text as stored: only the groups' grade keys are read from it, which a repair of
        // the text could not change.
        const bool open = KeptGroupListMeantForGrade(row.asStringView(1, scratch), c.grade_key);
        for (size_t i = at; i < pending.size() && pending[i].stage == stage; ++i) {
          decided[i] = true;
          if (open) cards->OfferJoin(pending[i].card);
        }
        return true;
      });
}

// The current list: each stage's card, written as it is read; whether the user may join a
// stage is decided after, for the stages that its terms leave open.
void AppendCards(sql::Database* db, ListContext& c, const std::string& where,
                 const std::string& order, StageCards* cards, int32_t* first_stage) {
  std::vector<PendingJoin> pending;
  ReadListedStages(db, c, where, order, first_stage, [&](ListedStage& s, const sql::Row& row) {
    StageCards::Stage card;
    card.activity = s.activity;
    card.stage = s.stage;
    card.status = s.status;
    card.hot = s.hot;
    card.joined = s.joined;
    card.name = s.name.text;
    card.organizer = s.organizer.text;
    card.status_desc = s.status_desc.text;
    card.from = *s.from;
    card.to = *s.to;
    card.picture = &s.picture;
    const size_t at = cards->Add(card, s.in_city);
    // Only a stage not joined yet may be joined, and only the terms' survivors need their
    // group list read.
    if (s.joined) return;
    s.city.Read(row, kCityId);
    const int32_t kind = static_cast<int32_t>(row.asInteger(kActivityType));
    if (page_kit::StageTermsAllowUser(s.status, kind, s.city.text, c.grade_key, c.city))
      pending.push_back(PendingJoin{s.stage, at});
  });
  DecidePendingJoins(db, c, pending, cards);
}

// The past stages: each stage's template row.
void AppendRows(sql::Database* db, ListContext& c, const std::string& where,
                const std::string& order, tmpl::Loop* loop, int32_t* first_stage) {
  tmpl::Loop others;
  ReadListedStages(db, c, where, order, first_stage, [&](ListedStage& s, const sql::Row&) {
    tmpl::Loop& rows = s.in_city ? *loop : others;
    rows.emplace_back();
    tmpl::VarSet& cells = rows.back();
    cells.reserve(kHistoryCellsPerRow);
    SetNumber(cells.append("ACTIVITY_ID"), s.activity);
    SetNumber(cells.append("STAGE_ID"), s.stage);
    cells.append("STAGE_STATUSDESC").text = s.status_desc.text;
    cells.append("STAGE_NAME").text = s.name.text;
    cells.append("STAGE_ORGANIZER").text = s.organizer.text;
    std::string& timeline = cells.append("STAGE_TIMELINE").text;
    timeline.reserve(s.from->size() + 1 + s.to->size());
    timeline.append(*s.from).append(1, '-').append(*s.to);
    SetFlag(cells.append("STAGE_IS_HOT"), s.hot);
    SetFlag(cells.append("STAGE_HAS_PIC"), s.picture.has_pic);
    cells.append("STAGE_IMG_LOCAL") = std::move(s.picture.local);
    cells.append("STAGE_IMG_WEB") = std::move(s.picture.web);
    SetFlag(cells.append("STAGE_IS_JOINED"), s.joined);
  });
  loop->splice(loop->end(), others);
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
    // once instead of for each statement. Within a transaction of the thread's own the list
    // reads in that one.
    std::optional<sql::Transaction> reading;
    try {
      reading.emplace(*db);
    } catch (const sql::Exception&) {
    }
    ListContext c{runner,
                  tables,
                  runner->GetAppDir(),
                  runner->GetServerUrl(),
                  page_kit::GradeKeyOf(runner->GetCurUserGradeName()),
                  runner->GetCurUserCityId(),
                  runner->GetJoinedStages()};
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
      AppendCards(db, c, common, order, &cards, &first_stage);
      if (!cards.empty()) page["STAGE_CARDS"] = cards.Take();
    } else {
      tmpl::Loop rows;
      if (any_year) AppendRows(db, c, common, order, &rows, &first_stage);
      page["STAGE_INFO"] = std::move(rows);
    }
    finish();
  });
}

}  // namespace contest
}  // namespace zavenko
