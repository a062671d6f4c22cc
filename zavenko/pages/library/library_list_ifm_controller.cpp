// The libraries' item list frames (library_list_ifm_controller.h).
#include "zavenko/pages/library/library_list_ifm_controller.h"

#include <cstdint>
#include <vector>

#include "zavenko/db/table_handle.h"
#include "zavenko/pages/formatted_text.h"
#include "zavenko/pages/library/library_content.h"
#include "zavenko/pages/library/library_tags.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// Each frame turns its query into one SQL select over the kind's item table and renders the rows
// found. The grade picks the serving libraries, their ids and tag scheme build the where clause,
// and each item row then has its content file read from the unit folder. The database work runs
// inside one guarded read, while the paging and filter scalars are set after it and so appear on
// every page rendered.
ZAV_REGISTER_PAGE_CONTROLLER(ListenlibListIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(LexionlibListIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(GrammarlibListIfmController);

constexpr int kPageSize = 10;

// A tag path with its empty components dropped, as item tags are stored.
std::string CleanPath(const std::string& path) {
  std::string out;
  // "P@@Q@" becomes "P@Q". Both the requested tag and the scheme's paths pass through here, so
  // that they compare component by component.
  for (const std::string& part : SplitString(path, "@", false))
    out += (out.empty() ? "" : "@") + part;
  return out;
}

}  // namespace

std::string LibraryListIfmController::DecodeTag(const std::string& base64) {
  std::vector<unsigned char> bytes(Base64decodeLength(base64.c_str()), 0);
  const int n = Base64decode(bytes.data(), base64.c_str());
  // The length is the count the decoder returned, not the size of the buffer.
  std::string tag(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(n));
  // Without a NUL, find gives npos and substr keeps the whole text.
  return tag.substr(0, tag.find('\0'));
}

std::string LibraryListIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  int32_t page_no = page_kit::ReadDecimal(params["page"]);
  // A page below 1 would make the offset negative.
  if (page_no < 1) page_no = 1;
  const int32_t unused_only = page_kit::ReadDecimal(params["filterHasUsed"]);
  const std::string tag = CleanPath(DecodeTag(params["tagName"]));
  tmpl::Template page(templatePath);
  bool more = false;
  ZavRunner* runner = ZavRunner::Get();
  if (runner) {
    page_kit::ReadPartially([&] {
      sql::Database* db = page_kit::OpenOrNull(runner->GetSysDb());
      const std::vector<library_pages::ServingLibrary> serving = library_pages::ServingLibraries(
          db, kind_, page_kit::GradeKeyOf(runner->GetCurUserGradeName()));
      tmpl::Loop rows;
      // Past this point `db` is not null, because a null database serves no library, and the id
      // list for "libId in(...)" has at least one entry.
      if (serving.empty()) {
        page["LIBITEM_INFO"] = rows;
        return;
      }
      std::string libraries, scheme;
      for (const library_pages::ServingLibrary& library : serving) {
        libraries += (libraries.empty() ? "" : ",") + std::to_string(library.libId);
        // The first scheme that is not empty, in table order, supplies the tags for all serving
        // libraries.
        if (scheme.empty()) scheme = library.tagScheme;
      }
      std::string tags;
      if (!tag.empty()) {
        // Items are matched by equality with "itemTags", so the chosen tag is expanded into every
        // scheme path at or below it. With "P", "P@Q" and "PX" in the scheme, the tag "P" selects
        // the first two.
        for (const library_pages::LibTagNode& node : library_pages::ParseTagScheme(scheme)) {
          const std::string path = CleanPath(node.name);
          if (library_pages::IsUnderTag(path, tag))
            tags += (tags.empty() ? "" : ",") + page_kit::SqlTextLiteral(path);
        }
      }
      // A row with NULL in either content column drops out too, since SQL does not count a
      // comparison with NULL as true.
      std::string where = "libId in(" + libraries + ") AND itemCnt = itemCnt_old";
      if (!tags.empty()) where += " AND itemTags in(" + tags + ")";
      if (unused_only > 0) where += " AND hitCount=0";
      // A total order, so that the pages neither repeat nor skip an item between them.
      const int64_t offset = (static_cast<int64_t>(page_no) - 1) * kPageSize;
      const std::string select = "select * from " + std::string(kind_.item_table) + " where " +
                                 AnsiToUtf8(where) + " order by hitCount ASC, _ID ASC limit " +
                                 std::to_string(kPageSize + 1) + " offset " +
                                 std::to_string(offset);
      sql::TableHandle items(db->getHandle(), kind_.item_table, kind_.item_definitions);
      items.query(select);
      int n = items.recordCount();
      // The select asks for one row more than a page shows. An eleventh row only proves that a
      // next page exists and is not rendered.
      if (n > kPageSize) {
        more = true;
        n = kPageSize;
      }
      const std::string unit_root = JoinPath(runner->GetAppDir(), kUnitZipFolder);
      for (int i = 0; i < n; ++i) {
        sql::Record* item = items.getRecord(i);
        if (!item) continue;
        tmpl::VarSet row;
        row["DATA_ITEMID"] = static_cast<int32_t>(page_kit::RecordInt(item, "_ID"));
        row["TAG_TITLE"] = ReplaceAll(page_kit::RecordText(item, "itemTags"), "@", "/", true);
        library_pages::LibItemContent content;
        // An unreadable file keeps its row, with "HAS_CONTENT" 0. `content` is then still empty,
        // so the option loop has no rows.
        const bool read =
            library_pages::ReadLibItem(unit_root, page_kit::RecordText(item, "itemCnt"), &content);
        row["HAS_CONTENT"] = read ? 1 : 0;
        row["LIBITEM_CONTENT"] = read ? page_kit::FormattedTextHtml(content.content) : "";
        row["LIBITEM_OPTION"] = library_pages::OptionRows(content, kind_);
        rows.push_back(std::move(row));
      }
      page["LIBITEM_INFO"] = rows;
    });
  }
  page["CUR_PAGENO"] = page_no;
  page["FILTER_USEDITEM"] = unused_only;
  // Echoed in Base64 as received, not in the decoded form used for the filter.
  page["FILTER_TAGNAME"] = params["tagName"];
  page["CLS_PB"] = page_no > 1 ? "p_cls_enable" : "p_cls_disable";
  // Without a runner `more` is still false, so the next button is disabled.
  page["CLS_PN"] = more ? "p_cls_enable" : "p_cls_disable";
  return page.process();
}

}  // namespace zavenko
