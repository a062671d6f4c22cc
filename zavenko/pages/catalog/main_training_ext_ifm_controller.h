// The units of one lesson of a word-exercise book ("main_trainingExt_ifm.tpl"), from the
// shared catalogue in "sys.db": the book's and the lesson's names, and each unit's download
// address, its folder below "unit_zip_dl" and whether that folder holds a complete unit.
// IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainTrainingExtIfmController : public PageController {
 public:
  explicit MainTrainingExtIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;

  // The unit's folder below "unit_zip_dl" named by its archive address: the address with
  // its last four characters dropped when it is longer than four and holds ".zip" or
  // ".ZIP" anywhere (the rule the download names the folder by).
  static std::string ZipPath(const std::string& zip_file);
  // Whether the folder `zip_path` below "unit_zip_dl" of `app_dir` holds the marker of a
  // complete unit; a path that would leave "unit_zip_dl" holds nothing.
  static bool IsUnitPresent(const std::string& app_dir, const std::string& zip_path);
};

}  // namespace zavenko
