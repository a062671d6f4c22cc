// The one way a list parser writes reply entries into a table: look a row up by the entry's
// key, update it or insert a new one, inside the page's transaction (StoreListPage). Every
// refusal of the database throws `sql::Exception`, so one bad entry rolls the whole page back
// and a first page's emptying with it; a page is stored whole or not at all.
//
// Used on the thread that runs the page, within StoreListPage's `store` function.
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>

#include "zavenko/db/sql.h"

namespace zavenko {

class ListTable {
 public:
  ListTable(sql::Database& db, const char* name, const sql::FieldDef* definitions);
  ListTable(const ListTable&) = delete;
  ListTable& operator=(const ListTable&) = delete;

  // Deletes every row.
  void Clear();
  // Deletes the rows `where` selects.
  void Remove(const std::string& where);

  // Calls `fill` with the first row that `where` selects (`inserting` false), or with a fresh
  // row over the table's columns when none does (`inserting` true; `fill` must then set every
  // column the table declares not null), and writes the row.
  using Fill = std::function<void(sql::Record& row, bool inserting)>;
  void Upsert(const std::string& where, const Fill& fill);

  // The rows `where` selects, for parsers that read before they write.
  sql::TableHandle& Select(const std::string& where);

 private:
  sql::TableHandle table_;
};

// `array`'s elements from last to first, for the lists whose first entry must win: it is
// written last, over any earlier duplicate.
void ForEachReversed(const rapidjson::Value& array,
                     const std::function<void(const rapidjson::Value&)>& each);

// A JSON value written back as compact JSON text, texts as UTF-8 (not as \u escapes).
std::string CompactJson(const rapidjson::Value& value);

// A text member for storing: "" when missing or not a text. Replies reach the parsers in the
// program's narrow encoding, which is UTF-8 already, so no conversion is needed here.
std::string EntryText(const rapidjson::Value& entry, const char* key);
// An integer member for storing: `fallback` when missing, not an integer, or out of range.
int32_t EntryInt(const rapidjson::Value& entry, const char* key, int32_t fallback = 0);
int64_t EntryInt64(const rapidjson::Value& entry, const char* key, int64_t fallback = 0);
// A number member (integer or not) for storing: `fallback` when missing or not a number.
double EntryNumber(const rapidjson::Value& entry, const char* key, double fallback = 0);

// A text as a quoted SQL literal for a where text, quotes doubled.
std::string SqlText(const std::string& text);

}  // namespace zavenko
