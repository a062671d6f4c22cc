// The details of a stage of a past contest ("content_contestdetail_history.tpl"): its texts, dates,
// picture, joined state and its two actions. Reads the user database; writes nothing. IO thread,
// one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ContentContestdetailHistoryController : public PageController {
 public:
  explicit ContentContestdetailHistoryController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
