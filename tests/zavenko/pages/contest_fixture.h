// Contest stages at scale for the current stage list: `stages` stages of one family, a third
// of them in the user's city "1", the rest open to every city or to a list of cities, each with
// its stage information (one resource group for grades 3 and 4 with two resources) and a
// picture address; every fifth stage joined. Written with SQLite's own calls into the user
// database at `path`, which the core has created. Used by the stage list's benchmark.
#pragma once

#include <sqlite3.h>

#include <string>

namespace zavtest {

inline bool FillContestFixture(const std::string& path, int stages) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  std::string sql = "begin;";
  for (int i = 1; i <= stages; ++i) {
    const std::string stage = std::to_string(10000 + i), activity = std::to_string(500 + i / 3);
    const char* city = i % 3 == 0 ? "1" : i % 3 == 1 ? "all" : "5,1,7";
    sql +=
        "insert into zav_activitylist (stageId, activityId, cityId, name, description, img, "
        "startTime, endTime, activityType, status, statusDesc, isHome, isHot, url, organizer, "
        "belongType, isJoined) values (" +
        stage + ", " + activity + ", '" + city + "', '第 " + std::to_string(i) +
        " 届 春季英语口语大赛 初赛', '朗读一篇短文，再完成一次口语测试。', 'pic/contests/" + stage +
        ".png', '1788192000000', '1790870400000', 0, " + (i % 7 == 0 ? "2" : "1") +
        ", '报名中', 0, " + (i % 4 == 0 ? "1" : "0") + ", '', '演示市教研室', 0, 0);";
    sql +=
        "insert into zav_activitystageinfo (stageId, name, actionOneTitle, actionOneUrl, "
        "actionTwoTitle, actionTwoUrl, resGroupList, areaTips, noneAreaTips, showScore, "
        "trainingType) values (" +
        stage +
        ", 'n', '进入训练', 'main_trainingZvds.tpl', '大赛介绍', 'https://contest.example.com/', "
        "'[{\"id\":" +
        stage +
        ",\"name\":\"初赛训练\",\"uploadAudio\":1,\"gradeIds\":\"g3,g4\",\"resList\":["
        "{\"id\":1,\"resName\":\"朗读\",\"resPath\":\"zip/53/r" +
        stage +
        ".zip\",\"resImg\":\"pic/r.png\",\"resType\":53},{\"id\":2,\"resName\":\"测试\","
        "\"resPath\":\"zip/55/t" +
        stage + ".zip\",\"resImg\":\"pic/t.png\",\"resType\":55}]}]', '本市', '外地', 1, 0);";
    if (i % 5 == 0)
      sql += "insert into zav_initializeInfo (initItem, initValue) values ('joinActivity" +
             activity + "," + stage + "', '1');";
  }
  sql += "commit;";
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace zavtest
