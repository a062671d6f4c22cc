// The answer or report page beside a contest's test ("pop_zvdstest_answer.tpl"): the
// contest's ids, the page to show and the result, all from the query. The page is framed
// only when it is one of the program's own templates or a page of a download under its own
// origin (`FRAME_URL`, "" otherwise). Reads nothing else.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopZvdstestAnswerController : public PageController {
 public:
  explicit PopZvdstestAnswerController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
