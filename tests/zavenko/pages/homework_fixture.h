// A user's homework at scale for the history list: `tasks` submitted tasks whose end time has
// passed, each of `units` units (words asking for both readings, texts, listening), with a
// stored result for every reading and a remark. Written with SQLite's own calls into the user
// database at `path`, which the core has created. Used by the history list's benchmark.
#pragma once

#include <sqlite3.h>

#include <string>

namespace zavtest {

inline bool FillHomeworkFixture(const std::string& path, int tasks, int units) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  std::string sql = "begin;";
  int result = 0;
  auto add_result = [&](int task, int unit, int type, int action, int score) {
    sql +=
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('hw-" +
        std::to_string(++result) + "', " + std::to_string(task) + ", " + std::to_string(unit) +
        ", " + std::to_string(type) + ", " + std::to_string(action) + ", " + std::to_string(score) +
        ".5, '20260301080000', 0, 1, 0, 0);";
  };
  for (int t = 1; t <= tasks; ++t) {
    std::string list = "[";
    for (int u = 0; u < units; ++u) {
      const int unit = t * 100 + u, type = u % 3 == 2 ? 5 : u % 2;
      const int action = type == 0 ? 0 : type == 1 ? 1 : 0;
      list += std::string(u ? "," : "") + "{\"unitId\":" + std::to_string(unit) +
              ",\"unitType\":" + std::to_string(type) +
              ",\"actionType\":" + std::to_string(action) + ",\"unitName\":\"Lesson " +
              std::to_string(u + 1) +
              " 单元练习\",\"content\":\"apple / banana / orange / 这是第 " + std::to_string(t) +
              " 次作业\"}";
      if (type == 0) {
        add_result(t, unit, 0, 1, 60 + (t + u) % 40);
        add_result(t, unit, 0, 2, 50 + (t * u) % 50);
      } else {
        add_result(t, unit, type, type == 1 ? 1 : 0, 70 + (t + u) % 30);
      }
    }
    sql += "insert into zav_tasklist (taskId, ftime, etime, unitList, isSubmit) values (" +
           std::to_string(t) + ", '20260201080000', '20260301220000', '" + list + "]', 1);";
    sql += "insert into zav_taskremark (taskId, content, createTime) values (" + std::to_string(t) +
           ", '完成得不错，注意单词的重音。', '20260302080000');";
  }
  sql += "commit;";
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace zavtest
