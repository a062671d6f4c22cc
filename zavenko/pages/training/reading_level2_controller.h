// Level 2 of text reading, one clause at a time: the outer page ("reading_level2.tpl",
// "pop_reading_level2.tpl") passes the query on; the frame ("reading_level2_ifm.tpl",
// "pop_reading_level2_ifm.tpl") shows the chosen clause of the unit's "list.xml" in word
// spans lined up with the unit's form, its sound and recording time, and links to the
// clauses before and after it. IO thread; neither reads a database.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ReadingLevel2Controller : public PageController {
 public:
  explicit ReadingLevel2Controller(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class ReadingLevel2IfmController : public PageController {
 public:
  explicit ReadingLevel2IfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
