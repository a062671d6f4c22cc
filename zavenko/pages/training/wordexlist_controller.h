// The page of one unit of a word-exercise extension book ("wordexlist.tpl"): it frames the
// unit's own start page, "index.html" of the unpacked unit folder that the book's catalogue
// row in "sys.db" names by its archive. That page came with the download, so it is given by
// its address under the downloaded pages' scheme (zavenko/util/downloaded_pages.h), never as
// one of the program's pages. IO thread; only reads.
//
// `INDEX_URL`: the start page's address, or "about:blank" when there is none yet.
// `INDEX_STATE`: why there is none, for the frame around it: "" (there is one), "missing"
// (the catalogue names no such unit, or its row cannot be read) or "absent" (the unit is not
// unpacked, or not whole).
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class WordexlistController : public PageController {
 public:
  explicit WordexlistController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
