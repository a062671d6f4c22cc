// The home pages of the training area: the current book, its cover and (on the training
// and exercise-unit pages) its lessons two to a row with the points earned on each.
//   "main_training.tpl"        MainTrainingController: the textbook or extension book chosen
//   "main_trainingUnit.tpl"    MainTrainingUnitController: the exercise book chosen
//   "main_trainingSpecial.tpl" MainTrainingSpecialController: the exercise book, no lessons
// Only read; a database error gives an empty page. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

enum class TrainingPage { kMain, kUnit, kSpecial };

// The page `kind` for `template_path` and `query`; `runner` may be null (the defaults).
std::string RenderTrainingPage(TrainingPage kind, const std::string& template_path,
                               const std::string& query, ZavRunner* runner);

class MainTrainingController : public PageController {
 public:
  explicit MainTrainingController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class MainTrainingUnitController : public PageController {
 public:
  explicit MainTrainingUnitController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class MainTrainingSpecialController : public PageController {
 public:
  explicit MainTrainingSpecialController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
