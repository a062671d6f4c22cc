#include "zavenko/net/library_package_import.h"

#include <map>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

// A package XML lists items only; anything this large is not one.
constexpr uint64_t kMaxLibraryXmlBytes = uint64_t{64} << 20;

struct LibraryTables {
  const char* kind;
  const char* items;
  const sql::FieldDef* item_definitions;
  const char* catalog;
  const sql::FieldDef* catalog_definitions;
};

const LibraryTables kLibraryTables[] = {
    {"ListenLib", "zav_listenLibItem", sql::zav_listenLibItem_def, "zav_listenLibCatalog",
     sql::zav_listenLibCatalog_def},
    {"LexiconLib", "zav_lexiconLibItem", sql::zav_lexiconLibItem_def, "zav_lexiconLibCatalog",
     sql::zav_lexiconLibCatalog_def},
    {"GrammarLib", "zav_grammarLibItem", sql::zav_grammarLibItem_def, "zav_grammarLibCatalog",
     sql::zav_grammarLibCatalog_def},
};

const LibraryTables* FindTables(const std::string& kind) {
  for (const LibraryTables& tables : kLibraryTables) {
    if (kind == tables.kind) return &tables;
  }
  return nullptr;
}

struct PackageItem {
  int64_t bookId = 0;
  std::string bookName;
  std::string itemId;
  std::string itemCnt;
  std::string itemMp3;
  std::string itemTags;
};

// The non-empty "@"-separated tags joined again with "@".
std::string CleanTags(const std::string& tags) {
  std::string out;
  for (const std::string& tag : SplitString(tags, "@", false)) {
    if (!out.empty()) out += "@";
    out += tag;
  }
  return out;
}

std::string Text(const sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(column);
  return value && !value->isNull() ? value->asString() : std::string();
}

// Reads the package; false when it is not a library XML.
bool ReadPackage(const std::string& xml_path, int64_t* lib_id, std::vector<PackageItem>* items) {
  if (!PathExists(xml_path) || DirectoryExists(xml_path) ||
      GetFileSize64(xml_path) > kMaxLibraryXmlBytes)
    return false;
  pugi::xml_document doc;
  if (!doc.load_file(xml_path.c_str())) return false;
  pugi::xml_node root = doc.child("xml");
  if (!root) return false;
  // The id decides which library's rows are replaced, so it is read strictly: digits only.
  std::string id = root.child("libId").text().get();
  Trim(id);
  if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *lib_id = std::stoll(id);
  // One row per book id and item id: a package that lists an item twice keeps the last.
  std::map<std::pair<int64_t, std::string>, size_t> seen;
  for (pugi::xml_node book = root.child("book"); book; book = book.next_sibling("book")) {
    const int64_t book_id = book.child("bookId").text().as_llong(0);
    const std::string book_name = book.child("bookName").text().get();
    pugi::xml_node list = book.child("list");
    for (pugi::xml_node node = list.child("item"); node; node = node.next_sibling("item")) {
      PackageItem item;
      item.bookId = book_id;
      item.bookName = book_name;
      item.itemId = node.child("itemId").text().get();
      item.itemCnt = node.child("itemCnt").text().get();
      item.itemMp3 = node.child("itemMp3").text().get();
      item.itemTags = CleanTags(node.child("itemTags").text().get());
      auto key = std::make_pair(item.bookId, item.itemId);
      auto found = seen.find(key);
      if (found != seen.end()) {
        (*items)[found->second] = std::move(item);
      } else {
        seen.emplace(std::move(key), items->size());
        items->push_back(std::move(item));
      }
    }
  }
  return true;
}

void FillItem(sql::Record* row, int64_t lib_id, const PackageItem& item) {
  row->setInteger("libId", lib_id);
  row->setInteger("bookId", item.bookId);
  row->setString("bookName", item.bookName);
  row->setString("itemId", item.itemId);
  row->setString("itemCnt", item.itemCnt);
  row->setString("itemMp3", item.itemMp3);
  row->setString("itemCnt_old", item.itemCnt);
  row->setString("itemMp3_old", "");
  row->setString("itemTags", item.itemTags);
}

