// The dictation pages and the recitation outer page (dictation_controller.h).
#include "zavenko/pages/training/dictation_controller.h"

#include <rapidjson/document.h>

#include <atomic>
#include <map>
#include <random>
#include <vector>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/training_lookups.h"
#include "zavenko/pages/training/unit_frame.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/pages/training/word_rows.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(DictationController);
ZAV_REGISTER_PAGE_CONTROLLER(DictationIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(DictationLevel2Controller);

// The result of a dictation is kept under this action.
constexpr int32_t kDictation = 2;
// Neighbours are word units.
constexpr int32_t kWordUnit = 0;

std::atomic<bool> g_seed_pinned{false};
std::atomic<uint64_t> g_pinned_seed{0};

uint64_t RenderSeed() {
  if (g_seed_pinned.load()) return g_pinned_seed.load();
  std::random_device entropy;
  return (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
}

}  // namespace

void SetDictationSeedForTesting(std::optional<uint64_t> seed) {
  g_pinned_seed.store(seed.value_or(0));
  g_seed_pinned.store(seed.has_value());
}

std::string DictationController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  tmpl::Template page(templatePath);
  page_kit::SetUnitQueryCells(page, params, ZavRunner::Get());
  return page.process();
}

std::string DictationIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  page["UNIT_ID"] = params["unitId"];
  page["UNIT_TYPE"] = params["unitType"];
  page["OBJ_ID"] = params["objId"];
  page["BOOK_TYPE"] = params["bookType"];
  page["BOOK_ID"] = params["bookId"];
  page["LESSON_ID"] = params["lessonId"];
  page["INTEGRAL_TYPE"] = page_kit::ReadDecimal(params["integralType"]);

  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  const int32_t obj_id = page_kit::ReadDecimal(params["objId"]);
  const int32_t book_type = page_kit::ReadDecimal(params["bookType"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  const int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);

  page_kit::Neighbours neighbours;
  page_kit::LastResult result;
  // Each lookup fails alone.
  if (runner && obj_id > 0) {
    page_kit::ReadPartially([&] {
      result =
          page_kit::FindLastResult(runner->GetUserDb(), obj_id, unit_id, unit_type, kDictation);
    });
  } else if (runner) {
    if (const BookTable* book = BookTableOf(book_type))
      page_kit::ReadPartially([&] {
        neighbours = BookUnitNeighbours(runner, *book, book_id, lesson_id, unit_id, kWordUnit);
      });
  }
  page_kit::SetNeighbourCells(page, "UNITID", neighbours.previous, neighbours.next, 1);
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;

  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  page["DISP_TITLE"] = "";
  page["LIST_XMLDATA"] = "{}";
  UnitList list;
  if (runner && LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list)) {
    SetUnitTitleCells(page, list.lesson_no, list.unit_name);
    WordRowsForm form;
    form.wav_url = false;
    SetWordRows(page, list, unit_type, unit_id, form);
  }
  return page.process();
}

std::string DictationLevel2Controller::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["_CALLER_"] = params["caller"];
  page["LIST_XMLDATA"] = "{}";
  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  UnitList list;
  if (!runner || !LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list))
    return page.process();
  page["LESSON_NO"] = list.lesson_no;
  page["UNIT_NAME"] = list.unit_name;
  // Each word after the first goes to a position drawn from 0 to the number placed so far,
  // so every order is as likely; the generator is this render's own.
  std::mt19937_64 generator(RenderSeed());
  std::vector<const UnitListItem*> order;
  for (const UnitListItem& item : list.items) {
    const size_t at = order.empty() ? 0 : generator() % (order.size() + 1);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), &item);
  }
  rapidjson::Document words(rapidjson::kObjectType);
  auto& allocator = words.GetAllocator();
  rapidjson::Value unit(rapidjson::kObjectType);
  unit.AddMember("unitId", unit_id, allocator);
  rapidjson::Value items(rapidjson::kArrayType);
  for (const UnitListItem* item : order) {
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("itemId", item->item_id, allocator);
    entry.AddMember(
        "playUrl",
        page_kit::JsonString(ItemPlayAddress(unit_type, unit_id, item->play_url), allocator),
        allocator);
    entry.AddMember("content", page_kit::JsonString(item->content, allocator), allocator);
    entry.AddMember("annotate", page_kit::JsonString(Utf8ToAnsi(item->annotate), allocator),
                    allocator);
    entry.AddMember("itemScore", 0.0, allocator);
    items.PushBack(entry, allocator);
  }
  unit.AddMember("items", items, allocator);
  words.AddMember("xml", unit, allocator);
  page["LIST_XMLDATA"] = page_kit::JsonForScript(words);
  return page.process();
}

}  // namespace zavenko
