// The book pickers of the training homes, a popup in two levels:
//   "pop_selectbook.tpl", "pop_selectbookExt.tpl", "pop_selectbookPhonics.tpl"
//       PopSelectbookController: the outer frame, which only hands on who opened it
//   "pop_selectbook_ifm.tpl"        the textbooks of one grade
//   "pop_selectbookExt_ifm.tpl"     the textbooks of one grade with a word-exercise catalogue
//   "pop_selectbookPhonics_ifm.tpl" every phonics book
// The lists take the grade as a key "g1" ... "g12" and show each book's stored picture
// address as it stands. Only read; a database error on a list gives an empty page. IO
// thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopSelectbookController : public PageController {
 public:
  explicit PopSelectbookController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PopSelectbookIfmController : public PageController {
 public:
  explicit PopSelectbookIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PopSelectbookExtIfmController : public PageController {
 public:
  explicit PopSelectbookExtIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PopSelectbookPhonicsIfmController : public PageController {
 public:
  explicit PopSelectbookPhonicsIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
