// The rework view ("overduehomework_rework.tpl"): the overdue list's tasks in short form
// (first unit and its score) beside the task the query names in "taskId". Reads the user
// database; writes nothing.
// IO thread, one object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class OverduehomeworkReworkController : public PageController {
 public:
  explicit OverduehomeworkReworkController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page for `template_path` at the local time `now` (NowForLists); `runner` may be
  // null (no user).
  static std::string RenderAt(const std::string& template_path, const std::string& query,
                              ZavRunner* runner, int64_t now);
};

}  // namespace zavenko
