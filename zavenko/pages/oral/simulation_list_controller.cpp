// The mock-exam list (simulation_list_controller.h).
#include "zavenko/pages/oral/simulation_list_controller.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <utility>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/oral/oral_modules.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/json_text.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// Builds the mock-exam list by reading each catalogue row, turning its unit list JSON into three
// fixed slots and copying those slots into the cells of one template row. The slot index ties the
// steps together: the same 0, 1 or 2 selects the parsed unit and the cell names it is written
// under. The module grant is settled before the database is opened, and parsing comes before any
// cell is set, so a rejected exam leaves no partial row.
ZAV_REGISTER_PAGE_CONTROLLER(SimulationListController);

namespace {

// Stands in for an empty "picurl"; like a stored picture, it is written without the resource base
// in front.
constexpr char kDefaultPicture[] = "images/L_090103.jpg";

// The template cell names of one part; an entry's position in kSlots must match the slot
// SlotOfType gives for that part.
struct Slot {
  const char* id;
  const char* type;
  const char* zip_file;
  const char* zip_status;
};
// Part A (unit type 4), part B (5), part C (every other type).
constexpr Slot kSlots[] = {
    {"UNITA_ID", "UNITA_TYPE", "UNITA_ZIPFILE", "UNITA_ZIP_STATUS"},
    {"UNITB_ID", "UNITB_TYPE", "UNITB_ZIPFILE", "UNITB_ZIP_STATUS"},
    {"UNITC_ID", "UNITC_TYPE", "UNITC_ZIPFILE", "UNITC_ZIP_STATUS"},
};

// The result is always 0, 1 or 2, so callers index three-element arrays with it unchecked.
int SlotOfType(int32_t unit_type) {
  if (unit_type == oral::kPartAUnitType) return 0;
  if (unit_type == oral::kPartBUnitType) return 1;
  return 2;
}

struct ExamUnit {
  int32_t id = 0;
  int32_t type = 0;
  std::string zip_file;
};

// The exam's unit in slot order, or false when `unit_list` is not three objects with an
// integer "unitId" and "unitType" and a text "zipFile" that fill slots A, B and C once each.
bool ReadExamUnits(const std::string& unit_list, ExamUnit (&units)[3]) {
  rapidjson::Document doc;
  // The size test matters later: together with the duplicate check it proves that every slot is
  // filled.
  if (unit_list.empty() || !ParseJsonText(unit_list, doc) || !doc.IsArray() || doc.Size() != 3)
    return false;
  bool filled[3] = {false, false, false};
  for (const rapidjson::Value& unit : doc.GetArray()) {
    if (!unit.IsObject()) return false;
    auto id = unit.FindMember("unitId");
    auto type = unit.FindMember("unitType");
    auto zip = unit.FindMember("zipFile");
    // The types are tested before GetInt and GetString, which require a matching value; a number
    // outside 32 bits fails IsInt and rejects the whole exam.
    if (id == unit.MemberEnd() || !id->value.IsInt() || type == unit.MemberEnd() ||
        !type->value.IsInt() || zip == unit.MemberEnd() || !zip->value.IsString())
      return false;
    const int slot = SlotOfType(type->value.GetInt());
    // Three entries with no repeated slot must fill all three, so no final check is needed. Types
    // 4, 5, 9 give slots 0, 1, 2; types 4, 8, 9 give 0, 2, 2 and fail at the third.
    if (filled[slot]) return false;
    filled[slot] = true;
    // Slots are written as they are read, so after a false return `units` may be half filled and
    // must not be used.
    units[slot].id = id->value.GetInt();
    units[slot].type = type->value.GetInt();
    units[slot].zip_file =
        Utf8ToAnsi(std::string(zip->value.GetString(), zip->value.GetStringLength()));
  }
  return true;
}

}  // namespace

std::string SimulationListController::render(const std::string&) {
  return RenderFor(templatePath, ZavRunner::Get());
}

std::string SimulationListController::RenderFor(const std::string& template_path,
                                                ZavRunner* runner) {
  std::string base = runner ? runner->GetResourceUrl() : "";
  // Base and package path are later joined with nothing between them: "x/" and "/a.zip" give
  // "x/a.zip". The guard is needed because pop_back on an empty string is undefined.
  if (!base.empty()) base.pop_back();
  tmpl::Template page(template_path);
  page["VAR_GRADE"] = "";
  const bool granted = oral::IsGranted(runner, oral::kMockExamModule);
  page["MODULE_GRANTED"] = granted;
  // A null runner counts as not granted, so the code after this return uses `runner` without a
  // null check.
  if (!granted) {
    page["TEST_INFO"] = tmpl::Loop();
    return page.process();
  }
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
    // Leaves only the lambda: the page is still processed, with no exam rows, whereas an
    // sql::Exception makes the whole render "".
    if (!db) return;
    sql::TableHandle exams(db->getHandle(), "zav_testcatalog", sql::zav_testcatalog_def);
    // In SQL a NULL isDel makes this condition unknown, so such a row is left out too.
    exams.open(AnsiToUtf8("isDel <> 1"));
    tmpl::Loop rows;
    for (int i = 0; i < exams.recordCount(); ++i) {
      sql::Record* exam = exams.getRecord(i);
      if (!exam) continue;
      ExamUnit units[3];
      if (!ReadExamUnits(page_kit::RecordText(exam, "unitList"), units)) continue;
      // A fresh row for every exam, so that no cell of another exam's row stays behind.
      tmpl::VarSet row;
      row["TEST_ID"] = static_cast<int32_t>(page_kit::RecordInt(exam, "testId"));
      row["TEST_NAME"] = page_kit::RecordText(exam, "testName");
      const std::string picture = page_kit::RecordText(exam, "picurl");
      row["TEST_PIC"] = picture.empty() ? kDefaultPicture : picture;
      bool all_ready = true;
      for (int s = 0; s < 3; ++s) {
        // Asked for every slot, even after one is missing, because each part shows its own state;
        // ready, missing, ready makes the exam's overall state missing.
        const bool ready = runner->IsUnitZipFileReady(units[s].type, units[s].id);
        all_ready = all_ready && ready;
        row[kSlots[s].id] = units[s].id;
        row[kSlots[s].type] = units[s].type;
        row[kSlots[s].zip_file] = base + units[s].zip_file;
        row[kSlots[s].zip_status] = page_kit::UnitZipState(ready);
      }
      row["TEST_ZIP_STATUS"] = page_kit::UnitZipState(all_ready);
      rows.push_back(std::move(row));
    }
    page["TEST_INFO"] = std::move(rows);
  });
}

}  // namespace zavenko
