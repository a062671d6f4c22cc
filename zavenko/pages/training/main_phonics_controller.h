// The phonics pages, over the phonics catalogue of the signed-in user:
//   "main_phonics.tpl"     MainPhonicsController: the user's current phonics book, its cover
//                          and its lessons three to a row
//   "main_phonics_ifm.tpl" MainPhonicsIfmController: the units of one lesson in four loops by
//                          unit type (14 to 17), each with its picture, download address and
//                          download state
// Only read; a database error gives an empty page. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainPhonicsController : public PageController {
 public:
  explicit MainPhonicsController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class MainPhonicsIfmController : public PageController {
 public:
  explicit MainPhonicsIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
