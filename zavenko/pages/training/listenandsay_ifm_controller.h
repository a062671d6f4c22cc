// The inner frame of the listen-and-say training of one unit ("listenandsay_ifm.tpl",
// "pop_listenandsay_ifm.tpl"): the words of the unit's "list.xml" with their play data,
// the last result when the unit is trained inside a task, and the neighbouring word units
// of the lesson when it is trained from a book. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ListenandsayIfmController : public PageController {
 public:
  explicit ListenandsayIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
