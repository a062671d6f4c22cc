// The shared-dubbing lists: "dubshare_list.tpl", every user's published dubbings newest first,
// one page of rows at a time; "my_dubshare_list.tpl", the signed-in user's own, all at once.
// Both list a dubbing only when its unit is a dubbing unit of the catalogue and its file can
// be reached, and count what they list: the counts and the number of pages do not change with
// the page shown. Both take the unit filter "refUnitId"; the first also "pageNo" (from 0) and
// "pageNum" (rows per page, 100 unless above 0). A database error gives the empty page.
// IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class DubshareListController : public PageController {
 public:
  explicit DubshareListController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

class MyDubshareListController : public PageController {
 public:
  explicit MyDubshareListController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
