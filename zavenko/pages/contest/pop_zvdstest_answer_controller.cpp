// The answer frame of a contest's test (pop_zvdstest_answer_controller.h).
#include "zavenko/pages/contest/pop_zvdstest_answer_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Copies the query into template cells, the four ids read as decimals and the texts as given, and
// derives one further cell, the address to frame, from the url.
ZAV_REGISTER_PAGE_CONTROLLER(PopZvdstestAnswerController);

}  // namespace

std::string PopZvdstestAnswerController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  // Looking up a missing parameter in the map yields "", so an incomplete query still fills every
  // cell.
  const std::string caller = params["caller"], file_id = params["fileId"];
  const std::string stage = params["stageId"], activity = params["activityId"];
  const std::string group = params["resGroupId"], resource = params["resId"];
  const std::string url = params["url"], result = params["result"];
  tmpl::Template page(templatePath);
  page["_CALLER_"] = caller;
  page["STAGE_ID"] = page_kit::ReadDecimal(stage);
  page["ACTIVITY_ID"] = page_kit::ReadDecimal(activity);
  page["RES_GROUP_ID"] = page_kit::ReadDecimal(group);
  page["RES_ID"] = page_kit::ReadDecimal(resource);
  page["FILE_ID"] = file_id;
  page["URL"] = url;
  page["RESULT"] = result;
  // Kept apart from URL because it can be empty while URL is not; the decision to frame rests on
  // this cell.
  page["FRAME_URL"] = page_kit::TimedTestFramedAddress(url);
  return page.process();
}

}  // namespace zavenko
