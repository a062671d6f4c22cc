// The report of an exam paper just taken ("pop_pqbk_report.tpl"): a fixed page; the scores it
// shows come from the paper that frames it, and it offers the export of the exam
// recordings. Reads nothing.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopPqbkReportController : public PageController {
 public:
  explicit PopPqbkReportController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
