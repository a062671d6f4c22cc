// The inner frames of text reading and text recitation of one unit ("reading_ifm.tpl",
// "pop_reading_ifm.tpl"; "recite_ifm.tpl", "pop_recite_ifm.tpl"): the unit's clauses with
// their words in spans lined up with the unit's form, their sounds and recording times, the
// last result when the unit is trained inside a task, and the neighbouring text units of the
// lesson when it is trained from a book. One procedure; the two differ in the action their
// result is kept under and in how long the last item may be recorded. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ReadingIfmController : public PageController {
 public:
  explicit ReadingIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class ReciteIfmController : public PageController {
 public:
  explicit ReciteIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
