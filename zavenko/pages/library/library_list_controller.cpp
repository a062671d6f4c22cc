// The libraries' catalogue pages (library_list_controller.h).
#include "zavenko/pages/library/library_list_controller.h"

#include <rapidjson/document.h>

#include "zavenko/pages/library/library_content.h"
#include "zavenko/pages/library/library_tags.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/json_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ListenlibListController);
ZAV_REGISTER_PAGE_CONTROLLER(LexionlibListController);
ZAV_REGISTER_PAGE_CONTROLLER(GrammarlibListController);

}  // namespace

std::string LibraryListController::render(const std::string& query) {
  parseQueryString(query);
  tmpl::Template page(templatePath);
  rapidjson::Document nodes(rapidjson::kArrayType);
  rapidjson::Document downloads(rapidjson::kArrayType);
  int has_library = 0;
  ZavRunner* runner = ZavRunner::Get();
  if (runner) {
    // What was built before an error stays: the page shows the nodes read so far.
    page_kit::ReadPartially([&] {
      const std::vector<library_pages::ServingLibrary> serving =
          library_pages::ServingLibraries(page_kit::OpenOrNull(runner->GetSysDb()), kind_,
                                          page_kit::GradeKeyOf(runner->GetCurUserGradeName()));
      if (serving.empty()) return;
      has_library = 1;
      library_pages::AppendTagTree(library_pages::ParseTagScheme(serving.front().tagScheme), nodes);
    });
    // The runner's list is an array of objects; anything else offers nothing.
    rapidjson::Document listed;
    if (ParseJsonText((runner->*kind_.libraries_to_fetch)(), listed) && listed.IsArray())
      downloads.Swap(listed);
  }
  page["JSON_ZNODES"] = page_kit::JsonForScript(nodes);
  page["JSON_DOWNLOADS"] = page_kit::JsonForScript(downloads);
  page["HAS_LIBRARY"] = has_library;
  return page.process();
}

}  // namespace zavenko
