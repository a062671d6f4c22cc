#include "zavenko/net/lib_items_request.h"

#include <vector>

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/net/resource_xml.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/log_helper.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

std::string StoredText(const sql::Record& row, const char* column) {
  const sql::FieldValue* value = row.getValue(std::string(column));
  return value && !value->isNull() ? value->asString() : std::string();
}

}  // namespace

std::string NormaliseItemTags(const std::string& tags) {
  std::string joined;
  for (const std::string& part : SplitString(tags, "@", false)) {
    if (!joined.empty()) joined += "@";
    joined += part;
  }
  return joined;
}

LibItemsRequest::LibItemsRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, true) {}

std::string LibItemsRequest::BuildUrl() { return JoinResourceUrl(baseUrl, libXml); }

bool LibItemsRequest::LoadXml() {
  if (!LoadResourceXml(*this, response, &xml_)) return false;
  return std::string(xml_.document_element().name()) == "xml";
}

bool LibItemsRequest::ParseItems(const LibKind& kind, bool clear_first) {
  const pugi::xml_node root = xml_.child("xml");
  if (!root) return true;
  ZavRunner* runner = ZavRunner::Get();
  sql::Database* db = runner ? runner->GetSysDb() : nullptr;
  if (!db || !db->isOpen()) return true;

  // The file decides which stored rows it replaces, so a file of another library (a
  // damaged catalogue, a misplaced file) would delete that library's items.
  const int file_lib_id = XmlInt(root, "libId");
  if (file_lib_id != libId) {
    ZAV_LOG("%s item file of library %d refused: it names library %d", kind.path, libId,
            file_lib_id);
    return false;
  }

  std::map<int, LibBookEntry> books;
  for (pugi::xml_node book : root.children("book")) {
    LibBookEntry entry;
    entry.bookId = XmlInt(book, "bookId");
    entry.bookName = Utf8ToAnsi(XmlText(book, "bookName"));
    for (pugi::xml_node item : book.child("list").children("item")) {
      LibItemEntry one;
      one.itemId = Utf8ToAnsi(XmlText(item, "itemId"));
      one.itemCnt = Utf8ToAnsi(XmlText(item, "itemCnt"));
      one.itemMp3 = Utf8ToAnsi(XmlText(item, "itemMp3"));
      one.itemTags = NormaliseItemTags(Utf8ToAnsi(XmlText(item, "itemTags")));
      entry.items[one.itemId] = one;
    }
    books[entry.bookId] = std::move(entry);
  }

  try {
    sql::Transaction transaction(*db);
    ListTable table(*db, kind.item_table, kind.item_definitions);
    if (clear_first) table.Clear();
    std::vector<int64_t> stale;  // _IDs of rows the file no longer lists
    sql::TableHandle& rows = table.Select("libId == " + std::to_string(libId));
    for (int i = 0; i < rows.recordCount(); ++i) {
      sql::Record& row = *rows.getRecord(i);
      const int64_t key = row.getKeyIdValue()->asInteger();
      auto book = books.find(static_cast<int>(row.getValue(std::string("bookId"))->asInteger()));
      LibItemEntry* item = nullptr;
      if (book != books.end()) {
        auto found = book->second.items.find(StoredText(row, "itemId"));
        // A second row of the same item is a leftover copy: the first one keeps the item.
        if (found != book->second.items.end() && !found->second.stored) item = &found->second;
      }
      if (!item) {
        stale.push_back(key);
        continue;
      }
      const std::string cnt = StoredText(row, "itemCnt");
      const std::string mp3 = StoredText(row, "itemMp3");
      // A current value moves to "_old", so a change shows as "needs download"; a value not
      // yet downloaded just takes the file's. hitCount is never touched.
      if (cnt == StoredText(row, "itemCnt_old")) row.setString("itemCnt_old", cnt);
      row.setString("itemCnt", AnsiToUtf8(item->itemCnt));
      if (mp3 == StoredText(row, "itemMp3_old")) row.setString("itemMp3_old", mp3);
      row.setString("itemMp3", AnsiToUtf8(item->itemMp3));
      row.setString("bookName", AnsiToUtf8(book->second.bookName));
      row.setString("itemTags", AnsiToUtf8(item->itemTags));
      if (!rows.updateRecord(&row)) throw sql::Exception("item update refused");
      item->stored = true;
    }
    for (auto& [book_id, book] : books) {
      for (auto& [item_id, item] : book.items) {
        if (item.stored) continue;
        sql::Record row(rows.fields());
        row.setInteger("libId", libId);
        row.setInteger("bookId", book_id);
        row.setString("bookName", AnsiToUtf8(book.bookName));
        row.setString("itemId", AnsiToUtf8(item.itemId));
        row.setString("itemCnt", AnsiToUtf8(item.itemCnt));
        row.setString("itemMp3", AnsiToUtf8(item.itemMp3));
        row.setString("itemCnt_old", "");
        row.setString("itemMp3_old", "");
        row.setInteger("hitCount", 0);
        row.setString("itemTags", AnsiToUtf8(item.itemTags));
        if (!rows.addRecord(&row)) throw sql::Exception("item insert refused");
        item.stored = true;
      }
    }
    if (!stale.empty()) {
      std::string ids;
      for (int64_t id : stale) ids += (ids.empty() ? "" : ",") + std::to_string(id);
      table.Remove("_ID in(" + ids + ")");
    }
    transaction.commit();
  } catch (const sql::Exception& e) {
    ZAV_LOG("%s items of library %d not stored: %s", kind.path, libId, e.what());
    return false;
  }
  return true;
}

}  // namespace zavenko
