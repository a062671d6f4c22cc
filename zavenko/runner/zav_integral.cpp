// The points engine: action table, score bands, award rows and the daily login award.
#include "zavenko/runner/zav_integral.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <memory>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_records_common.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

// Set by the constructor and cleared by the destructor, for Get to read. It does not own the
// engine.
std::atomic<ZavIntegral*> g_integral{nullptr};

// In an award row the name becomes the remark and the category becomes the row's type.
struct Action {
  const char* name;
  int32_t category;
  int32_t points;  // -1: by score
};

// Types 1..16 in order.
constexpr Action kActions[] = {
    {"登陆", 1, 1},
    {"签到", 2, 2},
    {"完成作业", 3, 5},
    {"完成考试", 4, 10},
    {"同步训练_课文练习", 5, -1},
    {"同步训练_单词练习", 5, -1},
    {"练习题库_单元同步", 61, -1},
    {"练习题库_专项练习", 62, -1},
    {"练习题库_听说练习", 6, -1},
    {"练习题库_中考听力", 6, -1},
    {"情景话题", 7, -1},
    {"口语大赛海选", 8, -1},
    {"卡通配音", 9, -1},
    {"卡通配音分享", 9, 1},
    {"", 0, 0},
    {"", 0, 0},
};

// Types count from 1 and the array from 0, so type 1 is entry 0. Types 15 and 16 do give an entry,
// an empty one with 0 points: awarding them succeeds without a row, while type 17 gives null and
// fails.
const Action* ActionOf(int32_t type) {
  if (type < 1 || type > 16) return nullptr;
  return &kActions[type - 1];
}

// The bands compare with a single-precision tolerance, so that 80 reached through float
// arithmetic still counts as 80.
int32_t PointsByScore(double score) {
  const double eps = 1.1920929e-7;
  // The bands are tested from the top and the first match wins, so their order matters: 100 gives
  // 4, 99.5 gives 3, 60 gives 2, 20 gives 1 and 19 gives 0.
  if (std::fabs(score - 100) < eps) return 4;
  if (score > 80 || std::fabs(score - 80) < eps) return 3;
  if (score > 60 || std::fabs(score - 60) < eps) return 2;
  if (score > 20 || std::fabs(score - 20) < eps) return 1;
  return 0;
}

bool AddAwardRow(sql::Database* db, int32_t category, int32_t obj_id, double score, double points,
                 const std::string& stamp, const std::string& name) {
  sql::TableHandle table(db->getHandle(), "zav_integalRecord", sql::zav_integalRecord_def);
  sql::Record record(table.fields());
  // The column named type holds the category, not the action type. Types 5 and 6 both store 5
  // here, and only the remark tells them apart.
  record.setInteger("type", category);
  record.setInteger("objId", obj_id);
  record.setDouble("fraction", score);
  record.setDouble("integral", points);
  record.setString("createTime", stamp);
  record.setString("remark", AnsiToUtf8(name));
  record.setInteger("isUploaded", 0);
  record.setBool("isDel", false);
  return table.addRecord(&record);
}

// A stored time counts as today's only when it is a non-zero number of today.
bool IsTodaysTime(const sql::FieldValue* value) {
  const int64_t t = value ? StringToInt64(value->asString()) : 0;
  return t != 0 && IsToday(t);
}

}  // namespace

// The newest engine replaces an earlier one as Get's answer. The runner is only borrowed and is
// asked for the user database at each award, so it must outlive those calls.
ZavIntegral::ZavIntegral(ZavRunner* runner) : runner_(runner) { g_integral = this; }

// A later engine may have taken the pointer already; only our own is cleared, so Get never
// answers a destroyed engine.
ZavIntegral::~ZavIntegral() {
  // The exchange needs a variable to compare with and overwrites it when the pointers differ,
  // hence this local copy.
  ZavIntegral* self = this;
  g_integral.compare_exchange_strong(self, nullptr);
}

ZavIntegral* ZavIntegral::Get() { return g_integral; }

double ZavIntegral::GetIntegralValue(int32_t type, double score) {
  const Action* action = ActionOf(type);
  if (!action) return 0;
  // A negative entry means by score: type 5 with score 85 earns 3, while type 4 earns 10 whatever
  // the score.
  return action->points < 0 ? PointsByScore(score) : action->points;
}

