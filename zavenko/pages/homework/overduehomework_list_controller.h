// The overdue homework list ("overduehomework_list.tpl"): the past tasks with their remark,
// units, unit scores, mean score and a rework flag for the unsubmitted ones. Reads the user
// database; writes nothing.
// IO thread, one object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class OverduehomeworkListController : public PageController {
 public:
  explicit OverduehomeworkListController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // The page for `template_path` at the local time `now` (NowForLists); `runner` may be
  // null (no user).
  static std::string RenderAt(const std::string& template_path, const std::string& query,
                              ZavRunner* runner, int64_t now);
};

}  // namespace zavenko
