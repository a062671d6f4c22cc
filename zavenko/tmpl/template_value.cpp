// Cells, rows and variables of the template engine, and their number texts.
#include "zavenko/tmpl/template_value.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace zavenko {
namespace tmpl {

// Only the bytes a to z change, by range test and not by locale, so digits, underscores and the
// bytes of UTF-8 letters pass through: "user_1" gives "USER_1". ParseTag folds variable names with
// this, and VarSet::operator[] folds its keys the same way; the two must agree or a tag would miss
// its cell.
std::string UpperName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

namespace {

template <typename T>
std::string IntegerText(T v) {
  // The longest 64-bit texts, "-9223372036854775808" and "18446744073709551615", take 20
  // characters, so the conversion cannot run out of room. to_chars writes no terminating zero; the
  // length comes from result.ptr.
  char buf[24];
  auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
}

}  // namespace

std::string NumberText(long long v) { return IntegerText(v); }
std::string NumberText(unsigned long long v) { return IntegerText(v); }

std::string NumberText(double v) {
  // A default stream writes "%g" with six significant digits; to_chars gives the same
  // text without consulting the process locale (GTK switches it to the user's).
  char buf[32];
  // Six significant digits, with an exponent once the number needs more before the point: 0.5
  // gives "0.5", 100000 gives "100000", 1234567 gives "1.23457e+06".
  auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, result.ptr);
}

Value::Value() = default;

// A copy owns its own nested rows: copying a loop copies each cell in it, which comes back here
// for deeper loops, so the cost is that of the whole tree.
Value::Value(const Value& other)
    : text(other.text), loop(other.loop ? std::make_unique<Loop>(*other.loop) : nullptr) {}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    text = other.text;
    // The new loop is complete before the old one is released, so `other` may be a cell inside the
    // loop being replaced.
    loop = other.loop ? std::make_unique<Loop>(*other.loop) : nullptr;
  }
  return *this;
}

// Being noexcept matters: a std::vector that grows moves its elements only if that cannot throw,
// and would otherwise copy each cell with its nested loop.
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

// Sets the loop and leaves the text alone, just as the text assignments below leave the loop
// alone; one cell can hold both.
Value& Value::operator=(const Loop& l) {
  loop = std::make_unique<Loop>(l);
  return *this;
}

Value& Value::operator=(Loop&& l) {
  loop = std::make_unique<Loop>(std::move(l));
  return *this;
}

// The cast picks one NumberText overload; a plain int would be ambiguous between the long long,
// unsigned long long and double ones.
Value& Value::operator=(int v) { return *this = NumberText(static_cast<long long>(v)); }
Value& Value::operator=(unsigned v) {
  return *this = NumberText(static_cast<unsigned long long>(v));
}
Value& Value::operator=(long v) { return *this = NumberText(static_cast<long long>(v)); }
Value& Value::operator=(unsigned long v) {
  return *this = NumberText(static_cast<unsigned long long>(v));
}
Value& Value::operator=(long long v) { return *this = NumberText(v); }
Value& Value::operator=(unsigned long long v) { return *this = NumberText(v); }
Value& Value::operator=(double v) { return *this = NumberText(v); }
Value& Value::operator=(bool v) { return *this = std::string(v ? "1" : "0"); }
Value& Value::operator=(const char* v) { return *this = std::string(v ? v : ""); }
Value& Value::operator=(const std::string& v) {
  text = v;
  return *this;
}
Value& Value::operator=(std::string&& v) {
  text = std::move(v);
  return *this;
}

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && a.compare(b) == 0;
}

}  // namespace

// Folds the name before searching, which find() does not do: row["title"] reaches the cell
// "TITLE", while find("title") misses it. A missing cell is created empty. The reference lasts
// only until the row gains or loses cells.
Value& VarSet::operator[](std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  auto it = find(name);
  if (it != end()) return it->second;
  return Add(std::move(name), Value())->second;
}

// Appends without looking for a duplicate; callers search first, which keeps names unique within a
// row.
VarSet::iterator VarSet::Add(std::string name, Value value) {
  // Most rows are filled with a dozen cells or so: one block for them from the start.
  if (cells_.capacity() == 0) cells_.reserve(16);
  cells_.emplace_back(std::move(name), std::move(value));
  return cells_.end() - 1;
}

