// A contest's test resource (pop_zvdstest_level2_controller.h).
#include "zavenko/pages/contest/pop_zvdstest_level2_controller.h"

#include <cstdint>
#include <limits>
#include <map>

#include "zavenko/pages/contest_rules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Fills the test page from three sources in turn: the query's ids, the user database for the last
// result and the joined state, and the downloaded test content. The sources do not wait on each
// other: without a user or database the result and joined cells come from default records, and the
// test is still read. A test that cannot be read yields a message in the page rather than an empty
// page.
ZAV_REGISTER_PAGE_CONTROLLER(PopZvdstestLevel2Controller);

// Set on the activity id, so that the test's takes and scores are told from a unit's.
constexpr uint32_t kTestMark = 0x40000000;

// A contest's results are kept under the negated stage id; the lowest id has no negation
// in 32 bits and stands for the highest.
int32_t ResultOwner(int32_t stage_id) {
  // Stage 12 is looked up as owner -12. The lowest value is caught first because negating it would
  // overflow, which is undefined for a signed integer.
  return stage_id == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                         : -stage_id;
}

// Why a test cannot be shown, as the contest pages say it.
const char* ContestTestErrorText(page_kit::TimedTestError error) {
  // There is no default case, so a compiler can warn when an error kind is added without its text;
  // the return after the switch covers a value outside the list.
  switch (error) {
    case page_kit::TimedTestError::kNone:
      return "";
    case page_kit::TimedTestError::kMissing:
      return "测试内容还没有下载，请返回大赛训练页下载后再打开。";
    case page_kit::TimedTestError::kUnreadable:
      return "测试内容无法读取，请重新下载后再试。";
    case page_kit::TimedTestError::kTooDeep:
      return "测试内容的层次过深，无法读取，请重新下载后再试。";
    case page_kit::TimedTestError::kTooMany:
      return "测试内容的条目过多，无法读取，请重新下载后再试。";
    case page_kit::TimedTestError::kTextTooLong:
      return "测试内容中有过长的文字，无法读取，请重新下载后再试。";
  }
  return "";
}

}  // namespace

std::string PopZvdstestLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"], file_id = params["fileId"];
  tmpl::Template page(templatePath);
  const int32_t stage = page_kit::ReadDecimal(params["stageId"]);
  const int32_t activity = page_kit::ReadDecimal(params["activityId"]);
  const int32_t group = page_kit::ReadDecimal(params["resGroupId"]);
  const int32_t resource = page_kit::ReadDecimal(params["resId"]);
  ZavRunner* runner = ZavRunner::Get();

  page["_CALLER_"] = caller;
  page["STAGE_ID"] = stage;
  page["ACTIVITY_ID"] = activity;
  page["RES_GROUP_ID"] = group;
  page["RES_ID"] = resource;
  page["FILE_ID"] = file_id;
  page["UPLOAD_AUDIO"] = page_kit::ReadDecimal(params["uploadAudio"]);
  page["SHOW_SCORE"] = page_kit::ReadDecimal(params["showScore"]);
  // The bit is set in unsigned arithmetic and the result cast back for the cell: activity 5
  // becomes 0x40000005, which is 1073741829.
  page["TEST_ID_MARK"] = static_cast<int32_t>(static_cast<uint32_t>(activity) | kTestMark);
  page["IFLY_ACTIVITY_ENABLE"] = runner && runner->IsXfSpeechEvaluationForActivityEnable();

  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  page_kit::LastResult last;
  if (db)
    page_kit::ReadPartially([&] {
      // The lookup must use the same negated owner under which contest results are kept; the plain
      // stage id would not name this contest's results.
      last = page_kit::FindLastResult(db, ResultOwner(stage), activity, group, resource);
    });
  page["RESULT_SCORE"] = last.score;
  page["RESULT_UUID"] = last.uuid;
  page_kit::ActivityRecord record;
  if (db)
    page_kit::ReadPartially([&] {
      page_kit::FindActivityRecord(db, page_kit::ContestTables::kCurrent, activity, stage, &record);
    });
  page["IS_JOINED"] = record.isJoined;

  // Needs only the application folder and the file id, not the database; without a runner the
  // folder is passed as an empty text.
  const page_kit::TimedTest test = page_kit::ReadTimedTest(
      page_kit::ContestTimedTestPlace(runner ? runner->GetAppDir() : std::string(), file_id));
  page_kit::SetTimedTestCells(page, test);
  page["TEST_ERROR"] = ContestTestErrorText(test.error);
  return page.process();
}

}  // namespace zavenko
