// The dubbing playback page ("pop_dubbing_watch.tpl", "dubshare_play.tpl"): a finished
// dubbing's video under its unit's title, which the shared lists send in Base64. The video's
// address is passed on only when it is one the page may play (dubbing_play_address.h); any
// other leaves it empty, and the page says the file is missing. Reads nothing.
// IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class DubsharePlayController : public PageController {
 public:
  explicit DubsharePlayController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
