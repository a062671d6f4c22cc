// The detail pages of one homework task: its times and remark, one row per unit with the
// practice the task asks of it, whether the unit's files are here, the scores (or "完成") of
// the results kept for it, and whether the task may be submitted now.
//   "homework_detail.tpl"      HomeworkDetailController: question units of a kind folded
//                              into one row
//   "homework_detail_buz.tpl"  HomeworkDetailBuzController: every unit its own row, with a
//                              picture, and whether the task was submitted
// Only read; a database error keeps what was set and the page is still shown, saying that
// the units could not be read ("READ_FAILED") and offering no submission. IO thread, one
// object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

enum class HomeworkDetailPage { kDetail, kBuz };

// The page `kind` for `template_path` and `query`; `runner` may be null (no user: the page
// says the task is not found).
std::string RenderHomeworkDetail(HomeworkDetailPage kind, const std::string& template_path,
                                 const std::string& query, ZavRunner* runner);

class HomeworkDetailController : public PageController {
 public:
  explicit HomeworkDetailController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class HomeworkDetailBuzController : public PageController {
 public:
  explicit HomeworkDetailBuzController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