std::string ZavIntegral::GetActionName(int32_t type) {
  const Action* action = ActionOf(type);
  return action ? action->name : "";
}

int32_t ZavIntegral::GetActionCategory(int32_t type) {
  const Action* action = ActionOf(type);
  return action ? action->category : 0;
}

bool ZavIntegral::AddIntegral(int32_t type, double* points) {
  // Passes score 0, so an action paid by score earns 0 points here and adds no row, yet the result
  // is true.
  return AddIntegration(type, 0, 0, points);
}

bool ZavIntegral::AddIntegration(int32_t type, int32_t obj_id, double score, double* points) {
  // Lets a caller that does not need the points pass null.
  double ignored = 0;
  if (!points) points = &ignored;
  if (!ActionOf(type)) {
    *points = 0;
    return false;
  }
  *points = GetIntegralValue(type, score);
  // Type 5 with score 10 ends here with 0 points. The points are set before the row is added, so
  // after a failed insert they still hold the amount; only the result tells whether it was
  // recorded.
  if (*points < 1) return true;
  const std::string stamp = records::Now14();
  sql::Database* db = runner_->GetUserDb();
  // An award without a score records score 0, as an action without object records object 0.
  return AddAwardRow(db, GetActionCategory(type), obj_id, score, *points, stamp,
                     GetActionName(type));
}

bool ZavIntegral::OnUserLogin() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  // The day-keeping columns hold seconds since the epoch as text, the form IsTodaysTime reads
  // back; the award row takes the other stamp.
  const std::string now_text = std::to_string(now);
  const std::string stamp = records::Now14();
  sql::Database* db = runner_->GetUserDb();
  if (!db->isOpen()) return false;
  try {
    // Rolls back on any failure below, so the connection never keeps a half-done login.
    sql::Transaction transaction(*db);
    sql::TableHandle info(db->getHandle(), "zav_integralInfo", sql::zav_integralInfo_def);
    info.open();
    bool first_today = false;
    // No row yet means this user's first login: the day-keeping starts with zero counts and the
    // award is due.
    if (info.recordCount() == 0) {
      sql::Record row(info.fields());
      row.setString("loginGainTime", now_text);
      row.setString("signInGainTime", "");
      row.setString("highScoreGainTime", "");
      row.setInteger("seriesHighScoreCount", 0);
      row.setString("seriesHighScoreTime", now_text);
      row.setInteger("seriesNonZeroCount", 0);
      row.setString("seriesNonZeroTime", now_text);
      row.setInteger("todayIntegralGained", 0);
      row.setBool("isDel", false);
      if (!info.addRecord(&row)) return false;
      first_today = true;
    } else {
      sql::Record* row = info.getTopRecord();
      // With logins at 9:00 and 15:00 on one day, the second finds today's time, keeps the day's
      // total and earns nothing.
      if (!IsTodaysTime(row->getValue("loginGainTime"))) {
        first_today = true;
        row->setString("loginGainTime", now_text);
        row->setInteger("todayIntegralGained", 0);
      }
      // Each series has its own time, so it is reset on its own, whether or not this is the day's
      // first login.
      if (!IsTodaysTime(row->getValue("seriesHighScoreTime"))) {
        row->setInteger("seriesHighScoreCount", 0);
        row->setString("seriesHighScoreTime", now_text);
      }
      if (!IsTodaysTime(row->getValue("seriesNonZeroTime"))) {
        row->setInteger("seriesNonZeroCount", 0);
        row->setString("seriesNonZeroTime", now_text);
      }
      info.updateRecord(row);
    }
    // Award and day-keeping share the transaction. If this insert fails, the new login time is
    // rolled back too, and the next login still counts as the day's first. The category and the
    // point are written out here, so a change to the table's first entry must be repeated in this
    // call.
    if (first_today && !AddAwardRow(db, 1, 0, 0, 1, stamp, GetActionName(1))) return false;
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    // Database errors become false here, whereas AddIntegration lets them through to its caller.
    return false;
  }
}

std::shared_ptr<ZavIntegral> ZavRunner::MakeIntegral(ZavRunner* runner) {
  return std::make_shared<ZavIntegral>(runner);
}

}  // namespace zavenko
