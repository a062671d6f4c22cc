// What the library pages read (library_content.h).
#include "zavenko/pages/library/library_content.h"

#include <pugixml.hpp>

#include "zavenko/db/table_handle.h"
#include "zavenko/pages/formatted_text.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace library_pages {
namespace {

// An item is a question with a few options; a file this large is not one.
constexpr uint64_t kMaxItemFileBytes = uint64_t{8} << 20;

// Compares whole parts instead of searching the text, so the key "1" does not match the range
// "10,11".
bool ServesGrade(const std::string& grade_range, const std::string& grade_key) {
  for (const std::string& part : SplitString(grade_range, ",", false))
    if (part == grade_key) return true;
  return false;
}

// A missing element gives an empty text: pugixml answers child() and text() on a null node with
// empty values, so callers need no check.
std::string ElementText(const pugi::xml_node& parent, const char* name) {
  return Utf8ToAnsi(parent.child(name).text().get());
}

}  // namespace

std::vector<ServingLibrary> ServingLibraries(sql::Database* sys_db, const LibraryKind& kind,
                                             const std::string& grade_key) {
  std::vector<ServingLibrary> serving;
  // Leaving here for a null database lets callers pass the result of OpenOrNull straight in. An
  // empty grade key must not reach the comparison with the parts of "gradRange".
  if (!sys_db || grade_key.empty()) return serving;
  sql::TableHandle catalog(sys_db->getHandle(), kind.catalog_table, kind.catalog_definitions);
  catalog.open();
  for (int i = 0; i < catalog.recordCount(); ++i) {
    sql::Record* row = catalog.getRecord(i);
    if (!row || page_kit::RecordText(row, "libXml_old").empty()) continue;
    if (!ServesGrade(page_kit::RecordText(row, "gradRange"), grade_key)) continue;
    serving.push_back({static_cast<int32_t>(page_kit::RecordInt(row, "libId")),
                       page_kit::RecordText(row, "tagScheme")});
  }
  return serving;
}

bool ReadLibItem(const std::string& unit_root, const std::string& item_cnt, LibItemContent* item) {
  // The name comes from the server's package list: one that could leave the unit folder
  // names nothing a download put there.
  const std::string relative = ReplaceAll(item_cnt, "\\", "/", true);
  // Backslashes were replaced first, so the check and the join below see the same separators.
  if (!IsSafeRelativePath(relative)) return false;
  const std::string path = JoinPath(unit_root, relative);
  // The size is tested before load_file, which would read the whole file into memory. The limit is
  // inclusive: 8388608 bytes still pass, one more does not.
  if (!PathExists(path) || DirectoryExists(path) || GetFileSize64(path) > kMaxItemFileBytes)
    return false;
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return false;
  pugi::xml_node root = doc.child("xml");
  if (!root) return false;
  // Nothing is written to `item` until the root is found, so a false result leaves it as it was
  // passed. Options are appended, not replaced, so callers hand in a fresh object.
  item->content = ElementText(root, "content");
  item->answer = ElementText(root, "answer");
  item->analysis = ElementText(root, "analysis");
  for (pugi::xml_node option = root.child("options").child("option"); option;
       option = option.next_sibling("option"))
    item->options.push_back({ElementText(option, "text"), ElementText(option, "value")});
  return true;
}

tmpl::Loop OptionRows(const LibItemContent& item, const LibraryKind& kind) {
  tmpl::Loop rows;
  for (const LibItemOption& option : item.options) {
    tmpl::VarSet row;
    // The option's text goes into just one of the two cells. For a kind without picture options
    // even a data address is formatted as ordinary text.
    const bool picture = kind.picture_options && page_kit::IsRasterDataAddress(option.text);
    row["LIBITEM_VALUE"] = option.value;
    row["LIBITEM_TEXT"] = picture ? std::string() : page_kit::FormattedTextHtml(option.text);
    row["LIBITEM_PICTURE"] = picture ? option.text : std::string();
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace library_pages
}  // namespace zavenko
