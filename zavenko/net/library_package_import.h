// The library tables' side of a library download: a library package's XML read into the
// kind's item table with its catalogue row marked current, and single item files marked
// current once stored. "Current" means a column's "_old" copy equals the column.
//
// Kinds are "ListenLib", "LexiconLib" and "GrammarLib"; any other text is refused. Every
// text is stored as the UTF-8 it arrives in. All work goes through the shared "sys.db"
// connection of the singleton; each step is one transaction, which the database layer keeps
// to this thread until it ends and rolls back on any failure. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace zavenko {

// True for the three library kinds.
bool IsLibraryKind(const std::string& kind);

// Reads the library XML at `xml_path` into the kind's item table and marks the library's
// catalogue row current: "ZAV_OK", or "ZAV_ERROR" when the file is missing, too large or
// not a library XML, the kind is unknown, the XML names another library than `lib_id` (the
// one the package was asked for), no catalogue row has that id or the database fails. The
// package replaces the library's earlier rows: an item already stored (same book id and
// item id) is updated in place and keeps its row id and hit count, new items are added and
// items the package no longer holds are deleted. All of it is one transaction: a refusal
// or a failure leaves every table as it was.
std::string import_library_package(const std::string& kind, const std::string& xml_path,
                                   int64_t lib_id);

// Mark the item row `row_id` as holding its current content or recording. False only when
// the kind is unknown or the database is closed or fails; a row that does not exist
// changes nothing and answers true.
bool mark_item_content_current(const std::string& kind, int64_t row_id);
bool mark_item_mp3_current(const std::string& kind, int64_t row_id);

}  // namespace zavenko
