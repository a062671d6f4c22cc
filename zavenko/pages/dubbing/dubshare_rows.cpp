// The shared-dubbing lists' readers (dubshare_rows.h).
#include "zavenko/pages/dubbing/dubshare_rows.h"

#include <vector>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/base64.h"

namespace zavenko {
namespace dubbing {
namespace {

const char kAnonymous[] = "匿名";

bool IsWebAddress(const std::string& address) {
  return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

std::string Base64Of(const std::string& text) {
  std::vector<char> out(static_cast<size_t>(Base64encodeLength(static_cast<int>(text.size()))));
  Base64encode(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
               static_cast<int>(text.size()));
  return std::string(out.data());
}

}  // namespace

tmpl::Loop ReadUnitOptions(sql::Database* db, ZavRunner* runner, DubUnitOptions* options) {
  tmpl::Loop rows;
  sql::TableHandle catalogue(db->getHandle(), "zav_filmtrackNewcatalog",
                             sql::zav_filmtrackNewcatalog_def);
  catalogue.open("unitType == " + std::to_string(kDubbingUnitType) + " AND isDel <> 1");
  for (int i = 0; i < catalogue.recordCount(); ++i) {
    sql::Record* row = catalogue.getRecord(i);
    if (!row) continue;
    DubUnitOption option;
    option.unitId = static_cast<int32_t>(page_kit::RecordInt(row, "unitId"));
    option.name = page_kit::RecordText(row, "name");
    option.picture = page_kit::RecordText(row, "previewImg");
    option.package = page_kit::RecordText(row, "zipUrl");
    option.ready = runner->IsUnitZipFileReady(kDubbingUnitType, option.unitId);
    tmpl::VarSet cells;
    cells["OP_UNIT_ID"] = option.unitId;
    cells["OP_UNIT_NAME"] = option.name;
    rows.push_back(std::move(cells));
    options->emplace(option.unitId, std::move(option));
  }
  return rows;
}

std::vector<SharedDubbing> ReadListedDubbings(sql::Database* db, ZavRunner* runner,
                                              const std::string& where, const std::string& order,
                                              DubUnitOptions* options) {
  std::vector<SharedDubbing> listed;
  sql::TableHandle tracks(db->getHandle(), "zav_filmsharedtrack", sql::zav_filmsharedtrack_def);
  if (order.empty())
    tracks.open(where);
  else
    tracks.open(where, order);
  for (int i = 0; i < tracks.recordCount(); ++i) {
    sql::Record* row = tracks.getRecord(i);
    if (!row) continue;
    SharedDubbing dubbing;
    dubbing.unitId = static_cast<int32_t>(page_kit::RecordInt(row, "unitId"));
    auto unit = options->find(dubbing.unitId);
    if (unit == options->end()) continue;
    dubbing.unit = &unit->second;
    dubbing.file = page_kit::RecordText(row, "mp3File");
    dubbing.file_ready = runner->IsDubbingFileReady(dubbing.file);
    // A dubbing kept only on this computer is listed when its file is here; one on the
    // service is listed either way.
    if (!dubbing.file_ready && !IsWebAddress(dubbing.file)) continue;
    dubbing.rowId = page_kit::RecordInt(row, "_ID");
    dubbing.userId = static_cast<int32_t>(page_kit::RecordInt(row, "userId"));
    dubbing.publicType = static_cast<int32_t>(page_kit::RecordInt(row, "publicType"));
    dubbing.publicName = page_kit::RecordText(row, "publicName");
    if (dubbing.publicName.empty()) dubbing.publicName = kAnonymous;
    listed.push_back(std::move(dubbing));
  }
  return listed;
}

tmpl::VarSet DubbingCells(SharedDubbing& dubbing, bool all_users, int32_t user_id,
                          const std::string& app_dir, const std::string& server_url) {
  DubUnitOption& unit = *dubbing.unit;
  if (!unit.picture_found) {
    unit.cached = page_kit::FindCachedPicture(app_dir, page_kit::PictureFamily::kDubbing,
                                              unit.picture, server_url);
    unit.picture_found = true;
  }
  const std::string pseudo = unit.name + "@" + dubbing.publicName;
  tmpl::VarSet cells;
  if (!all_users) cells["REC_ID"] = static_cast<long long>(dubbing.rowId);
  cells["UNIT_TYPE"] = kDubbingUnitType;
  cells["UNIT_ID"] = dubbing.unitId;
  cells["UNIT_NAME"] = unit.name;
  cells["UNIT_NAME_PSEUDO"] = pseudo;
  if (all_users) cells["UNIT_ID_PSEUDO"] = static_cast<long long>(dubbing.rowId);
  cells["B64_UNIT_NAME_PSEUDO"] = Base64Of(pseudo);
  if (all_users) cells["IS_ME_SHARE"] = dubbing.userId == user_id;
  cells["PUBLIC_TYPE"] = dubbing.publicType;
  cells["PUBLIC_NAME"] = dubbing.publicName;
  cells["CSS_SHARE_BTN"] = dubbing.publicType == 0 ? "delete_share_btn" : "add_share_btn";
  cells["UNIT_HAS_PIC"] = unit.cached.has_pic;
  cells["UNIT_IMG_LOCAL"] = unit.cached.local;
  cells["UNIT_IMG_WEB"] = unit.cached.web;
  cells["UNIT_ZIPFILE"] = unit.package;
  cells["DUBBING_MP3FILE"] = dubbing.file;
  cells["UNIT_ZIP_STATUS"] = page_kit::UnitZipState(unit.ready && dubbing.file_ready);
  return cells;
}

}  // namespace dubbing
}  // namespace zavenko
