// The homework detail pages (homework_detail_controller.h). All results of the task are read
// with one query into a map that every unit then looks its scores up in, so a task of many
// units costs one result query.
#include "zavenko/pages/homework/homework_detail_controller.h"

#include <map>
#include <tuple>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/escape.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(HomeworkDetailController);
ZAV_REGISTER_PAGE_CONTROLLER(HomeworkDetailBuzController);

// What a unit must have before the task may be submitted.
enum class Need { kNone, kAction0, kAction1, kAction2, kBoth };

struct UnitWords {
  const char* action;  // UNIT_ACTIONTYPE_STATUS
  const char* defen;   // UNIT_DEFEN_STATUS while a score is shown
  Need need;
};

// Words units (type 0) are listened to and said (action 1) or written down (action 2),
// texts (type 1) read aloud (1) or recited (2); any other "actionType" asks for both.
UnitWords WordsOf(HomeworkDetailPage kind, int32_t unit_type, int32_t action_type) {
  const bool buz = kind == HomeworkDetailPage::kBuz;
  if (unit_type == 0) {
    if (action_type == 1) return {"action_1", "c1_defen", Need::kAction1};
    if (action_type == 2) return {"action_2", "c2_defen", Need::kAction2};
    return buz ? UnitWords{"action_12", "c12_defen", Need::kBoth}
               : UnitWords{"action_1_2", "c1_2_defen", Need::kBoth};
  }
  if (unit_type == 1) {
    if (action_type == 1) return {"action_3", "c1_defen", Need::kAction1};
    if (action_type == 2) return {"action_4", "c2_defen", Need::kAction2};
    return buz ? UnitWords{"action_34", "c12_defen", Need::kBoth}
               : UnitWords{"action_3_4", "c1_2_defen", Need::kBoth};
  }
  if (!buz) {
    switch (unit_type) {
      case 41:
        return {"action_41", "c0_defen", Need::kNone};
      case 31:
        return {"action_31", "c0_defen", Need::kNone};
      case 21:
        return {"action_21", "c0_defen", Need::kNone};
      case 13:
        return {"action_13", "c0_defen", Need::kNone};
      case 12:
        return {"action_12", "c0_defen", Need::kNone};
      default:
        break;
    }
  }
  return {"action_0", "c0_defen", Need::kAction0};
}

// The unit type whose files the detail page looks for: a film unit (41) keeps its files as
// type 13, an exam unit (21) as the paper kind its name says.
int32_t DetailZipType(int32_t unit_type, const std::string& unit_name) {
  if (unit_type == 41) return 13;
  if (unit_type != 21) return unit_type;
  if (unit_name.find("高考") != std::string::npos) return 6;
  if (unit_name.find("中考") != std::string::npos) return 5;
  return 4;
}

// Units of these types bring no files of their own to this page: they count as here.
bool AlwaysReady(int32_t zip_type) { return zip_type == 31 || zip_type == 13 || zip_type == 12; }

const char* DefaultPicture(int32_t unit_type) {
  switch (unit_type) {
    case 0:
      return "images/muban_shu.png";
    case 1:
      return "images/muban_shu1.png";
    case 4:
      return "images/muban_shu4.png";
    case 5:
      return "images/muban_shu5.png";
    case 6:
      return "images/muban_shu6.png";
    case 10:
      return "images/muban_shu10.png";
    default:
      return nullptr;
  }
}

// (unit id, unit type, action type) -> the first score read for it.
using ResultMap = std::map<std::tuple<int32_t, int32_t, int32_t>, double>;

// While evaluation is not real-time a stored score is not final, so every result stands as
// 999, which shows as "完成". Throws sql::Exception.
ResultMap ReadResults(sql::Database* db, int32_t task_id, bool scores_delayed) {
  ResultMap results;
  sql::TableHandle table(db->getHandle(), "zav_resultlist", sql::zav_resultlist_def);
  if (!table.exists()) return results;
  table.open("objId == " + std::to_string(task_id));
  for (int i = 0; i < table.recordCount(); ++i) {
    sql::Record* row = table.getRecord(i);
    if (!row) continue;
    int32_t action = static_cast<int32_t>(page_kit::RecordInt(row, "actionType"));
    if (action < 0 || action > 2) action = 0;
    sql::FieldValue* fraction = row->getValue("fraction");
    const double score = scores_delayed ? 999.0 : fraction ? fraction->asDouble() : 0.0;
    results.emplace(std::make_tuple(static_cast<int32_t>(page_kit::RecordInt(row, "unitId")),
                                    static_cast<int32_t>(page_kit::RecordInt(row, "type")), action),
                    score);
  }
  return results;
}

