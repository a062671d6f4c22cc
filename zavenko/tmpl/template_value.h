// The values a page hands to the template engine: a cell (`Value`), a row of named cells
// (`VarSet`), a list of rows (`Loop`) and a named variable (`Variable`) that is either one
// scalar text or a loop of rows. Plain values, used by the one thread that renders a page.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zavenko {
namespace tmpl {

class Loop;

// Template names match without regard to ASCII letter case: every name entering a table
// through a subscript is upper-cased this way (other bytes stay as they are).
std::string UpperName(const std::string& name);

// One cell of a row: a text and, optionally, a nested loop. When both are set the engine
// uses the text.
class Value {
 public:
  Value();
  Value(const Value& other);
  Value& operator=(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(Value&& other) noexcept;
  ~Value();

  // The nested loop becomes a copy of `loop` (or takes over its rows); the text stays.
  Value& operator=(const Loop& loop);
  Value& operator=(Loop&& loop);
  // The scalar setters replace the text; the nested loop stays.
  Value& operator=(int v);
  Value& operator=(unsigned v);
  Value& operator=(long v);
  Value& operator=(unsigned long v);
  Value& operator=(long long v);
  Value& operator=(unsigned long long v);
  Value& operator=(double v);
  Value& operator=(bool v);
  Value& operator=(const char* v);
  Value& operator=(const std::string& v);
  Value& operator=(std::string&& v);

  std::string text;
  std::unique_ptr<Loop> loop;
};

// One row: its cells in the order they were first set, in one block. A page fills hundreds
// of rows alike, so a row is a short vector rather than a tree of nodes, and a tag finds its
// cell where it found it in the row before (`findNear`). The subscript upper-cases the name
// and appends an empty cell when missing; `emplace` keeps the name as given. As with any
// vector, adding a cell may move the others: take a cell's reference after the last add.
class VarSet {
 public:
  using value_type = std::pair<std::string, Value>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  // By value: the name is upper-cased in place and becomes the key without another copy.
  Value& operator[](std::string name);
  iterator find(const std::string& name);
  const_iterator find(const std::string& name) const;
  // The cell named `name`, looked for first at `hint`, which is then set to where it stands;
  // null when the row has none.
  const value_type* findNear(const std::string& name, size_t& hint) const;
  size_t count(const std::string& name) const { return find(name) == end() ? 0 : 1; }
  // Throws std::out_of_range when the row has no such cell.
  const Value& at(const std::string& name) const;
  // A new cell under `name` as given, unless the row has one already.
  std::pair<iterator, bool> emplace(std::string name, Value value);
  // A new cell under `name` as given, for a row built name by name that holds none of that
  // name yet (not looked for).
  Value& append(std::string name) { return Add(std::move(name), Value())->second; }
  // A row of the one cell `name` (as given) holding `text`, in a block of its size.
  static VarSet OneCell(std::string name, std::string text);
  size_t erase(const std::string& name);

  iterator begin() { return cells_.begin(); }
  iterator end() { return cells_.end(); }
  const_iterator begin() const { return cells_.begin(); }
  const_iterator end() const { return cells_.end(); }
  size_t size() const { return cells_.size(); }
  // Room for `n` cells: a row of thousands built alike takes just what it holds.
  void reserve(size_t n) { cells_.reserve(n); }
  bool empty() const { return cells_.empty(); }
  void clear() { cells_.clear(); }

 private:
  iterator Add(std::string name, Value value);

  std::vector<value_type> cells_;
};

// The rows of a loop, in insertion order.
class Loop : public std::list<VarSet> {
 public:
  using std::list<VarSet>::list;
};

// A named variable. It is a scalar when it holds exactly one row and that row holds the
// empty name "" (whose cell is the text); anything else makes it a loop.
class Variable {
 public:
  explicit Variable(const std::string& name = std::string());
  Variable(const Variable&) = default;
  Variable& operator=(const Variable&) = default;
  Variable(Variable&&) = default;
  Variable& operator=(Variable&&) = default;
  virtual ~Variable();

  // The rows become a copy of `loop`, or take over its rows: a page that builds a large
  // loop hands it over with std::move instead of copying every cell.
  Variable& operator=(const Loop& loop);
  Variable& operator=(Loop&& loop);
  // Each scalar setter appends one row holding the text under "". Right after a template
  // subscript the variable is empty, so subscript-and-assign gives a scalar.
  Variable& operator=(int v);
  Variable& operator=(unsigned v);
  Variable& operator=(long v);
  Variable& operator=(unsigned long v);
  Variable& operator=(long long v);
  Variable& operator=(unsigned long long v);
  Variable& operator=(double v);
  Variable& operator=(bool v);
  Variable& operator=(const char* v);
  Variable& operator=(char* v);
  Variable& operator=(const std::string& v);
  // Takes over the text: a page hands its large data block over without a copy.
  Variable& operator=(std::string&& v);

  // The text under "" in the first row; empty when there is none.
  std::string text() const;
  // True with no rows, or with one row that holds "".
  bool isScalar() const;

  Loop rows;
  std::string name;

 private:
  Variable& AppendText(std::string text);
};

// Number texts as a default-formatted standard stream writes them in the classic locale,
// whatever locale the process runs in.
std::string NumberText(long long v);
std::string NumberText(unsigned long long v);
std::string NumberText(double v);

}  // namespace tmpl
}  // namespace zavenko
