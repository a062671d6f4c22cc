// The schema of the three databases as SQLite stores it after the layer created it, the two
// views read by position, and older files brought up to date column by column.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/support/db_fixture.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/sql.h"

namespace {

// Column lists as PRAGMA table_info reports them: name, declared type, NN for NOT NULL,
// PK for the primary key.
const std::map<std::string, std::string> kExpectedColumns = {
    {"zav_system", "_ID INTEGER PK, lastLoginUserId INTEGER, zipLogTimeStamp TEXT"},
    {"zav_system_ext", "_ID INTEGER PK, wordExVerMd5 TEXT"},
    {"zav_wordExBookCatalog",
     "_ID INTEGER PK, bookId INTEGER NN, bookName TEXT NN, lessonList TEXT"},
    {"zav_listenLibCatalog",
     "_ID INTEGER PK, libId INTEGER NN, libName TEXT, gradRange TEXT, schemeId INTEGER NN, libXml "
     "TEXT, libZip TEXT, libXml_old TEXT, tagScheme TEXT"},
    {"zav_lexiconLibCatalog",
     "_ID INTEGER PK, libId INTEGER NN, libName TEXT, gradRange TEXT, schemeId INTEGER NN, libXml "
     "TEXT, libZip TEXT, libXml_old TEXT, tagScheme TEXT"},
    {"zav_grammarLibCatalog",
     "_ID INTEGER PK, libId INTEGER NN, libName TEXT, gradRange TEXT, schemeId INTEGER NN, libXml "
     "TEXT, libZip TEXT, libXml_old TEXT, tagScheme TEXT"},
    {"zav_listenLibItem",
     "_ID INTEGER PK, libId INTEGER NN, bookId INTEGER NN, bookName TEXT, itemId TEXT NN, itemCnt "
     "TEXT, itemMp3 TEXT, itemCnt_old TEXT, itemMp3_old TEXT, hitCount INTEGER, itemTags TEXT"},
    {"zav_lexiconLibItem",
     "_ID INTEGER PK, libId INTEGER NN, bookId INTEGER NN, bookName TEXT, itemId TEXT NN, itemCnt "
     "TEXT, itemMp3 TEXT, itemCnt_old TEXT, itemMp3_old TEXT, hitCount INTEGER, itemTags TEXT"},
    {"zav_grammarLibItem",
     "_ID INTEGER PK, libId INTEGER NN, bookId INTEGER NN, bookName TEXT, itemId TEXT NN, itemCnt "
     "TEXT, itemMp3 TEXT, itemCnt_old TEXT, itemMp3_old TEXT, hitCount INTEGER, itemTags TEXT"},
    {"zav_user",
     "_ID INTEGER PK, userId INTEGER NN, username TEXT NN, userNames TEXT, pwd TEXT, picurl TEXT, "
     "gradeName TEXT, area TEXT, className TEXT, isRememberMe INTEGER, curBookId INTEGER, "
     "bookCatalogTimeStamp TEXT, partAbcCatalogTimeStamp TEXT, testCatalogTimeStamp TEXT, "
     "taskListTimeStamp TEXT, taskRemarkTimeStamp TEXT, resultListTimeStamp TEXT, "
     "evaluationTimeStamp TEXT, testHistoryTimeStamp TEXT"},
    {"zav_user_ext",
     "_ID INTEGER PK, userId INTEGER NN, curBookExtId INTEGER, curBookPhonicsId INTEGER, "
     "filmTrackCatalogTimeStamp TEXT, filmSharedTrackTimeStamp TEXT, curBookExerciseId INTEGER, "
     "bookExerciseTimeStamp TEXT"},
    {"zav_microphoneInfo",
     "_ID INTEGER PK, userId INTEGER NN, deviceCount INTEGER, isDefaultDevice INTEGER, deviceId "
     "INTEGER, deviceName TEXT, deviceType INTEGER, deviceVolume INTEGER, isUseMME INTEGER, "
     "isProcessAGC INTEGER, isProcessEcho INTEGER, isProcessNoise INTEGER"},
    {"zav_bookcatalog",
     "_ID INTEGER PK, bookId INTEGER NN, bookName TEXT NN, picurl TEXT, gradeName TEXT, lessonList "
     "TEXT, isDel INTEGER"},
    {"zav_phonicscatalog",
     "_ID INTEGER PK, bookId INTEGER NN, bookName TEXT NN, picurl TEXT, gradeName TEXT, lessonList "
     "TEXT, isDel INTEGER"},
    {"zav_phoneticcatalog",
     "_ID INTEGER PK, bookId INTEGER NN, bookName TEXT NN, picurl TEXT, gradeName TEXT, lessonList "
     "TEXT, isDel INTEGER"},
    {"zav_bookextcatalog",
     "_ID INTEGER PK, bookId INTEGER NN, bookName TEXT NN, picurl TEXT, gradeName TEXT, lessonList "
     "TEXT, isDel INTEGER, publishName TEXT"},
    {"zav_bookexercise", "_ID INTEGER PK, bookId INTEGER NN, isDel INTEGER"},
    {"zav_partabccatalog",
     "_ID INTEGER PK, unitId INTEGER NN, unitName TEXT NN, unitType INTEGER NN, picurl TEXT, "
     "content TEXT, gradeName TEXT, zipFile TEXT, isDel INTEGER, isFilter INTEGER"},
    {"zav_testTimeInfo",
     "_ID INTEGER PK, testId INTEGER NN, ftime TEXT NN, etime TEXT NN, remark TEXT, sendDat TEXT, "
     "testLong INTEGER, isDel INTEGER, testType INTEGER, showResult INTEGER"},
    {"zav_evaluation",
     "_ID INTEGER PK, paperId INTEGER NN, unitType INTEGER NN, paperName TEXT NN, content TEXT, "
     "gradeName TEXT, zipFile TEXT, isDel INTEGER, testId INTEGER"},
    {"zav_evaluationScore",
     "_ID INTEGER PK, paperId INTEGER NN, paperScore REAL NN, evalScore REAL NN, evalScoreDetail "
     "TEXT, reportContent TEXT, evalTime TEXT, isUploaded INTEGER, isDel INTEGER, testId INTEGER, "
     "answer TEXT, resultContent TEXT"},
    {"zav_taskAnswerInfo",
     "_ID INTEGER PK, taskId INTEGER NN, unitId INTEGER NN, unitType INTEGER, actionType INTEGER, "
     "paperScore REAL NN, evalScore REAL NN, evalScoreDetail TEXT, answer TEXT, resultContent "
     "TEXT, reportContent TEXT, evalTime TEXT, isReady INTEGER NN, isUploaded INTEGER, isDel "
     "INTEGER"},
    {"zav_initializeInfo", "_ID INTEGER PK, initItem TEXT NN, initValue TEXT"},
    {"zav_filmtrackcatalog",
     "_ID INTEGER PK, unitId INTEGER NN, unitName TEXT NN, unitType INTEGER NN, picurl TEXT, "
     "content TEXT, gradeName TEXT, zipFile TEXT, isDel INTEGER, isOpen INTEGER"},
    {"zav_filmtrackNewcatalog",
     "_ID INTEGER PK, unitId INTEGER NN, unitType INTEGER NN, name TEXT NN, gradeId INTEGER NN, "
     "video TEXT, bgMusic TEXT, previewImg TEXT, content TEXT, datFile TEXT, enable INTEGER, isDel "
     "INTEGER, priority INTEGER, isNew INTEGER, zipUrl TEXT, difficulty INTEGER"},
    {"zav_filmsharedtrack",
     "_ID INTEGER PK, unitId INTEGER NN, userId INTEGER NN, publicName TEXT NN, publicType INTEGER "
     "NN, mp3File TEXT, fraction REAL NN, taskTime TEXT NN, isPublished INTEGER NN, isReady "
     "INTEGER NN, sendData TEXT, isDel INTEGER"},
    {"zav_testcatalog",
     "_ID INTEGER PK, testId INTEGER NN, testName TEXT NN, picurl TEXT, gradeName TEXT, unitList "
     "TEXT, isDel INTEGER"},
    {"zav_tasklist",
     "_ID INTEGER PK, taskId INTEGER NN, ftime TEXT NN, etime TEXT NN, remark TEXT, sendDat TEXT, "
     "unitList TEXT, isSubmit INTEGER NN"},
    {"zav_taskremark", "_ID INTEGER PK, taskId INTEGER NN, content TEXT, createTime TEXT"},
    {"zav_resultlist",
     "_ID INTEGER PK, resultUuid TEXT NN, objId INTEGER NN, unitId INTEGER NN, type INTEGER NN, "
     "actionType INTEGER NN, fraction REAL NN, taskTime TEXT NN, isLocalOnly INTEGER NN, isReady "
     "INTEGER NN, sendData TEXT, state INTEGER NN, fileNo INTEGER NN, isUploaded INTEGER, "
     "isUploadedWav INTEGER"},
    {"zav_playlist", "_ID INTEGER PK, playListId TEXT NN, playListName TEXT NN"},
    {"zav_playwavlist",
     "_ID INTEGER PK, playListId TEXT NN, unitId INTEGER NN, type INTEGER NN, wavUrl TEXT NN"},
    {"zav_activitylist",
     "_ID INTEGER PK, stageId INTEGER NN, activityId INTEGER NN, cityId TEXT NN, name TEXT NN, "
     "description TEXT, img TEXT, startTime TEXT NN, endTime TEXT NN, activityType INTEGER NN, "
     "status INTEGER NN, statusDesc TEXT, isHome INTEGER NN, isHot INTEGER NN, url TEXT, organizer "
     "TEXT, belongType INTEGER, isJoined INTEGER"},
    {"zav_activityhistorylist",
     "_ID INTEGER PK, stageId INTEGER NN, activityId INTEGER NN, cityId TEXT NN, name TEXT NN, "
     "description TEXT, img TEXT, startTime TEXT NN, endTime TEXT NN, activityType INTEGER NN, "
     "status INTEGER NN, statusDesc TEXT, isHome INTEGER NN, isHot INTEGER NN, url TEXT, organizer "
     "TEXT, belongType INTEGER, isJoined INTEGER"},
    {"zav_activitystageinfo",
     "_ID INTEGER PK, stageId INTEGER NN, name TEXT NN, actionOneTitle TEXT, actionOneUrl TEXT, "
     "actionTwoTitle TEXT, actionTwoUrl TEXT, resGroupList TEXT, areaTips TEXT, noneAreaTips TEXT, "
     "showScore INTEGER, trainingType INTEGER"},
    {"zav_activityhistorystageinfo",
     "_ID INTEGER PK, stageId INTEGER NN, name TEXT NN, actionOneTitle TEXT, actionOneUrl TEXT, "
     "actionTwoTitle TEXT, actionTwoUrl TEXT, resGroupList TEXT, areaTips TEXT, noneAreaTips TEXT, "
     "showScore INTEGER, trainingType INTEGER"},
    {"zav_integrationvalue",
     "_ID INTEGER PK, actionType INTEGER NN, actionValue REAL NN, relationId INTEGER NN, isDel "
     "INTEGER"},
    {"zav_integrationvaluerecord",
     "_ID INTEGER PK, actionType INTEGER NN, relationId INTEGER NN, level INTEGER NN, fraction "
     "REAL, isUploaded INTEGER, isDel INTEGER"},
    {"zav_noticelist",
     "_ID INTEGER PK, msgId INTEGER NN, title TEXT NN, content TEXT, type INTEGER, sendTime TEXT, "
     "isRead INTEGER, isDel INTEGER"},
    {"zav_uploadrecord",
     "_ID INTEGER PK, resultUuid TEXT NN, wavItem TEXT NN, uploadTotal INTEGER, uploadNow INTEGER, "
     "uploadSpeed INTEGER, uploadStatus INTEGER, isDel INTEGER"},
    {"zav_integralInfo",
     "_ID INTEGER PK, loginGainTime TEXT NN, signInGainTime TEXT NN, highScoreGainTime TEXT NN, "
     "seriesHighScoreCount INTEGER NN, seriesHighScoreTime TEXT NN, seriesNonZeroCount INTEGER NN, "
     "seriesNonZeroTime TEXT NN, todayIntegralGained INTEGER NN, isDel INTEGER"},
    {"zav_integalRecord",
     "_ID INTEGER PK, type INTEGER NN, objId INTEGER NN, fraction REAL NN, integral REAL NN, "
     "createTime TEXT NN, remark TEXT NN, isUploaded INTEGER, isDel INTEGER"},
};

// Takes its vector by value, so the caller's list keeps its order. Both sides of a comparison go
// through it because a select without ORDER BY promises no order; duplicates stay in and still
// make the lists differ.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> NamesOf(const std::vector<zavtest::DbTable>& tables) {
  std::vector<std::string> names;
  for (const auto& t : tables) names.push_back(t.name);
  return names;
}

