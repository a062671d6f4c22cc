// "right_pqbkhistorydetail.tpl": an empty page whatever the query; the scored exam's detail
// is "right_pqbklistdetail.tpl". Reads nothing. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class RightPqbkhistorydetailController : public PageController {
 public:
  explicit RightPqbkhistorydetailController(const std::string& path) : PageController(path) {}

  std::string render(const std::string&) override { return std::string(); }
};

}  // namespace zavenko
