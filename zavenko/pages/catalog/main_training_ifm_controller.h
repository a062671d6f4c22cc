// The units of one lesson of a textbook or an extension book ("main_training_ifm.tpl"):
// the book's and the lesson's names, word units in one loop, the other units in another,
// each with its picture, download address, download state and practice word. IO thread;
// only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainTrainingIfmController : public PageController {
 public:
  explicit MainTrainingIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