std::string ShownScore(double score) {
  return score < 900 ? FormatString("%.1f", score) : std::string("完成");
}

// The question units of one kind fold into the row of the first of them (detail only).
struct QuestionFold {
  int count = 0;
  std::string ids;
};

// The "objId" of a question unit: a text that is not empty, else nothing.
bool QuestionId(const rapidjson::Value& unit, std::string* id) {
  auto it = unit.FindMember("objId");
  if (it == unit.MemberEnd() || !it->value.IsString() || it->value.GetStringLength() == 0)
    return false;
  *id = Utf8ToAnsi(std::string(it->value.GetString(), it->value.GetStringLength()));
  return true;
}

struct UnitListView {
  HomeworkDetailPage kind;
  std::string resource_base;
  ZavRunner* runner;
  const ResultMap* results;
};

// The row of `unit`; false when the unit is folded into an earlier row. Clears `can_submit`
// when the unit lacks a result the task asks for.
bool UnitRow(const UnitListView& view, const rapidjson::Value& unit,
             std::map<int32_t, QuestionFold>& folds, tmpl::VarSet& cells, bool& can_submit) {
  using page_kit::JsonInt;
  using page_kit::JsonText;
  const bool detail = view.kind == HomeworkDetailPage::kDetail;
  const int32_t unit_id = JsonInt(unit, "unitId");
  const int32_t unit_type = JsonInt(unit, "unitType");
  const int32_t action_type = JsonInt(unit, "actionType");
  std::string name = JsonText(unit, "unitName");
  if (name.empty()) name = "[未命名]";

  if (detail && (unit_type == 12 || unit_type == 13)) {
    QuestionFold& fold = folds[unit_type];
    if (fold.count == 0) return false;
    name = FormatString("%s 共%d题", name.c_str(), fold.count);
    cells["QUESTION_IDS"] = fold.ids;
    fold.count = 0;
  }

  cells["UNIT_ID"] = unit_id;
  cells["UNIT_TYPE"] = unit_type;
  cells["UNIT_NAME"] = name;
  cells["CONTENT"] = JsonText(unit, "content");
  const bool has_lesson_no = unit.HasMember("lessonNo");
  cells["HAS_LESSON_NO"] = has_lesson_no;
  cells["LESSON_NO"] = has_lesson_no ? JsonText(unit, "lessonNo") : std::string();
  if (detail) {
    std::string question;
    cells["OBJ_ID"] = QuestionId(unit, &question) ? page_kit::ReadDecimal(question) : 0;
  }
  cells["UNIT_ZIPFILE"] = view.resource_base + JsonText(unit, "zipFile");

  const int32_t zip_type = detail ? DetailZipType(unit_type, name) : unit_type;
  const bool ready = (detail && AlwaysReady(zip_type)) ||
                     (view.runner && view.runner->IsUnitZipFileReady(zip_type, unit_id));
  cells["UNIT_ZIP_STATUS"] = page_kit::UnitZipState(ready);
  // The download asks for the files under the same type, so the state holds after it.
  cells["UNIT_ZIP_TYPE"] = zip_type;

  const UnitWords words = WordsOf(view.kind, unit_type, action_type);
  cells["UNIT_ACTIONTYPE_STATUS"] = words.action;
  std::string score0, score1, score2;
  const ResultMap& results = *view.results;
  auto found = [&](int32_t action) { return results.find({unit_id, unit_type, action}); };
  const bool wants1 = words.need == Need::kAction1 || words.need == Need::kBoth;
  const bool wants2 = words.need == Need::kAction2 || words.need == Need::kBoth;
  if (found(0) != results.end() && action_type == 0) {
    score0 = unit_type == 10 ? std::string("完成") : ShownScore(found(0)->second);
  } else {
    if (found(1) != results.end() && wants1) score1 = ShownScore(found(1)->second);
    if (found(2) != results.end() && wants2) score2 = ShownScore(found(2)->second);
  }
  const bool shown = !score0.empty() || !score1.empty() || !score2.empty();
  cells["UNIT_DEFEN_STATUS"] = shown ? words.defen : "none_defen";
  cells["UNIT_DISP_SCORE0"] = score0;
  cells["UNIT_DISP_SCORE1"] = score1;
  cells["UNIT_DISP_SCORE2"] = score2;

  switch (words.need) {
    case Need::kNone:
      break;
    case Need::kAction0:
      if (score0.empty()) can_submit = false;
      break;
    case Need::kAction1:
      if (score1.empty()) can_submit = false;
      break;
    case Need::kAction2:
      if (score2.empty()) can_submit = false;
      break;
    case Need::kBoth:
      if (score1.empty() || score2.empty()) can_submit = false;
      break;
  }

  if (!detail) {
    const std::string picture = JsonText(unit, "picurl");
    if (!picture.empty())
      cells["UNIT_PIC"] = picture;
    else if (const char* fallback = DefaultPicture(unit_type))
      cells["UNIT_PIC"] = fallback;
  }
  return true;
}

}  // namespace

