// The answer frame of a timed homework test (pop_tasktest_answer_controller.h).
#include "zavenko/pages/homework/pop_tasktest_answer_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Copies a timed test's ids, page address and result from the query into the template, and adds a
// second address that has passed the framing check. URL carries the address as it was given;
// FRAME_URL carries what FramedAddress makes of it, so the two differ when the check refuses the
// address.
ZAV_REGISTER_PAGE_CONTROLLER(PopTasktestAnswerController);

}  // namespace

std::string PopTasktestAnswerController::FramedAddress(const std::string& url) {
  return page_kit::TimedTestFramedAddress(url);
}

std::string PopTasktestAnswerController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"];
  const std::string unit_id = params["unitId"], unit_type = params["unitType"];
  const std::string mode = params["mode"], obj_id = params["objId"];
  const std::string url = params["url"], result = params["result"];
  tmpl::Template page(templatePath);
  page["_CALLER_"] = caller;
  // The four ids are set as numbers, unlike the caller, address and result, which stay texts.
  page["UNIT_ID"] = page_kit::ReadDecimal(unit_id);
  page["UNIT_TYPE"] = page_kit::ReadDecimal(unit_type);
  page["MODE"] = page_kit::ReadDecimal(mode);
  page["OBJ_ID"] = page_kit::ReadDecimal(obj_id);
  page["URL"] = url;
  page["RESULT"] = result;
  page["FRAME_URL"] = FramedAddress(url);
  return page.process();
}

}  // namespace zavenko
