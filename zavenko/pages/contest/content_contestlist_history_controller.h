// The stages of past contests of one family that ended in one year
// ("content_contestlist_history.tpl"), newest end first, those of the user's city first.
// Reads the user database; writes nothing. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ContentContestlistHistoryController : public PageController {
 public:
  explicit ContentContestlistHistoryController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
