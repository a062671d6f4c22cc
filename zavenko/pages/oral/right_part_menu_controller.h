// The menu panels of the three oral-practice parts: the tabs of the senior grades 高一, 高二
// and 高三 over the part's unit list, each shown only when the part catalogue holds units of
// the part for its grade, and which tab is selected first.
//   "right_partA.tpl"  RightPartAController  part A units (type 4), module "M_04"
//   "right_partB.tpl"  RightPartBController  part B units (type 5), module "M_05"
//   "right_partC.tpl"  RightPartCController  part C units (type 6), module "M_06"
// A user without the part's module gets the panel's not-granted state and no tab
// (`MODULE_GRANTED` 0). Only reads; a database error gives an empty page. IO thread, one
// object per render.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

// The panel of the part of `unit_type` for `template_path`; `runner` may be null (no grant).
std::string RenderPartMenu(const std::string& template_path, int32_t unit_type, ZavRunner* runner);

class RightPartAController : public PageController {
 public:
  explicit RightPartAController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class RightPartBController : public PageController {
 public:
  explicit RightPartBController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class RightPartCController : public PageController {
 public:
  explicit RightPartCController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
