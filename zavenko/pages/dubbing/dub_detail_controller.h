// The dubbing task of one unit inside a popup, under three names each ("pop_dubbing",
// "dub_detail", "pop_zydubbing"): the frame echoes its query and the user's name, the inner
// frame ("..._ifm") holds the clip, the text to dub and the recording controls. The inner
// frame reads the unit's "data.json" (cartoon clips, types 131 and 41) or its "list.xml"
// (every other type), the task's upload flag and the last result, and makes the unit's
// background MP3 from its WAV when only the WAV came. IO thread.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class DubDetailController : public PageController {
 public:
  explicit DubDetailController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class DubDetailIfmController : public PageController {
 public:
  explicit DubDetailIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
