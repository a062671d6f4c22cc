// The start page of a word-exercise unit (wordexlist_controller.h).
#include "zavenko/pages/training/wordexlist_controller.h"

#include <map>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/catalog/lesson_lookup.h"
#include "zavenko/pages/catalog/main_training_ext_ifm_controller.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/downloaded_pages.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(WordexlistController);

constexpr char kBlank[] = "about:blank";
constexpr char kStartPage[] = "index.html";
constexpr char kUnitMissing[] = "missing";
constexpr char kUnitAbsent[] = "absent";

// The first element of `list` whose `key` is `wanted`, or null.
const rapidjson::Value* FirstWith(const rapidjson::Value& list, const char* key, int32_t wanted) {
  for (const rapidjson::Value& item : list.GetArray())
    if (item.IsObject() && page_kit::JsonInt(item, key) == wanted) return &item;
  return nullptr;
}

}  // namespace

std::string WordexlistController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  const int32_t unit_no = page_kit::ReadDecimal(params["unitId"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  const int32_t lesson_no = page_kit::ReadDecimal(params["lessonId"]);
  ZavRunner* runner = ZavRunner::Get();
  std::string address = kBlank;
  std::string state = kUnitMissing;
  // A database error leaves the frame blank, with nothing said but that the unit is missing.
  page_kit::ReadPartially([&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetSysDb()) : nullptr;
    if (!db) return;
    sql::TableHandle table(db->getHandle(), "zav_wordExBookCatalog",
                           sql::zav_wordExBookCatalog_def);
    table.open("bookId == " + std::to_string(book_id));
    sql::Record* book = table.recordCount() > 0 ? table.getTopRecord() : nullptr;
    const std::string lesson_list = book ? page_kit::RecordText(book, "lessonList") : "";
    rapidjson::Document lessons;
    if (lesson_list.empty() || !ParseJsonText(lesson_list, lessons) || !lessons.IsArray()) return;
    const rapidjson::Value* lesson = FirstWith(lessons, "lessonNo", lesson_no);
    const rapidjson::Value* units = lesson ? page_kit::LessonUnits(*lesson) : nullptr;
    const rapidjson::Value* unit = units ? FirstWith(*units, "unitNo", unit_no) : nullptr;
    if (!unit) return;
    // The catalogue names the folder by the unit's archive, with either separator, from the
    // top of the unit root.
    std::string folder =
        ReplaceAll(MainTrainingExtIfmController::ZipPath(page_kit::JsonText(*unit, "zipFile")),
                   "\\", "/", true);
    while (!folder.empty() && folder[0] == '/') folder.erase(0, 1);
    state = kUnitAbsent;
    if (!MainTrainingExtIfmController::IsUnitPresent(runner->GetAppDir(), folder)) return;
    const std::string start = DownloadedPageAddress(folder, kStartPage);
    if (start.empty()) return;
    address = start;
    state.clear();
  });
  page["INDEX_URL"] = address;
  page["INDEX_STATE"] = state;
  return page.process();
}

}  // namespace zavenko
