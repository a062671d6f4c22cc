// What the library pages read: the downloaded libraries that serve the user's grade, and an
// item's content file below "unit_zip_dl". IO thread (the controllers'); only reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/pages/library/library_kind.h"
#include "zavenko/tmpl/template_value.h"

namespace zavenko {
namespace library_pages {

struct ServingLibrary {
  int32_t libId = 0;
  std::string tagScheme;
};

// The kind's downloaded libraries (a "libXml_old" is set) whose "gradRange" lists
// `grade_key`, in table order; none for an empty key. Throws `sql::Exception`.
std::vector<ServingLibrary> ServingLibraries(sql::Database* sys_db, const LibraryKind& kind,
                                             const std::string& grade_key);

struct LibItemOption {
  std::string text, value;
};

struct LibItemContent {
  std::string content, answer, analysis;
  std::vector<LibItemOption> options;
};

// Reads the item file that "itemCnt" names below `unit_root`: false when the name could
// leave the folder, the file is missing, too large, not XML or has no root "xml".
bool ReadLibItem(const std::string& unit_root, const std::string& item_cnt, LibItemContent* item);

// One row per option with "LIBITEM_VALUE" (the label, plain text), "LIBITEM_TEXT" (the text
// as formatted markup) and "LIBITEM_PICTURE" (the picture's data address, or empty: only a
// kind with picture options shows one, and only a raster data address).
tmpl::Loop OptionRows(const LibItemContent& item, const LibraryKind& kind);

}  // namespace library_pages
}  // namespace zavenko
