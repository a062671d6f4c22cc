// The unit cards of the oral-practice catalogue (oral_unit_cards.h).
#include "zavenko/pages/oral/oral_unit_cards.h"

#include <memory>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace oral_cards {

const char kListUnreadable[] = "单元列表读取失败，请稍后再试。";

std::string PackageBase(ZavRunner* runner) {
  std::string base = runner ? runner->GetResourceUrl() : std::string();
  if (!base.empty()) base.pop_back();
  return base;
}

std::string UnitsOfType(int32_t unit_type) {
  return "unitType == " + std::to_string(unit_type) + " AND isDel <> 1 ";
}

std::string UnitsOfTypeInArea(int32_t unit_type, const std::string& area) {
  return "unitType == " + std::to_string(unit_type) +
         " AND content == " + page_kit::SqlTextLiteral(area) + " AND isDel <> 1";
}

tmpl::Loop ReadCards(sql::Database* db, const std::string& where, const CardsOf& cards,
                     ZavRunner* runner) {
  sql::TableHandle table(db->getHandle(), "zav_partabccatalog", sql::zav_partabccatalog_def);
  table.open(AnsiToUtf8(where));
  tmpl::Loop rows;
  const int count = table.recordCount();
  for (int i = 0; i < count; ++i) {
    sql::Record* row = table.getRecord(i);
    if (!row) continue;
    const int32_t unit_id = static_cast<int32_t>(page_kit::RecordInt(row, "unitId"));
    const std::string picture = page_kit::RecordText(row, "picurl");
    tmpl::VarSet card;
    card["UNIT_TYPE"] = cards.unit_type;
    card["UNIT_ID"] = unit_id;
    card["UNIT_NAME"] = page_kit::RecordText(row, "unitName");
    if (cards.with_open_flag)
      card["UNIT_IS_OPEN"] = static_cast<int32_t>(page_kit::RecordInt(row, "isFilter"));
    card["UNIT_PIC"] = picture.empty() ? cards.default_picture : picture;
    card["UNIT_ZIPFILE"] = cards.package_base + page_kit::RecordText(row, "zipFile");
    card["UNIT_ZIP_STATUS"] =
        page_kit::UnitZipState(runner && runner->IsUnitZipFileReady(cards.unit_type, unit_id));
    rows.push_back(std::move(card));
  }
  return rows;
}

}  // namespace oral_cards
}  // namespace zavenko
