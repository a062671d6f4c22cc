#include "zavenko/bindings/library_check.h"

#include <string>

#include "engine/call_guarded.h"
#include "zavenko/db/sql.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

std::string Text(sql::Record* row, const char* column) {
  const sql::FieldValue* v = row->getValue(column);
  return v ? Utf8ToAnsi(v->asString()) : std::string();
}

// Whether the file an item names is there. The path comes from a catalogue of the server:
// one that could leave the unit folder names no file a download could have put there, so it
// counts as missing and is never looked up.
bool ItemFilePresent(const std::string& unit_root, const std::string& relative) {
  const std::string path = ReplaceAll(relative, "\\", "/", true);
  if (!IsSafeRelativePath(path)) return false;
  return PathExists(JoinPath(unit_root, path));
}

void CheckKind(ZavRunner* runner, const LibKind& kind) {
  sql::Database* db = runner->GetSysDb();
  if (!db || !db->isOpen()) throw sql::Exception("sys.db is not open");
  const std::string unit_root = JoinPath(runner->GetAppDir(), kUnitZipFolder);
  sql::TableHandle catalog(db->getHandle(), kind.catalog_table, kind.catalog_definitions);
  catalog.open();
  for (int i = 0; i < catalog.recordCount(); ++i) {
    sql::Record* library = catalog.getRecord(i);
    if (!library) continue;
    if (Text(library, "libXml_old").empty()) continue;  // never downloaded
    const int64_t lib_id = library->getValue("libId")->asInteger();
    sql::TableHandle items(db->getHandle(), kind.item_table, kind.item_definitions);
    items.open("libId == " + std::to_string(lib_id) + " AND itemCnt == itemCnt_old");
    for (int j = 0; j < items.recordCount(); ++j) {
      sql::Record* item = items.getRecord(j);
      if (!item) continue;
      bool changed = false;
      const std::string cnt = Text(item, "itemCnt");
      if (cnt == Text(item, "itemCnt_old") && !ItemFilePresent(unit_root, cnt)) {
        item->setString("itemCnt_old", "");
        changed = true;
      }
      const std::string mp3 = Text(item, "itemMp3");
      if (!mp3.empty() && mp3 == Text(item, "itemMp3_old") &&
          !ItemFilePresent(unit_root, StoredSoundPath(mp3))) {
        item->setString("itemMp3_old", "");
        changed = true;
      }
      if (changed) items.updateRecord(item);
    }
  }
}

}  // namespace

std::string StoredSoundPath(const std::string& relative) {
  if (relative.size() > 4 &&
      (relative.find(".mp3") != std::string::npos || relative.find(".MP3") != std::string::npos))
    return relative.substr(0, relative.size() - 4) + ".wav";
  return relative;
}

void CheckLibraryFiles(const LibKind& kind, const LibCheckFlag& flag) {
  ZavRunner* runner = ZavRunner::Get();
  if (!runner || (runner->*flag.is_checked)()) return;
  // A check that throws leaves the kind unchecked: the next request of this kind checks again.
  engine::CallGuarded("library check", [&] {
    CheckKind(runner, kind);
    (runner->*flag.set_checked)(true);
  });
}

}  // namespace zavenko
