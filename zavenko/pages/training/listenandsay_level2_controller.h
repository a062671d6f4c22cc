// Level 2 of the listen-and-say training, one word at a time: the outer page
// ("listenandsay_level2.tpl", "pop_listenandsay_level2.tpl") passes the query on; the frame
// ("listenandsay_level2_ifm.tpl", "pop_listenandsay_level2_ifm.tpl") shows the chosen word
// of the unit's "list.xml" with links to the words before and after it. IO thread; neither
// reads a database.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ListenandsayLevel2Controller : public PageController {
 public:
  explicit ListenandsayLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class ListenandsayLevel2IfmController : public PageController {
 public:
  explicit ListenandsayLevel2IfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
