// The listen-and-say frame of a unit (listenandsay_ifm_controller.h).
#include "zavenko/pages/training/listenandsay_ifm_controller.h"

#include <rapidjson/document.h>

#include <map>
#include <memory>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ListenandsayIfmController);

// The result of a unit trained here is kept under this action.
constexpr int32_t kListenAndSay = 1;
// Neighbours are word units.
constexpr int32_t kWordUnit = 0;

// The task's "sendDat" text, raw. Throws `sql::Exception`.
std::string TaskSendDat(ZavRunner* runner, int32_t obj_id) {
  sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
  if (!db) return "";
  sql::TableHandle table(db->getHandle(), "zav_tasklist", sql::zav_tasklist_def);
  if (!table.exists()) return "";
  table.open("taskId == " + std::to_string(obj_id));
  sql::Record* row = table.recordCount() > 0 ? table.getTopRecord() : nullptr;
  sql::FieldValue* value = row ? row->getValue("sendDat") : nullptr;
  return value ? value->asString() : "";
}

// The ready word units beside `unit_id` in its lesson of the book. Throws `sql::Exception`.
page_kit::Neighbours BookNeighbours(ZavRunner* runner, int32_t book_type, int32_t book_id,
                                    int32_t lesson_id, int32_t unit_id) {
  sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
  if (!db || book_id <= 0 || (book_type != 0 && book_type != 1)) return {};
  sql::TableHandle table(db->getHandle(), book_type == 0 ? "zav_bookcatalog" : "zav_bookextcatalog",
                         book_type == 0 ? sql::zav_bookcatalog_def : sql::zav_bookextcatalog_def);
  table.open("bookId == " + std::to_string(book_id) + " AND isDel <> 1");
  if (table.recordCount() == 0 || !table.getTopRecord()) return {};
  const std::string lessons = page_kit::RecordText(table.getTopRecord(), "lessonList");
  return page_kit::FindNeighbours(lessons, lesson_id, unit_id, kWordUnit, runner);
}

}  // namespace

std::string ListenandsayIfmController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  page["SHOW_ANIMAL"] = page_kit::IsPrimaryGradeName(runner ? runner->GetCurUserGradeName() : "");
  // The frame shows no caller; the echoed `_CALLER_` goes unused.
  page_kit::SetUnitQueryCells(page, params, runner);
  page["IFLY_TRAINING_ENABLE"] = runner && runner->IsXfSpeechEvaluationForTrainingEnable();

  const int32_t unit_id = page_kit::ReadDecimal(params["unitId"]);
  const int32_t unit_type = page_kit::ReadDecimal(params["unitType"]);
  const int32_t obj_id = page_kit::ReadDecimal(params["objId"]);
  const int32_t book_type = page_kit::ReadDecimal(params["bookType"]);
  const int32_t book_id = page_kit::ReadDecimal(params["bookId"]);
  const int32_t lesson_id = page_kit::ReadDecimal(params["lessonId"]);
  const bool task_mode = obj_id > 0;

  std::string send_dat;
  page_kit::Neighbours neighbours;
  page_kit::LastResult result;
  // Each lookup fails alone: the others still show.
  if (runner && task_mode) {
    page_kit::ReadPartially([&] { send_dat = TaskSendDat(runner, obj_id); });
    page_kit::ReadPartially([&] {
      result =
          page_kit::FindLastResult(runner->GetUserDb(), obj_id, unit_id, unit_type, kListenAndSay);
    });
  } else if (runner) {
    page_kit::ReadPartially(
        [&] { neighbours = BookNeighbours(runner, book_type, book_id, lesson_id, unit_id); });
  }
  page["PRE_GO_HIDDEN"] = neighbours.previous > 0 ? "" : page_kit::kGoHidden;
  page["PRE_GO_UNITID"] = neighbours.previous;
  page["NEXT_GO_HIDDEN"] = neighbours.next > 0 ? "" : page_kit::kGoHidden;
  page["NEXT_GO_UNITID"] = neighbours.next;
  page["RESULT_SCORE"] = result.score;
  page["RESULT_UUID"] = result.uuid;
  page["OBJ_UNIT_SENDWAV"] = task_mode && send_dat == "Y" ? "Y" : "N";

  page["LESSON_NO"] = "";
  page["UNIT_NAME"] = "";
  page["DISP_TITLE"] = "";
  page["LIST_XMLDATA"] = "{}";
  UnitList list;
  if (runner && LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list)) {
    page["LESSON_NO"] = list.lesson_no;
    page["UNIT_NAME"] = list.unit_name;
    page["DISP_TITLE"] = list.lesson_no + " [" + list.unit_name + "]";
    rapidjson::Document play(rapidjson::kObjectType);
    auto& allocator = play.GetAllocator();
    rapidjson::Value unit(rapidjson::kObjectType);
    unit.AddMember("unitId", unit_id, allocator);
    unit.AddMember("data", page_kit::JsonString(list.data, allocator), allocator);
    rapidjson::Value items(rapidjson::kArrayType);
    tmpl::Loop words;
    for (const UnitListItem& item : list.items) {
      const std::string play_url = ItemPlayAddress(unit_type, unit_id, item.play_url);
      const std::string phonetic = Utf8ToAnsi(item.phonogram);
      rapidjson::Value entry(rapidjson::kObjectType);
      entry.AddMember("itemId", item.item_id, allocator);
      entry.AddMember("playUrl", page_kit::JsonString(play_url, allocator), allocator);
      entry.AddMember("itemWavUrl", "", allocator);
      entry.AddMember("itemScore", 0.0, allocator);
      items.PushBack(entry, allocator);
      tmpl::VarSet cells;
      cells["WORD_ID"] = item.item_id;
      cells["WORD_CONTENT"] = item.content;
      cells["WORD_PHONOGRAM"] = ShownPhonogram(item.phonogram);
      cells["WORD_ANNOTATE"] = item.annotate;
      // Long texts take the smaller styles; the phonetic text is measured as the page
      // text, the word by its bytes.
      cells["LINE_STYLE"] = GbkLength(phonetic) >= 35 ? "lh_style2" : "lh_style1";
      cells["WORD_STYLE"] = item.content.size() > 13 ? "b_style2" : "b_style1";
      words.push_back(std::move(cells));
    }
    unit.AddMember("items", items, allocator);
    play.AddMember("xml", unit, allocator);
    page["LIST_XMLDATA"] = page_kit::JsonForScript(play);
    page["WORD_INFO"] = std::move(words);
  }
  return page.process();
}

}  // namespace zavenko
