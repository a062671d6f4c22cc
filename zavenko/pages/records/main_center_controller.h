// The personal centre ("main_center.tpl"): the frame around the results and upload pages.
// The page itself holds no data: the signed-in user's name comes from the core when the
// page asks, and the session key is never written into it. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainCenterController : public PageController {
 public:
  explicit MainCenterController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
