// The practice results page (right_result_controller.h). The page may list thousands of
// results, so it reads in two statements only: one for the seven days' counts and sums, one
// for the listed columns of the newest results; a unit's label is looked up once per render.
// A database error ends what it was reading and the page shows the rest.
#include "zavenko/pages/records/right_result_controller.h"

#include <map>
#include <tuple>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/pages/records/result_label.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(RightResultController);

// Scored self-practice: what the days count and the list shows.
const char kScoredPractice[] = "objId == 0 AND fraction > 0";

const sql::FieldDef kDayColumns[] = {
    sql::FieldDef("day", sql::FieldType::Text),
    sql::FieldDef("results", sql::FieldType::Int),
    sql::FieldDef("scores", sql::FieldType::Float),
    sql::FieldDef(sql::FieldRole::End),
};

// The newest, at most as many as the page can sensibly hold. The record set stops after
// them, so the statement needs no LIMIT, which would make SQLite sort through a b-tree.
const char kListed[] =
    "select unitId, type, actionType, fraction, taskTime, state from zav_resultlist where "
    "objId == 0 AND fraction > 0 order by taskTime DESC";
constexpr int kMostListed = 2000;
// The listed columns by position.
enum ListedColumn { kUnitId, kType, kActionType, kFraction, kTaskTime, kState };

// As page_kit::RecordText; a text of ASCII only is the same after the repair of UTF-8, so
// it skips it.
std::string ListedText(std::string text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return Utf8ToAnsi(text);
  }
  return text;
}

// A row's cell; the names come already upper-cased, each once.
tmpl::Value& Cell(tmpl::VarSet& cells, const char* name) { return cells.append(name); }

struct Day {
  std::string key;  // eight digits
  int month = 0, day = 0;
  int32_t count = 0;
  double sum = 0;
};

double RecordDouble(sql::Record* row, const char* column) {
  sql::FieldValue* value = row->getValue(column);
  return value ? value->asDouble() : 0.0;
}

int32_t RecordInt32(sql::Record* row, const char* column) {
  return static_cast<int32_t>(page_kit::RecordInt(row, column));
}

// The counts and score sums of the days, whose keys are digits only.
void ReadDays(sql::Database* db, Day (&days)[8]) {
  std::string keys;
  for (int n = 7; n >= 1; --n) keys += std::string(keys.empty() ? "'" : ", '") + days[n].key + "'";
  sql::RecordSet sums(db->getHandle(), kDayColumns);
  sums.query(std::string("select substr(taskTime, 1, 8), count(*), total(fraction) from "
                         "zav_resultlist where ") +
             kScoredPractice + " AND substr(taskTime, 1, 8) IN (" + keys + ") group by 1");
  for (int i = 0; i < sums.count(); ++i) {
    sql::Record* row = sums.getRecord(i);
    const std::string key = page_kit::RecordText(row, "day");
    for (int n = 7; n >= 1; --n) {
      if (days[n].key != key) continue;
      days[n].count = RecordInt32(row, "results");
      days[n].sum = RecordDouble(row, "scores");
    }
  }
}

}  // namespace

std::string RightResultController::render(const std::string&) {
  return RenderAt(templatePath, ZavRunner::Get(), time(nullptr));
}

std::string RightResultController::RenderAt(const std::string& template_path, ZavRunner* runner,
                                            time_t now) {
  tmpl::Template page(template_path);
  std::tm local{};
  ToLocalTime(local, now);
  page["YEAR"] = local.tm_year + 1900;
  page["MONTH"] = local.tm_mon + 1;
  page["DAY"] = local.tm_mday;

  // Day 7 is today, day 1 six days back, each a day's seconds before the next.
  Day days[8];
  int64_t t = now;
  for (int n = 7; n >= 1; --n) {
    std::tm day{};
    ToLocalTime(day, t);
    days[n].key = FormatDate8(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    days[n].month = day.tm_mon + 1;
    days[n].day = day.tm_mday;
    t -= 86400;
  }
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  bool has_table = false;
  if (db) {
    page_kit::ReadPartially([&] {
      has_table =
          sql::TableHandle(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def).exists();
      if (has_table) ReadDays(db, days);
    });
  }
  int32_t total = 0;
  for (int n = 7; n >= 1; --n) {
    const Day& d = days[n];
    total += d.count;
    const std::string number = std::to_string(n);
    page["DAY" + number + "_NUM"] = d.count;
    page["DAY" + number + "_SCORE"] = FormatString("%.1f", d.count > 0 ? d.sum / d.count : 0.0);
    page["DAY" + number + "_DATE"] = FormatString("%d月%d日", d.month, d.day);
  }
  page["HAS_TRAIN_RECORD"] = total > 0;

  if (has_table) {
    tmpl::Loop rows;
    page_kit::ReadPartially([&] {
      // Taken as they are read, then labelled: a page of thousands of rows keeps no record
      // per row.
      struct Listed {
        int32_t unitId, type, actionType, state;
        std::string taskTime;
        double fraction;
      };
      std::vector<Listed> listed;
      sql::RecordSet results(db->getHandle());
      results.queryRows(kListed, [&listed](const sql::Row& row) {
        auto int32_at = [&row](ListedColumn column) {
          return static_cast<int32_t>(row.asInteger(column));
        };
        listed.push_back({int32_at(kUnitId), int32_at(kType), int32_at(kActionType),
                          int32_at(kState), ListedText(row.asString(kTaskTime)),
                          row.asDouble(kFraction)});
        return listed.size() < static_cast<size_t>(kMostListed);
      });
      std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, ResultLabel> labels;
      for (size_t i = 0; i < listed.size(); ++i) {
        const Listed& row = listed[i];
        const auto unit = std::make_tuple(row.unitId, row.type, row.actionType, row.state);
        auto label = labels.find(unit);
        if (label == labels.end())
          label = labels
                      .emplace(unit, LabelOfResult(runner, std::get<0>(unit), std::get<1>(unit),
                                                   std::get<2>(unit), std::get<3>(unit)))
                      .first;
        // Built in place, each cell under its name as the template knows it and in the row's
        // own order, so that a page of thousands of rows copies and searches nothing more.
        tmpl::VarSet& cells = rows.emplace_back();
        cells.reserve(5);
        Cell(cells, "RESULT_CONTENT") = label->second.content;
        Cell(cells, "RESULT_DATE") = FormatTimestampMinutes(row.taskTime);
        Cell(cells, "RESULT_NO") = static_cast<int>(i + 1);
        Cell(cells, "RESULT_SCORE") = row.fraction;
        Cell(cells, "RESULT_UNIT") = label->second.label;
      }
    });
    // What was read before an error is still shown.
    page["RESULT_INFO"] = std::move(rows);
  }
  page.process();
  return page.takeOutput();
}

}  // namespace zavenko
