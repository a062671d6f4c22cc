// The per-user key and value store "zav_initializeInfo": one-time flags (set while a row
// with the key exists) and a few remembered values (read from the key's first row). The
// table is created on first use; keys go into conditions as quoted SQL texts. Values are
// stored as given, without code-page conversion.
//
// Every function takes an open per-user connection and throws `sql::Exception`; the
// singleton's operations catch it. InitInfoSetFlagOnce looks and inserts in one transaction,
// so two threads cannot both insert its key; the caller of InitInfoWriteValue holds one.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace sql {
class Database;
}  // namespace sql

namespace zavenko {

bool InitInfoHasKey(sql::Database* db, const std::string& key);
// Adds one row with the value "true" even when the key has rows already.
bool InitInfoAddFlag(sql::Database* db, const std::string& key);
// Adds the row only when the key has none; true when the key is set afterwards.
bool InitInfoSetFlagOnce(sql::Database* db, const std::string& key);
// The value of the key's first row; false (value untouched) when the key has none.
bool InitInfoReadValue(sql::Database* db, const std::string& key, std::string* value);
// Updates the key's first row, or adds one when the key has none.
void InitInfoWriteValue(sql::Database* db, const std::string& key, const std::string& value);
// Every key that starts with `prefix` (letter case counts), read in one statement.
std::set<std::string> InitInfoKeysStartingWith(sql::Database* db, const std::string& prefix);
// The same keys handed to `visit` as the statement holds them, each valid only during its
// call, without a set made of them (a key stored twice comes twice).
void ForEachInitInfoKeyStartingWith(sql::Database* db, const std::string& prefix,
                                    const std::function<void(std::string_view)>& visit);

}  // namespace zavenko
