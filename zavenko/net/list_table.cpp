/*
 * Writes reply entries into a table by key and reads their JSON members leniently. A database
 * refusal surfaces as sql::Exception and so abandons the caller's transaction, whereas an odd or
 * missing member just yields a default. One table handle serves a ListTable's reads and writes, so
 * a later Select or Upsert replaces the rows an earlier Select gave out.
 */
#include "zavenko/net/list_table.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace zavenko {

ListTable::ListTable(sql::Database& db, const char* name, const sql::FieldDef* definitions)
    : table_(db.getHandle(), name, definitions) {}

void ListTable::Clear() {
  if (!table_.truncate()) throw sql::Exception("ListTable: cannot empty " + table_.name());
}

void ListTable::Remove(const std::string& where) {
  if (!table_.remove(where)) throw sql::Exception("ListTable: cannot delete from " + table_.name());
}

sql::TableHandle& ListTable::Select(const std::string& where) {
  if (!table_.open(where)) throw sql::Exception("ListTable: cannot read " + table_.name());
  return table_;
}

void ListTable::Upsert(const std::string& where, const Fill& fill) {
  Select(where);
  // Just the first match is updated, so `where` should pick a unique key; further matches keep
  // their old values.
  if (sql::Record* row = table_.getTopRecord()) {
    fill(*row, false);
    if (!table_.updateRecord(row)) throw sql::Exception("ListTable: update refused");
    return;
  }
  sql::Record row(table_.fields());
  fill(row, true);
  if (!table_.addRecord(&row)) throw sql::Exception("ListTable: insert refused");
}

void ForEachReversed(const rapidjson::Value& array,
                     const std::function<void(const rapidjson::Value&)>& each) {
  if (!array.IsArray()) return;
  // SizeType is unsigned, so i runs from Size() down to 1 and the element is i - 1: three elements
  // are visited as 2, 1, 0, and an empty array ends at once.
  for (rapidjson::SizeType i = array.Size(); i > 0; --i) each(array[i - 1]);
}

std::string CompactJson(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {
const rapidjson::Value* Member(const rapidjson::Value& entry, const char* key) {
  // FindMember needs an object; RapidJSON asserts on other value types.
  if (!entry.IsObject()) return nullptr;
  auto it = entry.FindMember(key);
  return it == entry.MemberEnd() ? nullptr : &it->value;
}
}  // namespace

std::string EntryText(const rapidjson::Value& entry, const char* key) {
  const rapidjson::Value* v = Member(entry, key);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}

int32_t EntryInt(const rapidjson::Value& entry, const char* key, int32_t fallback) {
  const rapidjson::Value* v = Member(entry, key);
  // IsInt refuses 3000000000, 1.0 and "5" alike, so these give the fallback.
  return v && v->IsInt() ? v->GetInt() : fallback;
}

int64_t EntryInt64(const rapidjson::Value& entry, const char* key, int64_t fallback) {
  const rapidjson::Value* v = Member(entry, key);
  return v && v->IsInt64() ? v->GetInt64() : fallback;
}

double EntryNumber(const rapidjson::Value& entry, const char* key, double fallback) {
  const rapidjson::Value* v = Member(entry, key);
  return v && v->IsNumber() ? v->GetDouble() : fallback;
}

std::string SqlText(const std::string& text) { return "'" + sql::quoteText(text) + "'"; }

}  // namespace zavenko
