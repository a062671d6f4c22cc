// The homework history ("historyhomework_list.tpl"): the submitted tasks and those whose end
// time has passed, as a tree grid with each unit's score, the task's score ("完成" while
// scores are held back, "补做" for a task never submitted) and its remark. Reads the user
// database; writes nothing.
// IO thread, one object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class HistoryhomeworkListController : public PageController {
 public:
  explicit HistoryhomeworkListController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page for `template_path` at the local time `now` (NowForLists); `runner` may be
  // null (no user).
  static std::string RenderAt(const std::string& template_path, const std::string& query,
                              ZavRunner* runner, int64_t now);
};

}  // namespace zavenko
