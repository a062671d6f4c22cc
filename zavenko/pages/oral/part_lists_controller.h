// The part A, B and C lists of the oral-practice tab page ("partA_list.tpl",
// "partB_list.tpl", "partC_list.tpl"): every unit of the part's own unit type. IO thread;
// only read.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PartAListController : public PageController {
 public:
  explicit PartAListController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PartBListController : public PageController {
 public:
  explicit PartBListController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PartCListController : public PageController {
 public:
  explicit PartCListController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
