// One play list in the popup (pop_playlist_controller.h).
#include "zavenko/pages/catalog/pop_playlist_controller.h"

#include <rapidjson/document.h>

#include <map>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PopPlaylistController);

}  // namespace

const char* PopPlaylistController::TitlePrefix(int32_t unit_type) {
  if (unit_type == 0) return "[单词]";
  if (unit_type == 1) return "[课文]";
  return "";
}

std::string PopPlaylistController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string list_id = params["playListId"];
  tmpl::Template page(templatePath);
  page["_CALLER_"] = params["caller"];
  ZavRunner* runner = ZavRunner::Get();
  if (list_id.empty() || !runner) return page.process();
  page_kit::ReadPartially([&] {
    sql::Database* db = page_kit::OpenOrNull(runner->GetUserDb());
    if (!db) return;
    sql::TableHandle lists(db->getHandle(), "zav_playlist", sql::zav_playlist_def);
    if (!lists.exists()) return;
    const std::string where = "playListId == " + page_kit::SqlTextLiteral(list_id);
    lists.open(AnsiToUtf8(where));
    if (lists.recordCount() == 0 || !lists.getTopRecord()) return;
    page["PLAYLIST_ID"] = list_id;
    page["PLAYLIST_NAME"] = page_kit::RecordText(lists.getTopRecord(), "playListName");

    sql::TableHandle wavs(db->getHandle(), "zav_playwavlist", sql::zav_playwavlist_def);
    if (!wavs.exists()) return;
    wavs.open(AnsiToUtf8(where));
    const std::string app_dir = runner->GetAppDir();
    rapidjson::Document entries(rapidjson::kArrayType);
    auto& allocator = entries.GetAllocator();
    for (int i = 0; i < wavs.recordCount(); ++i) {
      sql::Record* row = wavs.getRecord(i);
      if (!row) continue;
      const int64_t key = page_kit::RecordInt(row, "_ID");
      const int32_t unit_id = static_cast<int32_t>(page_kit::RecordInt(row, "unitId"));
      const int32_t unit_type = static_cast<int32_t>(page_kit::RecordInt(row, "type"));
      const std::string wav = page_kit::RecordText(row, "wavUrl");
      std::string unit_name, content;
      if (!runner->GetUnitInfo(unit_id, unit_type, unit_name, content)) continue;
      // The stored name is relative to the unit folder; one that would leave it is no
      // recording of this list.
      const std::string address = page_kit::UnitFileAddress(unit_type, unit_id, wav);
      if (address.empty()) continue;
      if (!PathExists(JoinPath(page_kit::UnitFolderPath(app_dir, unit_type, unit_id), wav)))
        continue;
      const std::string title = TitlePrefix(unit_type) + unit_name + "-" + content;
      rapidjson::Value entry(rapidjson::kObjectType);
      entry.AddMember("title", page_kit::JsonString(title, allocator), allocator);
      entry.AddMember("artist", "", allocator);
      entry.AddMember("wav", page_kit::JsonString(address, allocator), allocator);
      entry.AddMember("keyId", page_kit::JsonString(std::to_string(key), allocator), allocator);
      entries.PushBack(entry, allocator);
    }
    page["PLAYLIST_DATAS"] = page_kit::JsonForScript(entries);
  });
  return page.process();
}

}  // namespace zavenko
