// Typed list values: the arguments of process messages. Copyable; each entry is null, bool,
// int, double, string or a nested list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zavenko {
namespace engine {

enum class ValueType { kInvalid, kNull, kBool, kInt, kDouble, kString, kList };

class ListValue {
 public:
  ListValue();
  ListValue(const ListValue& o);
  ListValue& operator=(const ListValue& o);
  ListValue(ListValue&&) noexcept;
  ListValue& operator=(ListValue&&) noexcept;
  ~ListValue();

  size_t GetSize() const;
  // Grows with null entries or cuts to `size`.
  void SetSize(size_t size);
  void Clear();

  // kInvalid for an index past the end.
  ValueType GetType(size_t index) const;
  // Getters answer false, 0, 0.0, "" or an empty list for an entry of another type; an int
  // read as double is widened.
  bool GetBool(size_t index) const;
  int GetInt(size_t index) const;
  double GetDouble(size_t index) const;
  std::string GetString(size_t index) const;
  ListValue GetList(size_t index) const;

  // Setters grow the list with nulls up to `index`.
  void SetNull(size_t index);
  void SetBool(size_t index, bool v);
  void SetInt(size_t index, int v);
  void SetDouble(size_t index, double v);
  void SetString(size_t index, const std::string& v);
  void SetList(size_t index, const ListValue& v);

  bool operator==(const ListValue& o) const;
  bool operator!=(const ListValue& o) const { return !(*this == o); }

 private:
  struct Entry;
  std::vector<Entry> entries_;
  Entry& At(size_t index);
};

}  // namespace engine
}  // namespace zavenko
