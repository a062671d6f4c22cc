// The phonetic-symbol pages, over the phonetic catalogue of the signed-in user:
//   "main_phonetic.tpl"     MainPhoneticController: the first phonetic book that is not
//                           deleted, its picture and one row per lesson, the first chosen
//   "main_phonetic_ifm.tpl" MainPhoneticIfmController: the word units (type 0) of one lesson,
//                           each with its picture, download address and download state
// Pictures are the stored addresses, never looked up in a cache. Only read; a database error
// gives an empty page. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainPhoneticController : public PageController {
 public:
  explicit MainPhoneticController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class MainPhoneticIfmController : public PageController {
 public:
  explicit MainPhoneticIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