VarSet::iterator VarSet::find(const std::string& name) {
  for (auto it = cells_.begin(); it != cells_.end(); ++it)
    if (SameName(it->first, name)) return it;
  return cells_.end();
}

VarSet::const_iterator VarSet::find(const std::string& name) const {
  for (auto it = cells_.begin(); it != cells_.end(); ++it)
    if (SameName(it->first, name)) return it;
  return cells_.end();
}

const Value& VarSet::at(const std::string& name) const {
  auto it = find(name);
  if (it == end()) throw std::out_of_range("no cell " + name);
  return it->second;
}

// `hint` is the index where the name was last found. Rows filled in the same order then need one
// comparison: if "C" is third in the first row, hint becomes 2 and the next row is tried there
// first. A wrong or too large hint only costs a full search, and a miss leaves it unchanged.
const VarSet::value_type* VarSet::findNear(const std::string& name, size_t& hint) const {
  if (hint < cells_.size() && SameName(cells_[hint].first, name)) return &cells_[hint];
  auto it = find(name);
  if (it == cells_.end()) return nullptr;
  hint = static_cast<size_t>(it - cells_.begin());
  return &*it;
}

// An existing cell keeps its value, and the flag is then false. The name is stored as given,
// without upper-casing.
std::pair<VarSet::iterator, bool> VarSet::emplace(std::string name, Value value) {
  auto it = find(name);
  if (it != end()) return {it, false};
  return {Add(std::move(name), std::move(value)), true};
}

size_t VarSet::erase(const std::string& name) {
  auto it = find(name);
  if (it == end()) return 0;
  cells_.erase(it);
  return 1;
}

Variable::Variable(const std::string& n) : name(n) {}
Variable::~Variable() = default;

Variable& Variable::operator=(const Loop& loop) {
  rows = loop;
  return *this;
}

Variable& Variable::operator=(Loop&& loop) {
  rows = std::move(loop);
  return *this;
}

// Builds the single cell directly, without the block of 16 that Add would reserve for a row that
// stays this small.
VarSet VarSet::OneCell(std::string name, std::string text) {
  VarSet row;
  row.cells_.resize(1);
  row.cells_[0].first = std::move(name);
  row.cells_[0].second.text = std::move(text);
  return row;
}

// Adds a row and replaces nothing: after v = 1 and v = 2 there are two rows, text() gives "1" and
// isScalar() is false. Assigning a Loop, by contrast, replaces all rows.
Variable& Variable::AppendText(std::string text) {
  rows.push_back(VarSet::OneCell(std::string(), std::move(text)));
  return *this;
}

Variable& Variable::operator=(int v) { return AppendText(NumberText(static_cast<long long>(v))); }
Variable& Variable::operator=(unsigned v) {
  return AppendText(NumberText(static_cast<unsigned long long>(v)));
}
Variable& Variable::operator=(long v) { return AppendText(NumberText(static_cast<long long>(v))); }
Variable& Variable::operator=(unsigned long v) {
  return AppendText(NumberText(static_cast<unsigned long long>(v)));
}
Variable& Variable::operator=(long long v) { return AppendText(NumberText(v)); }
Variable& Variable::operator=(unsigned long long v) { return AppendText(NumberText(v)); }
Variable& Variable::operator=(double v) { return AppendText(NumberText(v)); }
Variable& Variable::operator=(bool v) { return AppendText(v ? "1" : "0"); }
Variable& Variable::operator=(const char* v) { return AppendText(v ? v : ""); }
Variable& Variable::operator=(char* v) { return AppendText(v ? v : ""); }
Variable& Variable::operator=(const std::string& v) { return AppendText(v); }
Variable& Variable::operator=(std::string&& v) { return AppendText(std::move(v)); }

// Reads the unnamed cell of the first row, where AppendText puts a plain value; without rows or
// without that cell the text is empty.
std::string Variable::text() const {
  if (rows.empty()) return std::string();
  auto it = rows.front().find(std::string());
  return it == rows.front().end() ? std::string() : it->second.text;
}

// A variable never assigned counts as scalar. A loop of one row does not, unless that row has an
// unnamed cell.
bool Variable::isScalar() const {
  if (rows.empty()) return true;
  return rows.size() == 1 && rows.front().count(std::string()) == 1;
}

}  // namespace tmpl
}  // namespace zavenko
