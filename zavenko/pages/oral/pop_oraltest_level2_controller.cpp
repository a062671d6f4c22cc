// The player of an oral test unit (pop_oraltest_level2_controller.h).
#include "zavenko/pages/oral/pop_oraltest_level2_controller.h"

#include <map>

#include "zavenko/pages/oral/oral_test_unit.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PopOraltestLevel2Controller);

}  // namespace

std::string PopOraltestLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"];
  const std::string unit_id_text = params["unitId"], unit_type_text = params["unitType"];
  const std::string mode = params["mode"];
  tmpl::Template page(templatePath);
  const int32_t unit_id = page_kit::ReadDecimal(unit_id_text);
  const int32_t unit_type = page_kit::ReadDecimal(unit_type_text);
  ZavRunner* runner = ZavRunner::Get();
  page["_CALLER_"] = caller;
  page["UNIT_ID"] = unit_id_text;
  page["UNIT_TYPE"] = unit_type_text;
  page["EVAL_MODE"] = mode;
  page["IFLY_TRAINING_ENABLE"] = runner && runner->IsXfSpeechEvaluationForTrainingEnable();

  const page_kit::TimedTest test =
      oral_test::ReadOralTestUnit(runner ? runner->GetAppDir() : std::string(), unit_type, unit_id);
  page["TEST_ERROR"] = oral_test::OralTestErrorText(test);
  if (test.loaded) {
    page["PLAY_BEEP"] = test.play_beep;
    page["VIDEO_URL"] = test.video_url;
    page["OVERLAY_URL"] = test.overlay_url;
    page["TOTAL_SCORE"] = test.total_score;
  }
  page["JSON_ZNODES"] = test.json_nodes;
  page["JSON_MP3RECS"] = test.json_recordings;
  return page.process();
}

}  // namespace zavenko
