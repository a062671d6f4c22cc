// The training home of a contest stage ("main_trainingZvds.tpl"): whether the user may train
// it (an open stage of the user's city with a group for the user's grade) and the frame
// address of each such group; and that frame ("main_trainingZvds_ifm.tpl"): one group's
// resources with their pictures, package state and stored scores, and the group's submit
// state. Read the user database; write nothing. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainTrainingZvdsController : public PageController {
 public:
  explicit MainTrainingZvdsController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

class MainTrainingZvdsIfmController : public PageController {
 public:
  explicit MainTrainingZvdsIfmController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
