// The item test popups of the three practice libraries ("pop_listentest.tpl",
// "pop_lexiontest.tpl", "pop_grammartest.tpl"): one item ("libItemID") with its content, its
// options, its answer, for grammar items the explanation, and for listening and vocabulary
// items the recording's download and play addresses and whether it is on disk.
//
// Variables: "LIBITEM_ID" always; "LIB_ID", "BOOK_ID" when the item exists; "MP3_DOWNLOADURL",
// "MP3_PLAYURL" (empty when the item names no recording of a plain file name) and
// "MP3_FILE_STATUS" (1 when the recording is on disk) for kinds with recordings;
// "LIBITEM_CONTENT" (formatted markup), "LIBITEM_ANSWER", "LIBITEM_ANSWERTIP" (grammar,
// "(无)" when empty) and "HAS_CONTENT" once the content file is read; the loop
// "LIBITEM_OPTION" (library_content.h).
//
// IO thread. The one write: when the recording is found on disk while the row's
// "itemMp3_old" is empty or already names it, "itemMp3_old" is set to "itemMp3".
#pragma once

#include <string>

#include "zavenko/pages/library/library_kind.h"
#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class LibraryTestController : public PageController {
 public:
  LibraryTestController(const std::string& path, const library_pages::LibraryKind& kind)
      : PageController(path), kind_(kind) {}
  std::string render(const std::string& query) override;

  // The name a recording is kept under once downloaded: a name of more than four characters
  // holding ".mp3" or ".MP3" ends in ".wav" instead (recordings are stored converted).
  static std::string StoredRecordingName(const std::string& name);

 private:
  const library_pages::LibraryKind& kind_;
};

class PopListentestController : public LibraryTestController {
 public:
  explicit PopListentestController(const std::string& path)
      : LibraryTestController(path, library_pages::kListenLibrary) {}
};

class PopLexiontestController : public LibraryTestController {
 public:
  explicit PopLexiontestController(const std::string& path)
      : LibraryTestController(path, library_pages::kLexiconLibrary) {}
};

class PopGrammartestController : public LibraryTestController {
 public:
  explicit PopGrammartestController(const std::string& path)
      : LibraryTestController(path, library_pages::kGrammarLibrary) {}
};

}  // namespace zavenko
