// Shared dubbings at scale for the shared-dubbing list: `units` dubbing units in the
// catalogue (unit type 131, with covers on the service) and `count` dubbings of them published
// by other users, each on the service under a web address, so that every one is listed.
// Written with SQLite's own calls into the user database at `path`, which the core has
// created. Shared by the page tests and the list's benchmark.
#pragma once

#include <sqlite3.h>

#include <string>

namespace zavtest {

inline bool FillDubshareFixture(const std::string& path, int count, int units = 20) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  std::string sql = "begin;";
  for (int u = 1; u <= units; ++u) {
    const std::string id = std::to_string(9000 + u);
    sql +=
        "insert into zav_filmtrackNewcatalog (unitId, unitType, name, gradeId, previewImg, "
        "enable, isDel, isNew, zipUrl, difficulty) values (" +
        id + ", 131, 'Cartoon " + id + " 小猪的野餐', 3, 'pic/cartoons/" + id +
        ".png', 1, 0, 0, '/zip/131/" + id + ".zip', " + std::to_string(1 + u % 4) + ");";
  }
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    sql +=
        "insert into zav_filmsharedtrack (unitId, userId, publicName, publicType, mp3File, "
        "fraction, taskTime, isPublished, isReady, isDel) values (" +
        std::to_string(9001 + i % units) + ", " + std::to_string(2000 + i) + ", '同学 " + n +
        " <b>&</b>', 0, 'http://127.0.0.1:18081/tracks/dub_" + n + ".mp4', " +
        std::to_string(60 + i % 40) + ".5, '20260901080000', 1, 1, 0);";
  }
  sql += "commit;";
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace zavtest
