// Column readers for the page controllers: a column that is absent reads as 0 or "", texts
// come back converted from the database's UTF-8 to the page text.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/db/record.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace page_kit {

inline int64_t RecordInt(sql::Record* row, const char* column) {
  sql::FieldValue* value = row ? row->getValue(column) : nullptr;
  return value ? value->asInteger() : 0;
}

inline std::string RecordText(sql::Record* row, const char* column) {
  sql::FieldValue* value = row ? row->getValue(column) : nullptr;
  return value ? Utf8ToAnsi(value->asString()) : std::string();
}

}  // namespace page_kit
}  // namespace zavenko
