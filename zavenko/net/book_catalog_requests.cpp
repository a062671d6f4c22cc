/*
 * Files book lists and exercise book ids into the user database. Each book's type picks its table
 * from one array, so a single page may write to several tables. Both Parse methods check the reply
 * and the database before any write, then do all their work in the callback given to
 * StoreListPage. The first page has to be parsed before the others, since it empties the tables
 * they add to.
 */
#include "zavenko/net/book_catalog_requests.h"

#include "zavenko/db/sql.h"
#include "zavenko/net/list_table.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace {

struct CatalogTable {
  const char* name;
  const sql::FieldDef* definitions;
};

// Indexed by "bookType", so the order is fixed. A new entry also needs the range check in Parse
// widened.
const CatalogTable kCatalogs[] = {
    {"zav_bookcatalog", sql::zav_bookcatalog_def},
    {"zav_bookextcatalog", sql::zav_bookextcatalog_def},
    {"zav_phoneticcatalog", sql::zav_phoneticcatalog_def},
    {"zav_phonicscatalog", sql::zav_phonicscatalog_def},
};

sql::Database* UserDb() {
  ZavRunner* runner = ZavRunner::Get();
  return runner ? runner->GetUserDb() : nullptr;
}

}  // namespace

BookListRequestBase::BookListRequestBase(const std::string& base_url, const char* path)
    : PagedListRequest(base_url, path, 6, 50) {}

bool BookListRequestBase::Parse(bool first_page) {
  if (!IsResultOk()) return false;
  const rapidjson::Value* books = JsonMember(Reply(), "bookList");
  if (!books || !books->IsArray()) return false;
  sql::Database* db = UserDb();
  if (!db || !db->isOpen()) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    // All four tables are emptied, even those for which this page holds no book.
    if (first_page)
      for (const auto& t : kCatalogs) ListTable(d, t.name, t.definitions).Clear();
    for (const auto& book : books->GetArray()) {
      // Only a JSON integer will do: "12" in quotes and 12.0 are both passed over.
      const rapidjson::Value* id = JsonMember(&book, "bookId");
      if (!id || !id->IsInt64()) continue;  // a book without its key cannot be filed
      const int type = EntryInt(book, "bookType");
      // Keeps the index into kCatalogs within its four entries.
      if (type < 0 || type > 3) continue;
      const int64_t book_id = id->GetInt64();
      const std::string name = AnsiToUtf8(EntryText(book, "bookName"));
      std::string where = "bookId == " + std::to_string(book_id);
      // Type 3 books also match by name. If the table holds id 5 named "A" and the reply brings id
      // 9 named "A", that row is updated and keeps id 5, since bookId is set only on insertion.
      if (type == 3) where += " OR bookName == " + SqlText(name);
      const rapidjson::Value* lessons = JsonMember(&book, "lessonList");
      const std::string lesson_text =
          lessons && lessons->IsArray() ? AnsiToUtf8(CompactJson(*lessons)) : "";
      // Only a JSON true marks the book as deleted; a missing member or the number 1 stores false.
      const rapidjson::Value* del = JsonMember(&book, "isDel");
      ListTable(d, kCatalogs[type].name, kCatalogs[type].definitions)
          .Upsert(where, [&](sql::Record& row, bool inserting) {
            if (inserting) row.setInteger("bookId", book_id);
            row.setString("bookName", name);
            row.setString("picurl", AnsiToUtf8(EntryText(book, "picurl")));
            row.setString("gradeName", AnsiToUtf8(EntryText(book, "gradeName")));
            row.setString("lessonList", lesson_text);
            row.setBool("isDel", del && del->IsBool() && del->GetBool());
            // Only the second table's rows are given a publisher.
            if (type == 1) row.setString("publishName", AnsiToUtf8(EntryText(book, "publishName")));
          });
    }
  });
}

GetExamQuestionExistBookRequest::GetExamQuestionExistBookRequest(const std::string& base_url)
    : httpclient_abstract(base_url, 6, 20, false) {}

std::string GetExamQuestionExistBookRequest::BuildUrl() {
  return baseUrl + "zavInterface/action/getExamQuestionExistBook.do";
}

bool GetExamQuestionExistBookRequest::IsArrayReply() {
  const rapidjson::Value* root = document.Root(response);
  return root && root->IsArray();
}

// Without `clear_first`, ids absent from the reply keep their rows. An id listed twice makes one
// row, as the second finds the first: [12, 12, "x"] adds only book 12.
bool GetExamQuestionExistBookRequest::Parse(bool clear_first) {
  if (!IsArrayReply()) return false;
  const rapidjson::Value& ids = *document.Root(response);
  sql::Database* db = UserDb();
  if (!db || !db->isOpen()) return false;
  return StoreListPage(db, [&](sql::Database& d) {
    ListTable rows(d, "zav_bookexercise", sql::zav_bookexercise_def);
    if (clear_first) rows.Clear();
    for (const auto& id : ids.GetArray()) {
      if (!id.IsInt64()) continue;
      const int64_t book_id = id.GetInt64();
      rows.Upsert("bookId == " + std::to_string(book_id), [&](sql::Record& row, bool inserting) {
        // Returning here also preserves the isDel value already stored.
        if (!inserting) return;  // a listed book keeps its row
        row.setInteger("bookId", book_id);
        row.setBool("isDel", false);
      });
    }
  });
}

}  // namespace zavenko
