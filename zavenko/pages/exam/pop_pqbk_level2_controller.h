// The exam paper taken against its clock ("pop_pqbk_level2.tpl"): the paper's section and
// item tree, its recording schedule, media and scoring summary from the test's "list.xml"
// (the test id names the unit folder; recordings carry no evaluation kind), the test's time
// row (length, send flag, show-result) and the paper's two one-time flags. IO thread; its
// only write is the flags' table, made when the user database has none.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopPqbkLevel2Controller : public PageController {
 public:
  explicit PopPqbkLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
