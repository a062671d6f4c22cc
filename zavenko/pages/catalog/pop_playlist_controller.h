// One play list in the popup ("pop_playlist.tpl"): its name and its recordings whose unit
// is known and whose file is still there, as a JSON array for the page's player. IO
// thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class PopPlaylistController : public PageController {
 public:
  explicit PopPlaylistController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;

  // "[单词]" for word units (0), "[课文]" for text units (1), "" otherwise.
  static const char* TitlePrefix(int32_t unit_type);
};

}  // namespace zavenko
