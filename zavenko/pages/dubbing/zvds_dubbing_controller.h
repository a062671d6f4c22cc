// The dubbing of a contest resource ("pop_zvdsdubbing.tpl" and its inner frame
// "pop_zvdsdubbing_ifm.tpl"): the frame echoes the contest's ids, the inner frame reads the
// resource folder's "data.json" for the clip, its background track, title and lines. The
// resource's track is only measured, never made. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopZvdsdubbingController : public PageController {
 public:
  explicit PopZvdsdubbingController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class PopZvdsdubbingIfmController : public PageController {
 public:
  explicit PopZvdsdubbingIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
