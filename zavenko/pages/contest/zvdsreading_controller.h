// The reading task of a contest resource: the outer page ("zvdsreading.tpl" and its popup
// twin) echoes the task's ids and lists the user's play lists; its frame
// ("zvdsreading_ifm.tpl", "pop_zvdsreading_ifm.tpl") shows the resource's clauses in word
// spans, the recording time, the item data for the page's script, whether the user joined the
// stage and the last result kept for the resource. Read the user database and the
// resource's files; write nothing. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZvdsreadingController : public PageController {
 public:
  explicit ZvdsreadingController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

class ZvdsreadingIfmController : public PageController {
 public:
  explicit ZvdsreadingIfmController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
