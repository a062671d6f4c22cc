// The to-do homework list ("todohomework_list.tpl"): the tasks not yet submitted whose end
// time has not passed, as a tree grid of tasks and their units, each task with its details
// entry; "TASKID_0" names the first. Reads the user database; writes nothing.
// IO thread, one object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class TodohomeworkListController : public PageController {
 public:
  explicit TodohomeworkListController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page for `template_path` at the local time `now` (NowForLists); `runner` may be
  // null (no user).
  static std::string RenderAt(const std::string& template_path, const std::string& query,
                              ZavRunner* runner, int64_t now);
};

}  // namespace zavenko
