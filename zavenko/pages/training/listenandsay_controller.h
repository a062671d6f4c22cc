// The outer page of the listen-and-say training of one unit ("listenandsay.tpl",
// "pop_listenandsay.tpl"): the unit's query values for its frame and the user's play lists,
// so that a recording can be added to one. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ListenandsayController : public PageController {
 public:
  explicit ListenandsayController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