bool MarkItem(const std::string& kind, int64_t row_id, const char* column, const char* old_column) {
  const LibraryTables* tables = FindTables(kind);
  ZavRunner* runner = ZavRunner::Get();
  if (!tables || !runner) return false;
  sql::Database* db = runner->GetSysDb();
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle table(db->getHandle(), tables->items, tables->item_definitions);
    table.open("_ID == " + std::to_string(row_id));
    if (sql::Record* row = table.getTopRecord()) {
      row->setString(old_column, Text(row, column));
      table.updateRecord(row);
    }
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace

bool IsLibraryKind(const std::string& kind) { return FindTables(kind) != nullptr; }

std::string import_library_package(const std::string& kind, const std::string& xml_path,
                                   int64_t lib_id) {
  const LibraryTables* tables = FindTables(kind);
  ZavRunner* runner = ZavRunner::Get();
  if (!tables || !runner) return "ZAV_ERROR";
  int64_t xml_lib_id = 0;
  std::vector<PackageItem> items;
  if (!ReadPackage(xml_path, &xml_lib_id, &items)) return "ZAV_ERROR";
  // A package asked for as one library must not replace the rows of another.
  if (xml_lib_id != lib_id) return "ZAV_ERROR";
  sql::Database* db = runner->GetSysDb();
  if (!db->isOpen()) return "ZAV_ERROR";
  try {
    // Every step below is undone by the transaction's end unless it commits.
    sql::Transaction transaction(*db);
    sql::TableHandle catalog(db->getHandle(), tables->catalog, tables->catalog_definitions);
    catalog.open("libId == " + std::to_string(lib_id));
    sql::Record* listed = catalog.getTopRecord();
    if (!listed) return "ZAV_ERROR";  // a library the catalogue does not know gets no rows

    sql::TableHandle table(db->getHandle(), tables->items, tables->item_definitions);
    table.open("libId == " + std::to_string(lib_id));
    std::map<std::pair<int64_t, std::string>, sql::Record*> stored;
    for (int i = 0; i < table.recordCount(); ++i) {
      sql::Record* row = table.getRecord(i);
      const sql::FieldValue* book = row->getValue("bookId");
      stored.emplace(std::make_pair(book ? book->asInteger() : 0, Text(row, "itemId")), row);
    }
    for (const PackageItem& item : items) {
      auto found = stored.find({item.bookId, item.itemId});
      if (found != stored.end()) {
        sql::Record* row = found->second;
        FillItem(row, lib_id, item);
        table.updateRecord(row);
        stored.erase(found);
        continue;
      }
      sql::Record row(table.fields());
      FillItem(&row, lib_id, item);
      row.setInteger("hitCount", 0);
      table.addRecord(&row);
    }
    // What is left was not in the package; deleted by row id, never by texts.
    std::string stale;
    for (const auto& entry : stored) {
      if (!stale.empty()) stale += ",";
      stale += std::to_string(entry.second->getKeyIdValue()->asInteger());
    }
    if (!stale.empty()) table.remove("_ID in(" + stale + ")");

    listed->setString("libXml_old", Text(listed, "libXml"));
    catalog.updateRecord(listed);
    transaction.commit();
  } catch (const sql::Exception&) {
    return "ZAV_ERROR";
  }
  return "ZAV_OK";
}

bool mark_item_content_current(const std::string& kind, int64_t row_id) {
  return MarkItem(kind, row_id, "itemCnt", "itemCnt_old");
}

bool mark_item_mp3_current(const std::string& kind, int64_t row_id) {
  return MarkItem(kind, row_id, "itemMp3", "itemMp3_old");
}

}  // namespace zavenko
