// The three resource libraries (listening, vocabulary, grammar) in "sys.db": which libraries
// and items still have to be fetched, how many items of the user's grade are ready, a hit
// counter per item, and whether a word-exercise unit folder is complete. The three kinds
// differ only in their two tables. Any thread; lists are compact JSON arrays.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stdlib.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/grade_words.h"
#include "zavenko/util/program_folders.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

struct LibraryKind {
  const char* catalog;
  const sql::FieldDef* catalog_definitions;
  const char* items;
  const sql::FieldDef* item_definitions;
};

const LibraryKind kListen = {"zav_listenLibCatalog", sql::zav_listenLibCatalog_def,
                             "zav_listenLibItem", sql::zav_listenLibItem_def};
const LibraryKind kLexicon = {"zav_lexiconLibCatalog", sql::zav_lexiconLibCatalog_def,
                              "zav_lexiconLibItem", sql::zav_lexiconLibItem_def};
const LibraryKind kGrammar = {"zav_grammarLibCatalog", sql::zav_grammarLibCatalog_def,
                              "zav_grammarLibItem", sql::zav_grammarLibItem_def};

std::string Text(sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(column);
  return value && !value->isNull() ? Utf8ToAnsi(value->asString()) : std::string();
}

int32_t Number(sql::Record* row, const char* column) {
  const sql::FieldValue* value = row->getValue(column);
  return value ? static_cast<int32_t>(value->asInteger()) : 0;
}

