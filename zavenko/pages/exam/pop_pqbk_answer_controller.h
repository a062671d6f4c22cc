// The answer or report page of an exam paper beside the paper ("pop_pqbk_answer.tpl"): the
// test's ids, the page to show and the result, all from the query. The page is framed only
// when it is one of the program's own templates or a page of a download under its own
// origin (`FRAME_URL`, "" otherwise). Reads nothing else.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopPqbkAnswerController : public PageController {
 public:
  explicit PopPqbkAnswerController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
