// An oral test unit's "list.xml" (oral_test_unit.h).
#include "zavenko/pages/oral/oral_test_unit.h"

namespace zavenko {
namespace oral_test {

page_kit::TimedTest ReadOralTestUnit(const std::string& app_dir, int32_t unit_type,
                                     int32_t unit_id) {
  page_kit::TimedTestOptions options;
  options.rec_eval_type = false;
  options.rec_fractional_times = true;
  return page_kit::ReadTimedTest(page_kit::UnitTimedTestPlace(app_dir, unit_type, unit_id),
                                 options);
}

std::string OralTestErrorText(const page_kit::TimedTest& test) {
  // The reader's own text sends the user back to a homework task; an oral test unit is
  // downloaded from its list.
  if (test.error == page_kit::TimedTestError::kMissing)
    return "这个口语测试单元还没有下载，请在单元列表中下载后再打开。";
  return page_kit::TimedTestErrorText(test.error);
}

}  // namespace oral_test
}  // namespace zavenko
