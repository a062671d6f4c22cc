// Today's homework ("todayhomework_list.tpl"): the open tasks, each with its first unit and
// its number of units; "TASKID_0" names the first. Reads the user database; writes nothing.
// IO thread, one object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class TodayhomeworkListController : public PageController {
 public:
  explicit TodayhomeworkListController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page for `template_path` at the local time `now` (NowForLists); `runner` may be
  // null (no user).
  static std::string RenderAt(const std::string& template_path, const std::string& query,
                              ZavRunner* runner, int64_t now);
};

}  // namespace zavenko