std::string RenderHomeworkDetail(HomeworkDetailPage kind, const std::string& template_path,
                                 const std::string& query, ZavRunner* runner) {
  std::map<std::string, std::string> params = PageController::parseQueryString(query);
  const int32_t task_id = page_kit::ReadDecimal(params["taskId"]);
  std::string base = runner ? runner->GetResourceUrl() : "";
  if (!base.empty()) base.pop_back();
  tmpl::Template page(template_path);

  page["TASK_ID"] = task_id;
  page["TASK_CANSUBMIT"] = 1;
  const int eval_state = page_kit::EvalStateOf(runner && runner->IsRealTimeEvalMode());
  page["EVAL_STATE"] = eval_state;

  bool task_read = false, read = true;
  sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
  if (db) {
    read = page_kit::ReadPartially([&] {
      sql::TableHandle tasks(db->getHandle(), "zav_tasklist", sql::zav_tasklist_def);
      if (!tasks.exists()) return;
      tasks.open("taskId == " + std::to_string(task_id));
      sql::Record* task = tasks.recordCount() > 0 ? tasks.getRecord(0) : nullptr;
      if (!task) return;
      task_read = true;
      page["TASK_FTIME"] = FormatTimestampMinutes(page_kit::RecordText(task, "ftime"));
      page["TASK_ETIME"] = FormatTimestampMinutes(page_kit::RecordText(task, "etime"));
      std::string remark = page_kit::RecordText(task, "remark");
      EscapeHtml(remark);
      page["TASK_REMARK"] = remark;
      sql::FieldValue* send_dat = task->getValue("sendDat");
      page["TASK_SENDDAT"] = send_dat ? send_dat->asString() : std::string();
      if (kind == HomeworkDetailPage::kBuz) {
        sql::FieldValue* submitted = task->getValue("isSubmit");
        page["TASK_IS_SUBMIT"] = submitted && submitted->asBool();
      }
      const int32_t owner = static_cast<int32_t>(page_kit::RecordInt(task, "taskId"));
      const std::string unit_list = page_kit::RecordText(task, "unitList");

      const ResultMap results = ReadResults(db, owner, eval_state == 1);
      const UnitListView view{kind, base, runner, &results};
      bool can_submit = true;
      tmpl::Loop rows;
      rapidjson::Document units;
      if (!unit_list.empty() && ParseJsonText(unit_list, units) && units.IsArray()) {
        std::map<int32_t, QuestionFold> folds;
        if (kind == HomeworkDetailPage::kDetail) {
          for (const rapidjson::Value& unit : units.GetArray()) {
            const int32_t type = page_kit::JsonInt(unit, "unitType");
            std::string id;
            if ((type != 12 && type != 13) || !unit.IsObject() || !QuestionId(unit, &id)) continue;
            QuestionFold& fold = folds[type];
            ++fold.count;
            fold.ids += (fold.ids.empty() ? "" : ",") + id;
          }
        }
        for (const rapidjson::Value& unit : units.GetArray()) {
          if (!unit.IsObject()) continue;
          tmpl::VarSet cells;
          if (UnitRow(view, unit, folds, cells, can_submit)) rows.push_back(std::move(cells));
        }
      }
      if (!can_submit) page["TASK_CANSUBMIT"] = 0;
      page["UNIT_INFO"] = std::move(rows);
    });
  }
  if (!task_read) page["TASK_NORESULT"] = page_kit::kNoResult;
  // Units that could not be read are not done: the task is not offered for submission
  // after a database error, and the page says why.
  if (task_read && !read) {
    page["TASK_CANSUBMIT"] = 0;
    page["READ_FAILED"] = 1;
  }
  return page.process();
}

std::string HomeworkDetailController::render(const std::string& query) {
  return RenderHomeworkDetail(HomeworkDetailPage::kDetail, templatePath, query, ZavRunner::Get());
}

std::string HomeworkDetailBuzController::render(const std::string& query) {
  return RenderHomeworkDetail(HomeworkDetailPage::kBuz, templatePath, query, ZavRunner::Get());
}

}  // namespace zavenko
