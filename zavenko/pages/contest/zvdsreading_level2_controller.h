// One clause of a contest reading resource on its own: the outer page
// ("zvdsreading_level2.tpl" and its popup twin) echoes the task's ids and the clause; its
// frame ("zvdsreading_level2_ifm.tpl", "pop_zvdsreading_level2_ifm.tpl") shows the clause in
// word spans with its sound, its recording time and the clauses before and after it. Read the
// user database and the resource's files; write nothing. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZvdsreadingLevel2Controller : public PageController {
 public:
  explicit ZvdsreadingLevel2Controller(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

class ZvdsreadingLevel2IfmController : public PageController {
 public:
  explicit ZvdsreadingLevel2IfmController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
