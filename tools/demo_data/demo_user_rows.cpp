// The demo user's own rows (demo_user_rows.h). The table is made from the program's own
// schema, so that the program finds it exactly as it would have made it.
#include "tools/demo_data/demo_user_rows.h"

#include "tools/demo_data/demo_content.h"
#include "zavenko/db/record.h"
#include "zavenko/db/schema.h"

namespace zavdemo {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string UnitListJson(const DemoMockExam& exam) {
  std::string json = "[";
  for (const DemoMockExamUnit& unit : exam.units) {
    if (json.size() > 1) json += ",";
    // The demo's package paths hold no character that JSON escapes.
    json += "{\"unitId\":" + std::to_string(unit.unitId) +
            ",\"unitType\":" + std::to_string(unit.unitType) + ",\"zipFile\":\"" + unit.zipFile +
            "\"}";
  }
  return json + "]";
}

}  // namespace

std::string DemoUserRowsSql() {
  std::string sql = "BEGIN;\nCREATE TABLE IF NOT EXISTS zav_testcatalog (" +
                    sql::FieldDefSet(sql::zav_testcatalog_def).getDefinition() + ");\n";
  for (const DemoMockExam& exam : Demo().mockExams) {
    sql += "DELETE FROM zav_testcatalog WHERE testId == " + std::to_string(exam.testId) + ";\n";
    sql +=
        "INSERT INTO zav_testcatalog (testId, testName, picurl, gradeName, unitList, isDel) "
        "VALUES (" +
        std::to_string(exam.testId) + ", " + Quoted(exam.testName) + ", " + Quoted(exam.picurl) +
        ", " + Quoted(exam.gradeName) + ", " + Quoted(UnitListJson(exam)) + ", 0);\n";
  }
  // The stages the demo user has joined, kept as the program keeps a join.
  sql += "CREATE TABLE IF NOT EXISTS zav_initializeInfo (" +
         sql::FieldDefSet(sql::zav_initializeInfo_def).getDefinition() + ");\n";
  for (const DemoContestStage& stage : Demo().contests) {
    if (!stage.joined) continue;
    const std::string key = Quoted("joinActivity" + std::to_string(stage.activityId) + "," +
                                   std::to_string(stage.stageId));
    sql += "DELETE FROM zav_initializeInfo WHERE initItem == " + key + ";\n";
    sql += "INSERT INTO zav_initializeInfo (initItem, initValue) VALUES (" + key + ", '1');\n";
  }
  return sql + "COMMIT;\n";
}

}  // namespace zavdemo