// The layer creates each file through one connection and a second, raw connection reads the schema
// back, so the check is on what SQLite stored and not on the definitions held in memory.
TEST(Schema, EveryTableIsCreatedWithItsColumnsInOrder) {
  zavtest::TempDir dir;
  struct Case {
    const char* file;
    void (*create)(sql::Database&, const std::string&);
    const std::vector<zavtest::DbTable>& tables;
  } cases[] = {
      {"sys.db", zavtest::CreateSysDb, zavtest::SysDbTables()},
      {"setting.db", zavtest::CreateSettingDb, zavtest::SettingDbTables()},
      {"1001.db", zavtest::CreateUserDb, zavtest::UserDbTables()},
  };
  size_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    sql::Database db;
    c.create(db, dir.Join(c.file));
    zavtest::RawSqlite raw(dir.Join(c.file));
    // The lists have to match exactly, so a table too many fails as well as one missing. SQLite's
    // own tables would count too: an AUTOINCREMENT key, for example, would add sqlite_sequence.
    // Views have another type and are left to the next test.
    EXPECT_EQ(Sorted(raw.Rows("select name from sqlite_master where type = 'table'")),
              Sorted(NamesOf(c.tables)));
    for (const auto& t : c.tables) {
      // This has to come before the at() below, which would throw for a table without an entry;
      // the assertion ends the test with the table's name instead.
      ASSERT_EQ(kExpectedColumns.count(t.name), 1u) << t.name;
      // The texts are compared whole, so order, type, NOT NULL and key all count. Order matters
      // because values are also read by position: swapping two columns in a table would hand
      // callers the wrong value without any error.
      EXPECT_EQ(raw.Columns(t.name), kExpectedColumns.at(t.name)) << t.name;
      ++total;
    }
  }
  // The loop looks only at tables the lists name, so one missing from both its list and its file
  // would pass unseen. 42 is the number of entries in kExpectedColumns; a new table needs an entry
  // there and a higher number here.
  EXPECT_EQ(total, 42u);
}

