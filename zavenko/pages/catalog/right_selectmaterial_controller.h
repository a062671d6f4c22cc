// The textbook selection panel ("right_selectmaterial.tpl"): the textbooks of one grade of
// the signed-in user's book catalogue with their covers. The grade comes from the query's
// stage and grade numbers, or from the user's own grade. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class RightSelectmaterialController : public PageController {
 public:
  explicit RightSelectmaterialController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
