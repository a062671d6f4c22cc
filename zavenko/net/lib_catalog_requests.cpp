#include "zavenko/net/lib_catalog_requests.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <vector>

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/resource_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {

// The first name is the resource server's folder, the last ours below the unit folder.
const LibKind kGrammarLibKind = {
    "GrammarLib",         "zav_grammarLibCatalog",     sql::zav_grammarLibCatalog_def,
    "zav_grammarLibItem", sql::zav_grammarLibItem_def, kGrammarLibFolder};
const LibKind kLexiconLibKind = {
    "LexiconLib",         "zav_lexiconLibCatalog",     sql::zav_lexiconLibCatalog_def,
    "zav_lexiconLibItem", sql::zav_lexiconLibItem_def, kLexiconLibFolder};
const LibKind kListenLibKind = {
    "ListenLib",         "zav_listenLibCatalog",     sql::zav_listenLibCatalog_def,
    "zav_listenLibItem", sql::zav_listenLibItem_def, kListenLibFolder};

namespace {

std::string StoredText(const sql::Record& row, const char* column) {
  const sql::FieldValue* value = row.getValue(std::string(column));
  return value && !value->isNull() ? value->asString() : std::string();
}

std::string JoinIds(const std::vector<int64_t>& ids) {
  std::string joined;
  for (int64_t id : ids) {
    if (!joined.empty()) joined += ",";
    joined += std::to_string(id);
  }
  return joined;
}

bool IsRealFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SetCatalogValues(sql::Record& row, const LibCatalogEntry& entry,
                      const std::map<int, std::string>& schemes) {
  row.setString("libName", AnsiToUtf8(entry.libName));
  row.setString("gradRange", AnsiToUtf8(entry.gradRange));
  row.setInteger("schemeId", entry.schemeId);
  row.setString("libZip", AnsiToUtf8(entry.libZip));
  auto scheme = schemes.find(entry.schemeId);
  row.setString("tagScheme", scheme == schemes.end() ? "" : AnsiToUtf8(scheme->second));
}

}  // namespace

void TagToJson(const pugi::xml_node& tag, rapidjson::Value& object,
               rapidjson::Document::AllocatorType& allocator) {
  const std::string name = Utf8ToAnsi(XmlText(tag, "name"));
  object.AddMember("name", rapidjson::Value(name.c_str(), allocator), allocator);
  const pugi::xml_node alias = tag.child("alias");
  if (!alias) return;
  rapidjson::Value list(rapidjson::kArrayType);
  for (pugi::xml_node alia : alias.children("alia")) {
    const std::string text = Utf8ToAnsi(alia.child_value());
    rapidjson::Value one(rapidjson::kObjectType);
    one.AddMember("alia", rapidjson::Value(text.c_str(), allocator), allocator);
    list.PushBack(one, allocator);
  }
  object.AddMember("alias", list, allocator);
}

LibCatalogRequest::LibCatalogRequest(const std::string& base_url, const LibKind& kind)
    : httpclient_abstract(base_url, 6, 20, true), kind_(kind) {}

std::string LibCatalogRequest::BuildUrl() {
  return JoinResourceUrl(baseUrl, std::string(kind_.path) + "/libCatalog.xml");
}

bool LibCatalogRequest::LoadXml() {
  if (!LoadResourceXml(*this, response, &xml_)) return false;
  return std::string(xml_.document_element().name()) == "xml";
}

bool LibCatalogRequest::Parse(bool clear_first) {
  const pugi::xml_node root = xml_.child("xml");
  if (!root) return true;
  ZavRunner* runner = ZavRunner::Get();
  sql::Database* db = runner ? runner->GetSysDb() : nullptr;
  if (!db || !db->isOpen()) return true;

  std::map<int, std::string> schemes;
  for (pugi::xml_node scheme : root.children("tagsScheme")) {
    rapidjson::Document tags(rapidjson::kArrayType);
    for (pugi::xml_node tag : scheme.children("tag")) {
      rapidjson::Value object(rapidjson::kObjectType);
      TagToJson(tag, object, tags.GetAllocator());
      tags.PushBack(object, tags.GetAllocator());
    }
    schemes[XmlInt(scheme, "schemeId")] = CompactJson(tags);
  }

  std::map<int, LibCatalogEntry> libraries;
  for (pugi::xml_node library : root.children("library")) {
    LibCatalogEntry entry;
    // The id names the library's folder, so only a whole number is taken for one.
    if (!XmlStrictInt(library, "libId", &entry.libId)) {
      ZAV_LOG("%s catalogue: library without a numeric libId skipped", kind_.path);
      continue;
    }
    entry.libName = Utf8ToAnsi(XmlText(library, "libName"));
    entry.gradRange = Utf8ToAnsi(XmlText(library, "gradRange"));
    entry.schemeId = XmlInt(library, "schemeId");
    entry.libXml = Utf8ToAnsi(XmlText(library, "libXml"));
    entry.libZip = Utf8ToAnsi(XmlText(library, "libZip"));
    libraries[entry.libId] = entry;
  }
  // A placeholder or damaged catalogue must not cost the user every library of the kind.
  if (libraries.empty()) {
    ZAV_LOG("%s catalogue lists no library; the stored catalogue is kept", kind_.path);
    return true;
  }

  std::vector<int64_t> removed;     // library ids no longer listed
  std::vector<int64_t> unreadable;  // _IDs of rows whose libId is no number
  try {
    sql::Transaction transaction(*db);
    ListTable catalog(*db, kind_.catalog_table, kind_.catalog_definitions);
    if (clear_first) catalog.Clear();
    std::set<int> kept;
    sql::TableHandle& rows = catalog.Select("");
    for (int i = 0; i < rows.recordCount(); ++i) {
      sql::Record& row = *rows.getRecord(i);
      int32_t lib_id = 0;
      if (!ParseStrictInt32(StoredText(row, "libId"), &lib_id)) {
        unreadable.push_back(row.getKeyIdValue()->asInteger());
        continue;
      }
      auto listed = libraries.find(lib_id);
      if (listed == libraries.end()) {
        removed.push_back(lib_id);
        continue;
      }
      const LibCatalogEntry& entry = listed->second;
      const std::string stored = StoredText(row, "libXml");
      const std::string stored_old = StoredText(row, "libXml_old");
      // A library whose items were current keeps the applied path in libXml_old, so a
      // changed libXml marks it for fetching; one not yet current just takes the new path.
      if (stored == stored_old) row.setString("libXml_old", stored);
      row.setString("libXml", AnsiToUtf8(entry.libXml));
      SetCatalogValues(row, entry, schemes);
      if (!rows.updateRecord(&row)) throw sql::Exception("catalogue update refused");
      kept.insert(lib_id);
    }
    for (const auto& [lib_id, entry] : libraries) {
      if (kept.count(lib_id)) continue;
      sql::Record row(rows.fields());
      row.setInteger("libId", lib_id);
      row.setString("libXml", AnsiToUtf8(entry.libXml));
      row.setString("libXml_old", "");
      SetCatalogValues(row, entry, schemes);
      if (!rows.addRecord(&row)) throw sql::Exception("catalogue insert refused");
    }
    if (!removed.empty()) {
      const std::string where = "libId in(" + JoinIds(removed) + ")";
      catalog.Remove(where);
      ListTable(*db, kind_.item_table, kind_.item_definitions).Remove(where);
    }
    if (!unreadable.empty()) catalog.Remove("_ID in(" + JoinIds(unreadable) + ")");
    transaction.commit();
  } catch (const sql::Exception& e) {
    ZAV_LOG("%s catalogue not stored: %s", kind_.path, e.what());
    return false;
  }
  // Folders go only once the rows that name them are gone for good.
  const std::string app_dir = runner->GetAppDir();
  for (int64_t lib_id : removed) RemoveLibraryFolder(app_dir, kind_, static_cast<int>(lib_id));
  return true;
}

bool RemoveLibraryFolder(const std::string& app_dir, const LibKind& kind, int lib_id) {
  // Only the three kinds' own folders are ever emptied.
  if (&kind != &kGrammarLibKind && &kind != &kLexiconLibKind && &kind != &kListenLibKind)
    return false;
  if (app_dir.empty()) return false;
  const std::string units = JoinPath(app_dir, kUnitZipFolder);
  const std::string kind_folder = JoinPath(units, kind.folder);
  const std::string folder = JoinPath(kind_folder, std::to_string(lib_id));
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return true;
  if (!IsRealFolder(units) || !IsRealFolder(kind_folder)) {
    ZAV_LOG("library folder %s not removed: a link lies on its way", folder.c_str());
    return false;
  }
  // A link in the library's own place is removed as a link; what it names stays.
  return DeleteDirectoryTree(folder) == 0;
}

}  // namespace zavenko
