/*
 * Refreshes one library kind's catalogue, notes the rows whose item file is out of date, then
 * fetches those files one by one. A failing catalogue ends the walk with false, while a failing
 * library lets the remaining ones go on. A row is marked applied after its items are stored, so a
 * failed one is picked up by the next call.
 */
#include "zavenko/net/library_sync.h"

#include <vector>

#include "zavenko/db/sql.h"
#include "zavenko/net/lib_items_request.h"
#include "zavenko/net/resource_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/log_helper.h"

namespace zavenko {
namespace {

struct OutOfDate {
  int64_t rowId;
  int32_t libId;
  std::string libXml;  // as stored, UTF-8
};

std::string Stored(sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(std::string(column));
  return value && !value->isNull() ? value->asString() : std::string();
}

}  // namespace

bool SyncLibraryCatalog(const LibKind& kind, const std::string& base_url) {
  {
    LibCatalogRequest catalog(base_url, kind);
    if (!catalog.ExecuteGet() || !catalog.LoadXml() || !catalog.Parse(false)) return false;
  }
  ZavRunner* runner = ZavRunner::Get();
  sql::Database* db = runner ? runner->GetSysDb() : nullptr;
  if (!db || !db->isOpen()) return false;

  // Copied out of the table first, so that its handle is closed before the item requests start.
  std::vector<OutOfDate> libraries;
  try {
    sql::TableHandle table(db->getHandle(), kind.catalog_table, kind.catalog_definitions);
    if (!table.open()) return false;
    for (int i = 0; i < table.recordCount(); ++i) {
      sql::Record* row = table.getRecord(i);
      const std::string xml = Stored(row, "libXml");
      const std::string applied = Stored(row, "libXml_old");
      int32_t lib_id = 0;
      // With "a.xml" applied and "b.xml" listed the row is queued; equal texts or nothing applied
      // yet leave it out.
      if (applied.empty() || applied == xml || !ParseStrictInt32(Stored(row, "libId"), &lib_id))
        continue;
      libraries.push_back({row->getKeyIdValue()->asInteger(), lib_id, xml});
    }
  } catch (const sql::Exception&) {
    return false;
  }

  bool all = true;
  for (const OutOfDate& library : libraries) {
    LibItemsRequest items(base_url);
    items.SetLibrary(library.libId, library.libXml);
    if (!items.ExecuteGet() || !items.LoadXml() || !items.ParseItems(kind, false)) {
      all = false;
      continue;
    }
    try {
      sql::TableHandle table(db->getHandle(), kind.catalog_table, kind.catalog_definitions);
      if (!table.open("_ID == " + std::to_string(library.rowId)) || !table.getTopRecord()) continue;
      sql::Record* row = table.getTopRecord();
      // Records the text that was fetched, not the row's present libXml. If the catalogue has
      // moved on since the scan, the columns still differ and the next call fetches again.
      row->setString("libXml_old", library.libXml);
      if (!table.updateRecord(row)) all = false;
    } catch (const sql::Exception& e) {
      ZAV_LOG("%s library %d not marked applied: %s", kind.path, library.libId, e.what());
      all = false;
    }
  }
  return all;
}

}  // namespace zavenko
