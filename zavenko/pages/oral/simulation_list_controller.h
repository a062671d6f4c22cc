// "simulation_list.tpl", SimulationListController: the mock exams of the oral-practice area,
// one row of `TEST_INFO` per exam of the test catalogue: its name and picture, the id, type
// and package address of its part A, B and C units, each unit's package state and whether
// all three are on the computer (`TEST_ZIP_STATUS`).
//
// An exam is listed only when its unit list is three well-formed units that fill the three
// parts once each: any other exam could never be made ready, nor opened. A user without the
// mock-exam module ("M_07") gets `MODULE_GRANTED` 0 and no row. Only reads; a database error
// gives an empty page. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class ZavRunner;

class SimulationListController : public PageController {
 public:
  explicit SimulationListController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;

  // The list for `template_path`; `runner` may be null (nothing granted).
  static std::string RenderFor(const std::string& template_path, ZavRunner* runner);
};

}  // namespace zavenko
