// The dubbing catalogue ("dub_list.tpl"): the cartoon-dubbing units of the catalogue in four
// difficulty groups (grades 1-3, 4-6, 7-9, 10-12), each unit with its name, flags, cover,
// package address and package state. The query changes nothing. A database error gives the
// empty page, never a page with some of the groups.
// IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class DubListController : public PageController {
 public:
  explicit DubListController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
