// The catalogue pages of the three practice libraries ("listenlib_list.tpl",
// "lexionlib_list.tpl", "grammarlib_list.tpl"): the tag tree of the first downloaded library
// that serves the user's grade ("JSON_ZNODES"), whether one does ("HAS_LIBRARY"), and the
// libraries still to download ("JSON_DOWNLOADS": libId, libName, libXml, libZip). IO
// thread; only reads.
#pragma once

#include <string>

#include "zavenko/pages/library/library_kind.h"
#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class LibraryListController : public PageController {
 public:
  LibraryListController(const std::string& path, const library_pages::LibraryKind& kind)
      : PageController(path), kind_(kind) {}
  std::string render(const std::string& query) override;

 private:
  const library_pages::LibraryKind& kind_;
};

class ListenlibListController : public LibraryListController {
 public:
  explicit ListenlibListController(const std::string& path)
      : LibraryListController(path, library_pages::kListenLibrary) {}
};

class LexionlibListController : public LibraryListController {
 public:
  explicit LexionlibListController(const std::string& path)
      : LibraryListController(path, library_pages::kLexiconLibrary) {}
};

class GrammarlibListController : public LibraryListController {
 public:
  explicit GrammarlibListController(const std::string& path)
      : LibraryListController(path, library_pages::kGrammarLibrary) {}
};

}  // namespace zavenko
