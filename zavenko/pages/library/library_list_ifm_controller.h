// The item list frames of the three practice libraries ("listenlib_list_ifm.tpl",
// "lexionlib_list_ifm.tpl", "grammarlib_list_ifm.tpl"): one page of at most ten items of the
// downloaded libraries that serve the user's grade, least used first, optionally narrowed
// to a tag and everything below it and to items not used yet.
//
// Query: "page" (from 1), "filterHasUsed" (above 0: unused only), "tagName" (the tag path in
// Base64, as the catalogue page's tree gives it; padding may be left off). Loop
// "LIBITEM_INFO": "DATA_ITEMID", "TAG_TITLE" (the item's tags joined by "/"), "HAS_CONTENT",
// "LIBITEM_CONTENT" (formatted markup) and the loop "LIBITEM_OPTION" (library_content.h);
// scalars "CUR_PAGENO", "FILTER_USEDITEM", "FILTER_TAGNAME" (echoed), "CLS_PB", "CLS_PN"
// ("p_cls_enable" / "p_cls_disable"). IO thread; only reads.
#pragma once

#include <string>

#include "zavenko/pages/library/library_kind.h"
#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class LibraryListIfmController : public PageController {
 public:
  LibraryListIfmController(const std::string& path, const library_pages::LibraryKind& kind)
      : PageController(path), kind_(kind) {}
  std::string render(const std::string& query) override;

  // The tag path of a "tagName" value: Base64 up to the first character outside its
  // alphabet, cut at the first NUL.
  static std::string DecodeTag(const std::string& base64);

 private:
  const library_pages::LibraryKind& kind_;
};

class ListenlibListIfmController : public LibraryListIfmController {
 public:
  explicit ListenlibListIfmController(const std::string& path)
      : LibraryListIfmController(path, library_pages::kListenLibrary) {}
};

class LexionlibListIfmController : public LibraryListIfmController {
 public:
  explicit LexionlibListIfmController(const std::string& path)
      : LibraryListIfmController(path, library_pages::kLexiconLibrary) {}
};

class GrammarlibListIfmController : public LibraryListIfmController {
 public:
  explicit GrammarlibListIfmController(const std::string& path)
      : LibraryListIfmController(path, library_pages::kGrammarLibrary) {}
};

}  // namespace zavenko
