// The selection panels beside the textbook panel, each a grid of books with their covers:
//   "right_selectmaterialExt.tpl"      the textbooks of a grade that have a word-exercise
//                                      catalogue (the extension books)
//   "right_selectmaterialExercise.tpl" the textbooks of a grade that have exercise questions
//   "right_selectmaterialPhonics.tpl"  every phonics book
// The grade comes from the query's stage and grade numbers as on the textbook panel. Only
// read; a database error while the catalogue is read gives an empty page. IO thread, one
// object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class RightSelectmaterialExtController : public PageController {
 public:
  explicit RightSelectmaterialExtController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class RightSelectmaterialExerciseController : public PageController {
 public:
  explicit RightSelectmaterialExerciseController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class RightSelectmaterialPhonicsController : public PageController {
 public:
  explicit RightSelectmaterialPhonicsController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