TEST(Schema, ViewsJoinPapersWithTestsAndScores) {
  zavtest::TempDir dir;
  sql::Database db;
  zavtest::CreateUserDb(db, dir.Join("7.db"));
  zavtest::RawSqlite raw(dir.Join("7.db"));
  EXPECT_EQ(Sorted(raw.Rows("select name from sqlite_master where type = 'view'")),
            (std::vector<std::string>{"zav_pqbkhistory_view", "zav_pqbklist_view"}));
  // SQLite reports neither NOT NULL nor a primary key for the columns of a view, so paperId has no
  // NN here although it has one in zav_evaluation. Positions 0 to 8 are the nine columns of
  // zav_evaluation; those of the test start at 9 with ftime and end at 15 with showResult.
  EXPECT_EQ(raw.Columns("zav_pqbklist_view"),
            "_ID INTEGER, paperId INTEGER, unitType INTEGER, paperName TEXT, content TEXT, "
            "gradeName TEXT, zipFile TEXT, isDel INTEGER, testId INTEGER, ftime TEXT, etime TEXT, "
            "remark TEXT, sendDat TEXT, testLong INTEGER, testType INTEGER, showResult INTEGER");
  // The score's evalTime and evalScore take positions 15 and 16 here, which moves showResult from
  // 15 to 17. Code that reads by position cannot use one set of numbers for both views.
  EXPECT_EQ(raw.Columns("zav_pqbkhistory_view"),
            "_ID INTEGER, paperId INTEGER, unitType INTEGER, paperName TEXT, content TEXT, "
            "gradeName TEXT, zipFile TEXT, isDel INTEGER, testId INTEGER, ftime TEXT, etime TEXT, "
            "remark TEXT, sendDat TEXT, testLong INTEGER, testType INTEGER, evalTime TEXT, "
            "evalScore REAL, showResult INTEGER");

  // Test 1 is live, test 2 deleted. Paper 11 (test 1) has two live scores and a deleted
  // one, paper 12 (test 1) none, paper 13 belongs to the deleted test.
  sqlite3* h = db.getHandle();
  // The three handles work on the connection of `db`, so their rows are committed one by one and
  // visible to `raw` as well.
  sql::TableHandle tests(h, "zav_testTimeInfo", sql::zav_testTimeInfo_def);
  sql::TableHandle papers(h, "zav_evaluation", sql::zav_evaluation_def);
  sql::TableHandle scores(h, "zav_evaluationScore", sql::zav_evaluationScore_def);
  for (int id : {1, 2}) {
    sql::Record r(tests.fields());
    r.setInteger("testId", id);
    // Gives "20240101080000" for test 1 and "20240102080000" for test 2, so the value read back
    // through the view tells which test was joined.
    r.setString("ftime", "2024010" + std::to_string(id) + "080000");
    r.setString("etime", "20240201080000");
    r.setBool("isDel", id == 2);
    r.setInteger("testType", 3);
    // 41 for test 1 and 42 for test 2, again to tell the two apart in the joined rows.
    r.setInteger("showResult", 40 + id);
    tests.addRecord(&r);
  }
  for (int paper : {11, 12, 13}) {
    sql::Record r(papers.fields());
    r.setInteger("paperId", paper);
    r.setInteger("unitType", 5);
    r.setString("paperName", "paper " + std::to_string(paper));
    r.setBool("isDel", false);
    // Paper 13 is itself not deleted and hangs on test 2, so its absence from the list can come
    // only from the mark on the test.
    r.setInteger("testId", paper == 13 ? 2 : 1);
    papers.addRecord(&r);
  }
  for (double score : {81.5, 92.0, 99.0}) {
    sql::Record r(scores.fields());
    r.setInteger("paperId", 11);
    r.setInteger("testId", 1);
    // paperScore is NOT NULL, so the insert would be refused without it, although neither view
    // shows the column.
    r.setDouble("paperScore", 100);
    r.setDouble("evalScore", score);
    r.setString("evalTime", "20240105");
    // The deleted score is the highest of the three. If the view let it through, it would come as
    // a third row after 92.0 and break the count of 2.
    r.setBool("isDel", score == 99.0);
    scores.addRecord(&r);
  }

  sql::TableHandle list(h, "zav_pqbklist_view", sql::zav_pqbklist_view_def);
  // The first argument is the condition, empty for none, and the second the sort column. The rows
  // are read by index below, so they need a fixed order.
  list.openView("", "paperId");
  // Papers 11 and 12 are left. Paper 12 is listed without having a score, and paper 11 comes once
  // despite its three. The assertion also keeps the reads below from asking for rows that are not
  // there.
  ASSERT_EQ(list.recordCount(), 2);
  EXPECT_EQ(list.getRecord(0)->getValue(1)->asInteger(), 11);
  EXPECT_EQ(list.getRecord(1)->getValue(1)->asInteger(), 12);
  // Position 0 has to be the _ID of the paper, not that of the test it is joined with; the
  // expected number is read from zav_evaluation itself.
  EXPECT_EQ(list.getRecord(0)->getValue(0)->asInteger(),
            std::stoll(raw.One("select _ID from zav_evaluation where paperId = 11")));
  // Position 9 is the first column after the nine of zav_evaluation, so this fails if a column is
  // added to that table without the view's definition following.
  EXPECT_EQ(list.getRecord(0)->getValue(9)->asString(), "20240101080000");
  EXPECT_EQ(list.getRecord(0)->getValue("showResult")->asInteger(), 41);

  sql::TableHandle history(h, "zav_pqbkhistory_view", sql::zav_pqbkhistory_view_def);
  // This view gives a row for each live score, so paper 11 appears twice, with 81.5 before 92.0.
  history.openView("paperId = 11", "evalScore");
  ASSERT_EQ(history.recordCount(), 2);
  EXPECT_DOUBLE_EQ(history.getRecord(0)->getValue(16)->asDouble(), 81.5);
  EXPECT_DOUBLE_EQ(history.getRecord(1)->getValue(16)->asDouble(), 92.0);
  EXPECT_EQ(history.getRecord(1)->getValue(17)->asInteger(), 41);
  EXPECT_EQ(history.getRecord(1)->getValue(15)->asString(), "20240105");
  // Paper 12 has no score and paper 13 neither a score nor a live test, so nothing remains.
  // Opening the handle again also has to drop the two records of the previous query, or the count
  // would stay above 0.
  history.openView("paperId <> 11", "");
  EXPECT_EQ(history.recordCount(), 0);
}

