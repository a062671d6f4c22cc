// The phonetic training of one unit: the outer pages ("pop_phonetic.tpl" for the unit,
// "pop_phonetic_level2.tpl" for one word) pass their query on; the unit frame
// ("pop_phonetic_ifm.tpl") lists the unit's words with their play data, the last result when
// the unit is trained inside a task and the neighbouring units of the phonetic book's lesson
// when it is trained from the book; the word frame ("pop_phonetic_level2_ifm.tpl") shows one
// word with links to the words before and after it. IO thread; only read.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopPhoneticController : public PageController {
 public:
  explicit PopPhoneticController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PopPhoneticIfmController : public PageController {
 public:
  explicit PopPhoneticIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PopPhoneticLevel2Controller : public PageController {
 public:
  explicit PopPhoneticLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PopPhoneticLevel2IfmController : public PageController {
 public:
  explicit PopPhoneticLevel2IfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
