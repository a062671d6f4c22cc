// The play-list panel beside the course training pages ("right_playlist.tpl"): every play
// list of the signed-in user by id and name; and the outer training pages that list them
// too. IO thread; only reads.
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
// only when there is at least one and every row was read. Throws `sql::Exception`.
void SetPlayListRows(tmpl::Template& page);

// An outer page of the reading and listen-and-say trainings: the unit's query cells for its
// frame (`page_kit::SetUnitQueryCells`) and the play lists, which a database error leaves out.
std::string RenderOuterPageWithPlayLists(const std::string& template_path,
                                         const std::string& query);

}  // namespace zavenko