TEST(Schema, AddColumnAppendsToAnOlderTable) {
  zavtest::TempDir dir;
  sql::Database db;
  // The file is opened without the usual create function, so zav_user has just the columns that
  // the statement below gives it.
  db.open(dir.Join("sys.db"));
  // zav_user as older versions created it, without the last two stamps.
  sql::TableHandle(db.getHandle(), "zav_user", nullptr)
      .query(
          "CREATE TABLE zav_user (_ID INTEGER PRIMARY KEY, userId INTEGER NOT NULL, username TEXT "
          "NOT NULL, userNames TEXT, pwd TEXT, picurl TEXT, gradeName TEXT, area TEXT, className "
          "TEXT, isRememberMe INTEGER, curBookId INTEGER, bookCatalogTimeStamp TEXT, "
          "partAbcCatalogTimeStamp TEXT, testCatalogTimeStamp TEXT, taskListTimeStamp TEXT, "
          "taskRemarkTimeStamp TEXT, resultListTimeStamp TEXT)");
  // This definition already has all 19 columns while the table has 17. The handle can be made and
  // queried before the two match; open comes after the columns are added.
  sql::TableHandle user(db.getHandle(), "zav_user", sql::zav_user_def);
  // The row goes in before the columns are added, to show that it survives the change. It names
  // its columns, so it does not depend on how many there are.
  user.query("insert into zav_user (userId, username, resultListTimeStamp) values (5, 'u', 'r')");

  ASSERT_TRUE(user.exists());
  // The order of the names matters: SQLite appends an added column at the end, so
  // evaluationTimeStamp has to come first to land at 17, with testHistoryTimeStamp at 18. The
  // other way round, the positions would no longer fit sql::zav_user_def.
  for (const char* column : {"evaluationTimeStamp", "testHistoryTimeStamp"}) {
    EXPECT_FALSE(user.columnExists(column));
    // The column has to allow NULL: SQLite refuses to add a NOT NULL column that has no default
    // value.
    user.addColumn(sql::FieldDef(column, sql::FieldType::Text, sql::FieldFlags::None));
    EXPECT_TRUE(user.columnExists(column));
  }
  // Adding a column that is there already changes nothing and reports nothing.
  user.addColumn(sql::FieldDef("pwd", sql::FieldType::Int, sql::FieldFlags::None));

  zavtest::RawSqlite raw(dir.Join("sys.db"));
  // Besides the two new columns at the end, this shows that pwd is still TEXT, although the call
  // above asked for Int, and that it was not added a second time.
  EXPECT_EQ(raw.Columns("zav_user"), kExpectedColumns.at("zav_user"));

  user.open("userId = 5");
  ASSERT_EQ(user.recordCount(), 1);
  const sql::Record* row = user.getTopRecord();
  // Position 16 is the last column of the older table; its value has to be the one inserted before
  // the change.
  EXPECT_EQ(row->getValue(16)->asString(), "r");
  // A row that was there before a column was added reads as NULL in it, so callers have to expect
  // NULL for such users.
  EXPECT_TRUE(row->getValue(17)->isNull());
  EXPECT_TRUE(row->getValue("testHistoryTimeStamp")->isNull());
}

