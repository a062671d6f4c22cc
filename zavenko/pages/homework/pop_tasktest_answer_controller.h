// The answer or report page of a timed homework test ("pop_tasktest_answer.tpl"), beside the
// test: the test's ids, the page to show and the result, all from the query. The page is
// framed only when it is one of the program's own templates or a page of a download under
// its own origin (`FRAME_URL`, "" otherwise). Reads nothing else.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopTasktestAnswerController : public PageController {
 public:
  explicit PopTasktestAnswerController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;

  // The address a test's answer frame may show: `url` itself when it is a page of a
  // download ("vidavo-unit://<folder>/<file>") or one of the program's own templates (a
  // plain ".tpl" name, with or without a query); "" for anything else.
  static std::string FramedAddress(const std::string& url);
};

}  // namespace zavenko