void WriteText(JsonWriter& writer, const std::string& text) {
  writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

bool OffersGrade(sql::Record* row, const std::string& grade_key) {
  if (grade_key.empty()) return false;
  for (const std::string& item : SplitString(Text(row, "gradRange"), ",", false)) {
    if (item == grade_key) return true;
  }
  return false;
}

// The rows of one sys.db table, each written by `write_row` (which may skip it), as a JSON
// array; "[]" without the database or the table, or when it cannot be read.
template <typename WriteRow>
std::string RowsAsJson(ZavRunner* runner, const char* name, const sql::FieldDef* definitions,
                       WriteRow write_row) {
  sql::Database* db = runner->GetSysDb();
  if (!db->isOpen()) return "[]";
  try {
    sql::TableHandle table(db->getHandle(), name, definitions);
    if (!table.exists()) return "[]";
    table.open();
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (int i = 0; i < table.recordCount(); ++i) write_row(writer, table.getRecord(i));
    writer.EndArray();
    return buffer.GetString();
  } catch (const sql::Exception&) {
    return "[]";
  }
}

std::string LibrariesToFetch(ZavRunner* runner, const LibraryKind& kind) {
  const std::string base = runner->GetResourceUrl();
  // "" for an unknown grade name, which no library lists.
  const std::string grade_key = GradeKeyOf(runner->GetCurUserGradeName());
  return RowsAsJson(runner, kind.catalog, kind.catalog_definitions,
                    [&](JsonWriter& writer, sql::Record* row) {
                      if (!Text(row, "libXml_old").empty() || !OffersGrade(row, grade_key)) return;
                      writer.StartObject();
                      writer.Key("libId");
                      writer.Int(Number(row, "libId"));
                      writer.Key("libName");
                      WriteText(writer, Text(row, "libName"));
                      writer.Key("libXml");
                      const std::string xml = Text(row, "libXml");
                      // GetFileName answers "" for a path ending in a separator; a path without one
                      // stays.
                      WriteText(writer, GetFileName(xml));
                      writer.Key("libZip");
                      WriteText(writer, base + Text(row, "libZip"));
                      writer.EndObject();
                    });
}

std::string ItemsToFetch(ZavRunner* runner, const LibraryKind& kind) {
  const std::string base = runner->GetResourceUrl();
  return RowsAsJson(runner, kind.items, kind.item_definitions,
                    [&](JsonWriter& writer, sql::Record* row) {
                      const std::string content = Text(row, "itemCnt");
                      const std::string fetched = Text(row, "itemCnt_old");
                      if (!fetched.empty() && fetched == content) return;
                      writer.StartObject();
                      writer.Key("recId");
                      writer.Int(Number(row, "_ID"));
                      writer.Key("libId");
                      writer.Int(Number(row, "libId"));
                      writer.Key("bookId");
                      writer.Int(Number(row, "bookId"));
                      writer.Key("itemCnt");
                      WriteText(writer, base + content);
                      writer.EndObject();
                    });
}

int32_t ReadyItemsForUser(ZavRunner* runner, const LibraryKind& kind) {
  const std::string grade_key = GradeKeyOf(runner->GetCurUserGradeName());
  if (grade_key.empty()) return 0;
  sql::Database* db = runner->GetSysDb();
  if (!db->isOpen()) return 0;
  try {
    sql::TableHandle catalog(db->getHandle(), kind.catalog, kind.catalog_definitions);
    catalog.open();
    std::string ids;
    for (int i = 0; i < catalog.recordCount(); ++i) {
      sql::Record* row = catalog.getRecord(i);
      if (Text(row, "libXml_old").empty() || !OffersGrade(row, grade_key)) continue;
      if (!ids.empty()) ids += ",";
      ids += std::to_string(Number(row, "libId"));
    }
    if (ids.empty()) return 0;
    sql::TableHandle items(db->getHandle(), kind.items, kind.item_definitions);
    items.open("libId in(" + ids + ") AND itemCnt = itemCnt_old");
    return items.recordCount();
  } catch (const sql::Exception&) {
    return 0;
  }
}

bool HitItem(ZavRunner* runner, const LibraryKind& kind, int32_t item_key) {
  sql::Database* db = runner->GetSysDb();
  if (!db->isOpen()) return false;
  try {
    // Read and write in one transaction, so hits from two threads both count.
    sql::Transaction transaction(*db);
    sql::TableHandle table(db->getHandle(), kind.items, kind.item_definitions);
    table.open("_ID=" + std::to_string(item_key));
    sql::Record* first = table.getTopRecord();
    if (!first) return false;
    int32_t hits = Number(first, "hitCount");
    // A counter at its limit stays there instead of overflowing.
    if (hits < std::numeric_limits<int32_t>::max()) ++hits;
    first->setInteger("hitCount", hits);
    table.updateRecord(first);
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

// The real path of `path`, or "" when it cannot be resolved.
std::string RealPath(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

std::string ZavRunner::GetNeedDownloadLstLibsInfo() { return LibrariesToFetch(this, kListen); }
std::string ZavRunner::GetNeedDownloadLstItemsInfo() { return ItemsToFetch(this, kListen); }
int32_t ZavRunner::GetLstlibItemsCountForUser() { return ReadyItemsForUser(this, kListen); }
bool ZavRunner::HitCountLstLibItem(int32_t key) { return HitItem(this, kListen, key); }
std::string ZavRunner::GetNeedDownloadLexLibsInfo() { return LibrariesToFetch(this, kLexicon); }
std::string ZavRunner::GetNeedDownloadLexItemsInfo() { return ItemsToFetch(this, kLexicon); }
int32_t ZavRunner::GetLexlibItemsCountForUser() { return ReadyItemsForUser(this, kLexicon); }
bool ZavRunner::HitCountLexLibItem(int32_t key) { return HitItem(this, kLexicon, key); }
std::string ZavRunner::GetNeedDownloadGramLibsInfo() { return LibrariesToFetch(this, kGrammar); }
std::string ZavRunner::GetNeedDownloadGramItemsInfo() { return ItemsToFetch(this, kGrammar); }
int32_t ZavRunner::GetGramlibItemsCountForUser() { return ReadyItemsForUser(this, kGrammar); }
bool ZavRunner::HitCountGramLibItem(int32_t key) { return HitItem(this, kGrammar, key); }

bool ZavRunner::IsWordExUnitZipFileReady(const std::string& folder) {
  // The page names the folder: only a relative path of plain names below the unit folder,
  // and no link inside it that leads out, is looked at.
  std::string relative = ReplaceAll(folder, "\\", "/", true);
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  if (!IsSafeRelativePath(relative)) return false;
  const std::string base = JoinPath(GetAppDir(), kUnitZipFolder);
  const std::string real_base = RealPath(base);
  const std::string real_folder = RealPath(JoinPath(base, relative));
  if (real_base.empty() || real_folder.empty()) return false;
  if (real_folder.compare(0, real_base.size() + 1, real_base + "/") != 0) return false;
  return PathExists(JoinPath(real_folder, "__zav__"));
}

}  // namespace zavenko
