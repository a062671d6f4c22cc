// One exam ("right_pqbklistdetail.tpl"), named by its test and paper: its ids and mode, the
// user's grade and area, whether the answer tips still show, the paper's name, the answer,
// result and report texts stored with the user's score, and what the paper's "list.xml"
// holds (preview, answer and report pages, sections and items with their full marks, the
// total, the requirement and the graded proposals). Texts stay UTF-8. Reads the user
// database and one file; writes nothing. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class RightPqbklistdetailController : public PageController {
 public:
  explicit RightPqbklistdetailController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;

  // `runner` may be null (no user, no program folder).
  static std::string RenderWith(const std::string& template_path, const std::string& query,
                                ZavRunner* runner);
};

}  // namespace zavenko
