// The message centre ("main_msgcentre.tpl"): the user's notices, newest first, with the one
// named by "openMsgId" open. Reads the notices the notice-list request stored; writes
// nothing (marking a notice read is the page's request). IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainMsgcentreController : public PageController {
 public:
  explicit MainMsgcentreController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
