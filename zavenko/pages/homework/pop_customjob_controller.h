// The outer frame of a custom homework task ("pop_customjob.tpl"): the task's identity and
// whether its answers may still be given. The questions are its inner frame
// (pop_customjob_ifm_controller.h).
//
// Variables: "_CALLER_", "UNIT_ID", "UNIT_TYPE", "OBJ_ID" (the task id), "BOOK_ID",
// "LESSON_ID" echoed from the query as texts; "_CANEVAL_" 1, or 0 once the task's row in
// "zav_tasklist" says it has been submitted. A database error leaves "_CANEVAL_" as it
// stood.
//
// IO thread, one object per render; reads the user database only.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopCustomjobController : public PageController {
 public:
  explicit PopCustomjobController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
