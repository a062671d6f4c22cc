// The play-list panel beside the course training pages ("right_playlist.tpl"): every play
// list of the signed-in user by id and name. IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

class RightPlaylistController : public PageController {
 public:
  explicit RightPlaylistController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

// The rows of `zav_playlist` as `PLAYLIST_INFO` (cells `PLAYLIST_ID`, `PLAYLIST_NAME`), set
// only when there is at least one and every row was read. Throws `sql::Exception`. The
// listen-and-say outer page lists them the same way.
void SetPlayListRows(tmpl::Template& page);

}  // namespace zavenko