TEST(Schema, ViewWithoutAMarkerIsRecreatedAndReadsTheAddedColumns) {
  zavtest::TempDir dir;
  sql::Database db;
  db.open(dir.Join("9.db"));
  // Serves to run statements of any kind, on the view and on zav_evaluation too; its own table
  // counts for the addColumn calls further down.
  sql::TableHandle any(db.getHandle(), "zav_testTimeInfo", sql::zav_testTimeInfo_def);
  any.query(
      "CREATE TABLE zav_testTimeInfo (_ID INTEGER PRIMARY KEY, testId INTEGER NOT NULL, ftime "
      "TEXT NOT NULL, etime TEXT NOT NULL, remark TEXT, sendDat TEXT, testLong INTEGER, isDel "
      "INTEGER)");
  sql::TableHandle(db.getHandle(), "zav_evaluation", sql::zav_evaluation_def).create();
  any.query(
      "CREATE VIEW zav_pqbklist_view AS SELECT eval.*, info.ftime, info.etime, info.remark, "
      "info.sendDat, info.testLong FROM zav_evaluation AS eval INNER JOIN zav_testtimeinfo as "
      "info ON eval.testId = info.testId WHERE  eval.isDel == 0 AND info.isDel == 0 ");
  // isDel is given as 0 because a condition such as `isDel == 0` is not true for NULL, and a row
  // without the value would drop out of the join.
  any.query("insert into zav_testTimeInfo (testId, ftime, etime, isDel) values (3, 'f', 'e', 0)");
  any.query(
      "insert into zav_evaluation (paperId, unitType, paperName, isDel, testId) "
      "values (30, 4, 'p', 0, 3)");

  // The older view names the columns it takes from zav_testTimeInfo one by one, so a column added
  // to the table does not show up in it. That is why the view has to be made again after this
  // step.
  any.addColumn(sql::FieldDef("testType", sql::FieldType::Int));
  any.addColumn(sql::FieldDef("showResult", sql::FieldType::Int));
  // The row is older than the two columns and holds NULL in them. Different values, 2 and 1, let
  // the reads at the end notice if the columns were swapped.
  any.query("update zav_testTimeInfo set testType = 2, showResult = 1");

  sql::TableHandle view(db.getHandle(), "zav_pqbklist_view", sql::zav_pqbklist_view_def);
  ASSERT_TRUE(view.viewExists());
  // testLong is in the older view, so this shows that the lookup can find a name; without it, the
  // false for testType below might come from a lookup that finds nothing at all.
  EXPECT_TRUE(view.viewContains("testLong"));
  ASSERT_FALSE(view.viewContains("testType"));
  // SQLite has no statement that changes the SELECT of a view, so it has to be replaced as a
  // whole. The view holds no rows of its own, so the data in the two tables is not touched.
  EXPECT_TRUE(view.recreateView(sql::zav_pqbklist_view_select));
  EXPECT_TRUE(view.viewContains("testType"));
  EXPECT_TRUE(view.viewContains("showResult"));

  view.openView("", "");
  ASSERT_EQ(view.recordCount(), 1);
  // The older view ended with testLong at position 13, so 14 and 15 exist only in the new one.
  // They have to agree with sql::zav_pqbklist_view_def, through which the record is read.
  EXPECT_EQ(view.getTopRecord()->getValue(14)->asInteger(), 2);
  EXPECT_EQ(view.getTopRecord()->getValue(15)->asInteger(), 1);
}

}  // namespace
