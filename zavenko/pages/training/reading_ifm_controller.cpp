// The reading and recitation frames of a unit (reading_ifm_controller.h).
#include "zavenko/pages/training/reading_ifm_controller.h"

#include <rapidjson/document.h>

#include <map>
#include <vector>

#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/training/reading_clauses.h"
#include "zavenko/pages/training/training_lookups.h"
#include "zavenko/pages/training/unit_list_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(ReadingIfmController);
ZAV_REGISTER_PAGE_CONTROLLER(ReciteIfmController);

// Neighbours are text units, whatever the page's own unit type.
constexpr int32_t kTextUnit = 1;
// Every item's own recording time takes the reading factor, on both frames.
constexpr double kReadingFactor = 1.5;

struct FrameKind {
  int32_t action_type;   // the action the unit's result is kept under
  double record_factor;  // for the last item's recording time
};
constexpr FrameKind kReading = {1, kReadingFactor};
constexpr FrameKind kRecite = {2, 2.0};

std::string RenderFrame(const std::string& template_path, const std::string& query,
                        const FrameKind& kind) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(template_path);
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
      result = page_kit::FindLastResult(runner->GetUserDb(), obj_id, unit_id, unit_type,
                                        kind.action_type);
    });
  } else if (runner) {
    if (const BookTable* book = BookTableOf(book_type))
      page_kit::ReadPartially([&] {
        neighbours = BookUnitNeighbours(runner, *book, book_id, lesson_id, unit_id, kTextUnit);
      });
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
  page["RECORD_TIME"] = 3;
  UnitList list;
  if (!runner || !LoadUnitList(runner->GetAppDir(), unit_type, unit_id, &list))
    return page.process();
  page["LESSON_NO"] = list.lesson_no;
  page["UNIT_NAME"] = list.unit_name;
  page["DISP_TITLE"] = list.lesson_no + " [" + list.unit_name + "]";

  const std::string folder = page_kit::UnitFolderPath(runner->GetAppDir(), unit_type, unit_id);
  // The last item is the text's closing sound: it plays and is scored with the others but
  // is listed as no clause.
  std::vector<const UnitListItem*> clauses;
  for (size_t i = 0; i + 1 < list.items.size(); ++i) clauses.push_back(&list.items[i]);
  const std::vector<ClauseText> texts = FormatClauses(folder, list.data, clauses);

  rapidjson::Document play(rapidjson::kObjectType);
  auto& allocator = play.GetAllocator();
  rapidjson::Value unit(rapidjson::kObjectType);
  unit.AddMember("unitId", unit_id, allocator);
  unit.AddMember("data", page_kit::JsonString(list.data, allocator), allocator);
  rapidjson::Value items(rapidjson::kArrayType);
  tmpl::Loop rows;
  for (size_t i = 0; i < list.items.size(); ++i) {
    const UnitListItem& item = list.items[i];
    const double seconds = UnitSoundSeconds(folder, item.play_url);
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("itemId", item.item_id, allocator);
    entry.AddMember(
        "playUrl",
        page_kit::JsonString(ItemPlayAddress(unit_type, unit_id, item.play_url), allocator),
        allocator);
    entry.AddMember("itemWavUrl", "", allocator);
    entry.AddMember("itemScore", 0.0, allocator);
    entry.AddMember("itemRecTime", RecordSeconds(kReadingFactor, seconds), allocator);
    // What the engine scores a clause against: its form sentence, or its own text.
    const std::string ref =
        i < texts.size() && !texts[i].sentence.empty() ? texts[i].sentence : item.content;
    entry.AddMember("refText", page_kit::JsonString(ref, allocator), allocator);
    items.PushBack(entry, allocator);
    if (i + 1 == list.items.size()) {
      page["RECORD_TIME"] = RecordSeconds(kind.record_factor, seconds);
      break;
    }
    tmpl::VarSet cells;
    cells["CLAUSE_ID"] = item.item_id;
    cells["CLAUSE_CONTENT"] = texts[i].content;
    cells["CLAUSE_ANNOTATE"] = texts[i].annotate;
    cells["CLAUSE_BREAK"] = item.is_block == "Y" ? "<br/>" : "";
    rows.push_back(std::move(cells));
  }
  unit.AddMember("items", items, allocator);
  play.AddMember("xml", unit, allocator);
  page["LIST_XMLDATA"] = page_kit::JsonForScript(play);
  page["CLAUSE_INFO"] = std::move(rows);
  return page.process();
}

}  // namespace

std::string ReadingIfmController::render(const std::string& query) {
  return RenderFrame(templatePath, query, kReading);
}

std::string ReciteIfmController::render(const std::string& query) {
  return RenderFrame(templatePath, query, kRecite);
}

}  // namespace zavenko
