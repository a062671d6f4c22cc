/*
 * Stores each entry as a variant whose active alternative is its type. Setters go through At,
 * which grows the list, while getters check GetType first and fall back to a default, so reading
 * never changes the list or throws for a wrong type or index.
 */
#include "engine/values.h"

#include <variant>

namespace zavenko {
namespace engine {

struct ListValue::Entry {
  std::variant<std::monostate, bool, int, double, std::string, ListValue> v;
  bool operator==(const Entry& o) const { return v == o.v; }
};

// Defaulted here rather than in the header because copying or destroying the vector needs the
// complete Entry.
ListValue::ListValue() = default;
ListValue::ListValue(const ListValue& o) = default;
ListValue& ListValue::operator=(const ListValue& o) = default;
ListValue::ListValue(ListValue&&) noexcept = default;
ListValue& ListValue::operator=(ListValue&&) noexcept = default;
ListValue::~ListValue() = default;

size_t ListValue::GetSize() const { return entries_.size(); }
void ListValue::SetSize(size_t size) { entries_.resize(size); }
void ListValue::Clear() { entries_.clear(); }

ListValue::Entry& ListValue::At(size_t index) {
  // With 2 entries and index 4 the list grows to 5: entries 2 and 3 stay null and 4 is about to be
  // set.
  if (index >= entries_.size()) entries_.resize(index + 1);
  return entries_[index];
}

ValueType ListValue::GetType(size_t index) const {
  if (index >= entries_.size()) return ValueType::kInvalid;
  // Must follow the order of the variant's alternatives, as index() picks the element; kInvalid is
  // left out because no stored entry has it.
  static const ValueType kTypes[] = {ValueType::kNull,   ValueType::kBool,   ValueType::kInt,
                                     ValueType::kDouble, ValueType::kString, ValueType::kList};
  return kTypes[entries_[index].v.index()];
}

bool ListValue::GetBool(size_t index) const {
  if (GetType(index) != ValueType::kBool) return false;
  return std::get<bool>(entries_[index].v);
}
int ListValue::GetInt(size_t index) const {
  // Also covers an index past the end, which GetType reports as kInvalid. A double is not
  // narrowed: 2.5 reads as 0.
  if (GetType(index) != ValueType::kInt) return 0;
  return std::get<int>(entries_[index].v);
}
double ListValue::GetDouble(size_t index) const {
  switch (GetType(index)) {
    case ValueType::kDouble:
      return std::get<double>(entries_[index].v);
    case ValueType::kInt:
      return std::get<int>(entries_[index].v);
    default:
      return 0.0;
  }
}
std::string ListValue::GetString(size_t index) const {
  if (GetType(index) != ValueType::kString) return std::string();
  return std::get<std::string>(entries_[index].v);
}
ListValue ListValue::GetList(size_t index) const {
  if (GetType(index) != ValueType::kList) return ListValue();
  return std::get<ListValue>(entries_[index].v);
}

void ListValue::SetNull(size_t index) { At(index).v = std::monostate(); }
void ListValue::SetBool(size_t index, bool v) { At(index).v = v; }
void ListValue::SetInt(size_t index, int v) { At(index).v = v; }
void ListValue::SetDouble(size_t index, double v) { At(index).v = v; }
void ListValue::SetString(size_t index, const std::string& v) { At(index).v = v; }
void ListValue::SetList(size_t index, const ListValue& v) { At(index).v = v; }

// Types count as well as values: int 1 differs from double 1.0, and a trailing null makes two
// lists unequal.
bool ListValue::operator==(const ListValue& o) const { return entries_ == o.entries_; }

}  // namespace engine
}  // namespace zavenko
