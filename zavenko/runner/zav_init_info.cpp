// The per-user key and value store of one-time flags and remembered values.
#include "zavenko/runner/zav_init_info.h"

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"

namespace zavenko {
namespace {

const char kTable[] = "zav_initializeInfo";

std::string KeyCondition(const std::string& key) {
  return "initItem == '" + sql::quoteText(key) + "'";
}

// A handle on the table, created when missing, loaded with the rows of `key`.
class KeyRows {
 public:
  KeyRows(sql::Database* db, const std::string& key)
      : table_(db->getHandle(), kTable, sql::zav_initializeInfo_def) {
    table_.create();
    table_.open(KeyCondition(key));
  }
  sql::TableHandle& table() { return table_; }

 private:
  sql::TableHandle table_;
};

bool AddRow(sql::TableHandle& table, const std::string& key, const std::string& value) {
  sql::Record row(table.fields());
  row.setString("initItem", key);
  row.setString("initValue", value);
  return table.addRecord(&row);
}

}  // namespace

bool InitInfoHasKey(sql::Database* db, const std::string& key) {
  return KeyRows(db, key).table().recordCount() > 0;
}

bool InitInfoAddFlag(sql::Database* db, const std::string& key) {
  KeyRows rows(db, key);
  return AddRow(rows.table(), key, "true");
}

bool InitInfoSetFlagOnce(sql::Database* db, const std::string& key) {
  sql::Transaction transaction(*db);
  KeyRows rows(db, key);
  bool set = rows.table().recordCount() > 0 || AddRow(rows.table(), key, "true");
  transaction.commit();
  return set;
}

bool InitInfoReadValue(sql::Database* db, const std::string& key, std::string* value) {
  KeyRows rows(db, key);
  sql::Record* first = rows.table().getTopRecord();
  if (!first) return false;
  const sql::FieldValue* stored = first->getValue("initValue");
  if (value) value->assign(stored ? stored->asString() : std::string());
  return true;
}

void InitInfoWriteValue(sql::Database* db, const std::string& key, const std::string& value) {
  KeyRows rows(db, key);
  if (sql::Record* first = rows.table().getTopRecord()) {
    first->setString("initValue", value);
    rows.table().updateRecord(first);
  } else {
    AddRow(rows.table(), key, value);
  }
}

void ForEachInitInfoKeyStartingWith(sql::Database* db, const std::string& prefix,
                                    const std::function<void(std::string_view)>& visit) {
  // Only the keys, each read as the statement holds it.
  const std::string select = std::string("select initItem from ") + kTable +
                             " where substr(initItem, 1, " + std::to_string(prefix.size()) +
                             ") == '" + sql::quoteText(prefix) + "'";
  std::string scratch;
  auto each = [&](const sql::Row& row) {
    visit(row.asStringView(0, scratch));
    return true;
  };
  sql::RecordSet rows(db->getHandle());
  try {
    rows.queryRows(select, each);
    return;
  } catch (const sql::Exception&) {
    // Most likely no table yet (a list page asks at every render, so the table is not looked
    // for first): made as every reader here makes it, then read again, failing as it fails.
    sql::TableHandle table(db->getHandle(), kTable, sql::zav_initializeInfo_def);
    table.create();
  }
  rows.queryRows(select, each);
}

std::set<std::string> InitInfoKeysStartingWith(sql::Database* db, const std::string& prefix) {
  std::set<std::string> keys;
  ForEachInitInfoKeyStartingWith(db, prefix, [&keys](std::string_view key) {
    keys.emplace(key);
  });
  return keys;
}

}  // namespace zavenko
