// The answer frame of an exam paper (pop_pqbk_answer_controller.h).
#include "zavenko/pages/exam/pop_pqbk_answer_controller.h"

#include <map>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/timed_test.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

// Copies the query's values into the answer template, with no database or runner involved. The ids
// pass through `ReadDecimal`, while the other values go in as text.
ZAV_REGISTER_PAGE_CONTROLLER(PopPqbkAnswerController);

}  // namespace

std::string PopPqbkAnswerController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  // `operator[]` on the map yields an empty string for a parameter the query lacks, so no presence
  // checks are needed.
  const std::string caller = params["caller"];
  const std::string test_id = params["testId"], paper_id = params["paperId"];
  const std::string unit_type = params["unitType"];
  const std::string url = params["url"], result = params["result"];
  tmpl::Template page(templatePath);
  page["_CALLER_"] = caller;
  page["TEST_ID"] = page_kit::ReadDecimal(test_id);
  page["PAPER_ID"] = page_kit::ReadDecimal(paper_id);
  page["UNIT_TYPE"] = page_kit::ReadDecimal(unit_type);
  page["URL"] = url;
  page["RESULT"] = result;
  // `URL` carries the address as it was asked for; only this cell holds the one that passed the
  // framing check.
  page["FRAME_URL"] = page_kit::TimedTestFramedAddress(url);
  return page.process();
}

}  // namespace zavenko
