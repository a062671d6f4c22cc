// The three practice libraries' page data (library_kind.h).
#include "zavenko/pages/library/library_kind.h"

#include "zavenko/db/schema.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace library_pages {

// These constant records let the shared list, item frame and test controllers serve each library
// through one `LibraryKind` reference. The initialisers are positional and must follow the
// struct's field order; swapping the two numbers or the two flags would still compile. The last
// entry is a pointer to a `ZavRunner` member, which the catalogue page calls on the current
// runner.
const LibraryKind kListenLibrary = {"zav_listenLibCatalog",
                                    sql::zav_listenLibCatalog_def,
                                    "zav_listenLibItem",
                                    sql::zav_listenLibItem_def,
                                    "ListenLib",
                                    20,
                                    22,
                                    false,
                                    false,
                                    &ZavRunner::GetNeedDownloadLstLibsInfo};
// The first flag is set for this kind alone, so only here can `OptionRows` fill "LIBITEM_PICTURE".
const LibraryKind kLexiconLibrary = {"zav_lexiconLibCatalog",
                                     sql::zav_lexiconLibCatalog_def,
                                     "zav_lexiconLibItem",
                                     sql::zav_lexiconLibItem_def,
                                     "LexiconLib",
                                     30,
                                     32,
                                     true,
                                     false,
                                     &ZavRunner::GetNeedDownloadLexLibsInfo};
// The recording type 0 makes the test popup skip its whole recording block. The second flag makes
// it fill "LIBITEM_ANSWERTIP".
const LibraryKind kGrammarLibrary = {"zav_grammarLibCatalog",
                                     sql::zav_grammarLibCatalog_def,
                                     "zav_grammarLibItem",
                                     sql::zav_grammarLibItem_def,
                                     "GrammarLib",
                                     40,
                                     0,
                                     false,
                                     true,
                                     &ZavRunner::GetNeedDownloadGramLibsInfo};

}  // namespace library_pages
}  // namespace zavenko
