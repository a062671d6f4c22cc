// The shared-dubbing lists' readers (dubshare_rows.h).
#include "zavenko/pages/dubbing/dubshare_rows.h"

#include <unordered_set>
#include <vector>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace dubbing {
namespace {

const char kAnonymous[] = "匿名";

// The columns the lists show, read by position: a list of a thousand dubbings reads nothing
// it does not show.
enum TrackColumn { kRowId, kUnitId, kUserId, kPublicType, kPublicName, kFile };

// Sets the cell `name`, already upper case as the engine keeps names; each is set once.
template <class T>
void Put(tmpl::VarSet& cells, const char* name, const T& value) {
  cells.append(name) = value;
}
// A text of this row alone goes in without a copy.
void PutText(tmpl::VarSet& cells, const char* name, std::string&& text) {
  cells.append(name).text = std::move(text);
}

bool IsWebAddress(const std::string& address) {
  return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

std::string Base64Of(const std::string& text) {
  // Encoded in place: the room includes the NUL, which the text then loses.
  std::string out(static_cast<size_t>(Base64encodeLength(static_cast<int>(text.size()))), '\0');
  const int written = Base64encode(&out[0], reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()));
  out.resize(static_cast<size_t>(written - 1));
  return out;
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
  // One listing of the dubbing folder for the whole list, not one look per row.
  const std::unordered_set<std::string> files_here =
      EntryNamesIn(JoinPath(runner->GetAppDir(), kDubbingWavFolder));
  sql::RecordSet tracks(db->getHandle());
  tracks.queryRows(
      "select _ID, unitId, userId, publicType, publicName, mp3File from "
      "zav_filmsharedtrack where " +
          where + (order.empty() ? "" : " order by" + order),
      [&](const sql::Row& row) {
        SharedDubbing dubbing;
        dubbing.unitId = static_cast<int32_t>(row.asInteger(kUnitId));
        auto unit = options->find(dubbing.unitId);
        if (unit == options->end()) return true;
        dubbing.unit = &unit->second;
        dubbing.file = Utf8ToAnsi(row.asString(kFile));
        const std::string name = ZavRunner::DubbingFileName(dubbing.file);
        dubbing.file_ready = !name.empty() && files_here.count(name) > 0;
        // A dubbing kept only on this computer is listed when its file is here; one on the
        // service is listed either way.
        if (!dubbing.file_ready && !IsWebAddress(dubbing.file)) return true;
        dubbing.rowId = row.asInteger(kRowId);
        dubbing.userId = static_cast<int32_t>(row.asInteger(kUserId));
        dubbing.publicType = static_cast<int32_t>(row.asInteger(kPublicType));
        dubbing.publicName = Utf8ToAnsi(row.asString(kPublicName));
        if (dubbing.publicName.empty()) dubbing.publicName = kAnonymous;
        listed.push_back(std::move(dubbing));
        return true;
      });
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
  std::string pseudo = unit.name + "@" + dubbing.publicName;
  tmpl::VarSet cells;
  PutText(cells, "B64_UNIT_NAME_PSEUDO", Base64Of(pseudo));
  Put(cells, "CSS_SHARE_BTN", dubbing.publicType == 0 ? "delete_share_btn" : "add_share_btn");
  PutText(cells, "DUBBING_MP3FILE", std::move(dubbing.file));
  if (all_users) Put(cells, "IS_ME_SHARE", dubbing.userId == user_id);
  PutText(cells, "PUBLIC_NAME", std::move(dubbing.publicName));
  Put(cells, "PUBLIC_TYPE", dubbing.publicType);
  if (!all_users) Put(cells, "REC_ID", static_cast<long long>(dubbing.rowId));
  Put(cells, "UNIT_HAS_PIC", unit.cached.has_pic);
  Put(cells, "UNIT_ID", dubbing.unitId);
  if (all_users) Put(cells, "UNIT_ID_PSEUDO", static_cast<long long>(dubbing.rowId));
  Put(cells, "UNIT_IMG_LOCAL", unit.cached.local);
  Put(cells, "UNIT_IMG_WEB", unit.cached.web);
  Put(cells, "UNIT_NAME", unit.name);
  PutText(cells, "UNIT_NAME_PSEUDO", std::move(pseudo));
  Put(cells, "UNIT_TYPE", kDubbingUnitType);
  Put(cells, "UNIT_ZIPFILE", unit.package);
  Put(cells, "UNIT_ZIP_STATUS", page_kit::UnitZipState(unit.ready && dubbing.file_ready));
  return cells;
}

}  // namespace dubbing
}  // namespace zavenko
