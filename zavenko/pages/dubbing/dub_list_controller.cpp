// The dubbing catalogue (dub_list_controller.h).
#include "zavenko/pages/dubbing/dub_list_controller.h"

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/dubbing/dubshare_rows.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(DubListController);

namespace {

// The groups in the order shown: the value of "difficulty" and the loop of its grades.
const struct {
  int difficulty;
  const char* loop;
} kGroups[] = {
    {1, "UNIT_INFO_1_3"}, {2, "UNIT_INFO_4_6"}, {3, "UNIT_INFO_7_9"}, {4, "UNIT_INFO_10_12"}};

}  // namespace

std::string DubListController::render(const std::string&) {
  ZavRunner* runner = ZavRunner::Get();
  tmpl::Template page(templatePath);
  return page_kit::RenderOrEmptyPage(page, [&] {
    sql::Database* db = runner ? page_kit::OpenOrNull(runner->GetUserDb()) : nullptr;
    if (!db) return;
    const std::string app_dir = runner->GetAppDir();
    const std::string server_url = runner->GetServerUrl();
    const std::string base = "unitType == " + std::to_string(dubbing::kDubbingUnitType) +
                             " AND isDel <> 1 AND difficulty in (";
    for (const auto& group : kGroups) {
      sql::TableHandle catalogue(db->getHandle(), "zav_filmtrackNewcatalog",
                                 sql::zav_filmtrackNewcatalog_def);
      catalogue.open(base + std::to_string(group.difficulty) + ")");
      tmpl::Loop units;
      for (int i = 0; i < catalogue.recordCount(); ++i) {
        sql::Record* row = catalogue.getRecord(i);
        if (!row) continue;
        const int32_t unit_id = static_cast<int32_t>(page_kit::RecordInt(row, "unitId"));
        const page_kit::CachedPicture picture =
            page_kit::FindCachedPicture(app_dir, page_kit::PictureFamily::kDubbing,
                                        page_kit::RecordText(row, "previewImg"), server_url);
        tmpl::VarSet cells;
        cells["UNIT_TYPE"] = dubbing::kDubbingUnitType;
        cells["UNIT_ID"] = unit_id;
        cells["UNIT_NAME"] = page_kit::RecordText(row, "name");
        cells["UNIT_IS_OPEN"] = i == 0 ? 1 : 0;
        cells["UNIT_IS_ENABLE"] = static_cast<int32_t>(page_kit::RecordInt(row, "enable"));
        cells["UNIT_IS_NEW"] = static_cast<int32_t>(page_kit::RecordInt(row, "isNew"));
        cells["UNIT_HAS_PIC"] = picture.has_pic;
        cells["UNIT_IMG_LOCAL"] = picture.local;
        cells["UNIT_IMG_WEB"] = picture.web;
        cells["UNIT_ZIPFILE"] = page_kit::RecordText(row, "zipUrl");
        cells["UNIT_ZIP_STATUS"] =
            page_kit::UnitZipState(runner->IsUnitZipFileReady(dubbing::kDubbingUnitType, unit_id));
        units.push_back(std::move(cells));
      }
      page[group.loop] = std::move(units);
    }
  });
}

}  // namespace zavenko
