// A user's practice records for the results page at scale: `count` scored self-practice
// results of listen-and-say over `units` word units whose names the unit map knows, newest
// last inserted. Written with SQLite's own calls into the user database at `path`, which the
// core has created. Shared by the page tests and the results page's benchmark.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace zavtest {

inline bool FillResultFixture(const std::string& path, int count, int units = 40) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  std::string sql = "begin;";
  for (int u = 1; u <= units; ++u)
    sql += "insert into zav_partabccatalog (unitId, unitName, unitType, content, isDel) values (" +
           std::to_string(u) + ", 'Unit " + std::to_string(u) + " 动物与颜色', 0, " +
           "'apple banana orange pear', 0);";
  for (int i = 0; i < count; ++i) {
    // One a minute, so that the newest is the one inserted last.
    const int minute = i;
    char time[32];
    snprintf(time, sizeof time, "2026%02d%02d%02d%02d00", 1 + minute / 40320 % 12,
             1 + minute / 1440 % 28, minute / 60 % 24, minute % 60);
    sql +=
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('fixture-" +
        std::to_string(i) + "', 0, " + std::to_string(1 + i % units) + ", 0, 1, " +
        std::to_string(50 + i % 50) + ".5, '" + time + "', 0, 1, 0, 0);";
  }
  sql += "commit;";
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace zavtest
