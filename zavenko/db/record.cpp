// Column definitions, values and records.
#include "zavenko/db/record.h"

#include <cctype>
#include <charconv>

#include "zavenko/db/database.h"
#include "zavenko/db/value_reading.h"
#include "zavenko/util/string_util.h"

namespace sql {

namespace {

// A plain ASCII range test: unlike std::isdigit, it takes negative chars from UTF-8 text and does
// not depend on the process locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as SQLite reads it in a statement: optional sign, digits with an optional
// fraction, an optional exponent. Anything else could change what the statement does.
bool isDecimalNumber(const std::string& s) {
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && isDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i, ++digits;
  }
  // The digits on both sides of the point are counted together, so "5." and ".5" pass, while "",
  // "-" and "." end here.
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  // The whole text must be used up: "12abc" stops at i = 2 with n = 5 and is refused, and so is a
  // number with a space before or after it.
  return i == n;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i];
  }
  return out;
}

}  // namespace

// --- FieldDef ---

FieldDef::FieldDef(FieldRole role)
    : role_(role), type_(FieldType::Undefined), flags_(FieldFlags::None) {
  // The other roles keep an empty name and the type Undefined; for an End marker only the role
  // counts.
  if (role == FieldRole::Key) {
    name_ = "_ID";
    type_ = FieldType::Int;
    flags_ = FieldFlags::PrimaryKey;
  }
}

FieldDef::FieldDef(std::string name, FieldType type, FieldFlags flags)
    : name_(std::move(name)), role_(FieldRole::Column), type_(type), flags_(flags) {}

std::string FieldDef::getTypeSql() const {
  switch (type_) {
    case FieldType::Int:
    case FieldType::Bool:
    case FieldType::Time:
      return "INTEGER";
    case FieldType::Text:
      return "TEXT";
    case FieldType::Float:
      return "REAL";
    case FieldType::Undefined:
      break;
  }
  return std::string();
}

std::string FieldDef::getDefinition() const {
  std::string text = name_ + " " + getTypeSql();
  if (isPrimaryKey()) text += " PRIMARY KEY";
  if (isNotNull()) text += " NOT NULL";
  // An Undefined type leaves a space at the end, as in "note ", which trim removes. It works in
  // place and returns a reference to the local, so the return copies the text.
  return trim(text);
}

// --- FieldDefSet ---

FieldDefSet::FieldDefSet(const FieldDef* definitions) {
  if (definitions == nullptr) return;
  // Only an End marker stops the walk, so the array must have one; it is not copied into the set.
  for (const FieldDef* d = definitions; !d->isEndMarker(); ++d) {
    FieldDef copy = *d;
    // The index is the position in this set. It is written to the copy only, so the caller's array
    // keeps -1 and can serve several sets.
    copy.index_ = static_cast<int32_t>(defs_.size());
    byName_[copy.name_] = copy.index_;
    defs_.push_back(std::move(copy));
  }
}

const FieldDef* FieldDefSet::getByIndex(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // Points into defs_, which only the constructor fills, so callers may keep the pointer while the
  // set exists and is not assigned to.
  return &defs_[index];
}

const FieldDef* FieldDefSet::getByName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &defs_[it->second];
}

std::string FieldDefSet::getDefinition() const {
  std::vector<std::string> parts;
  for (const FieldDef& d : defs_) parts.push_back(d.getDefinition());
  return join(parts);
}

std::string FieldDefSet::getNames() const {
  std::vector<std::string> parts;
  for (const FieldDef& d : defs_) parts.push_back(d.getName());
  return join(parts);
}

// --- FieldValue ---

void FieldValue::setValue(const char* text, FieldType type) {
  null_ = text == nullptr;
  text_ = text != nullptr ? text : "";
  type_ = type;
  // A loaded value is what the row already holds: unchanged, it is left out of toSqlUpdate, and
  // toSql quotes it instead of throwing when it is no number.
  changed_ = false;
}

void FieldValue::setValue(const char* text, size_t size, FieldType type) {
  null_ = text == nullptr;
  if (text != nullptr) {
    // Takes exactly `size` bytes, so a NUL inside the text is kept, where the other overload would
    // stop at it.
    text_.assign(text, size);
  } else {
    text_.clear();
  }
  type_ = type;
  changed_ = false;
}

void FieldValue::setNull() {
  null_ = true;
  text_.clear();
  changed_ = true;
}

// The other typed setters end here too. type_ stays as it was, so a value that was never loaded is
// Undefined and asString returns its plain text, even in a Time column.
void FieldValue::setString(std::string text) {
  text_ = std::move(text);
  null_ = false;
  changed_ = true;
}

void FieldValue::setInteger(int64_t value) { setString(int64ToText(value)); }

void FieldValue::setDouble(double value) {
  // Not printf: the toolkit sets the user's locale, whose decimal comma would break SQL.
  char buffer[400];
  // 2.5 becomes "2.50000000", and 0.000000001 becomes "0.00000000". The largest double has 309
  // digits before the point; with sign, point and eight decimals that makes 319 characters, which
  // fit the buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 8);
  // Infinity and NaN become words such as "inf" and "nan", which toSql then refuses for a numeric
  // column.
  setString(result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("nan"));
}

void FieldValue::setBool(bool value) { setString(value ? "1" : "0"); }

std::string FieldValue::asString() const {
  // The value's own type decides here, not the column's: it is Time only when the value was loaded
  // as such.
  if (!null_ && type_ == FieldType::Time) return Timestamp(asInteger()).asString();
  return text_;
}

int64_t FieldValue::asInteger() const {
  if (null_) return 0;
  return zavenko::ReadLeadingInt64(text_);
}

double FieldValue::asDouble() const {
  if (null_) return 0;
  return detail::readLeadingDouble(text_.data(), text_.size());
}

// "1.0", "2" and "true" all read as false.
bool FieldValue::asBool() const { return !null_ && text_ == "1"; }

std::string FieldValue::toSql(FieldType columnType) const {
  if (null_) return "null";
  // The target column's type picks the form of the literal. As asString is used, a value loaded as
  // Time goes into a Text column as the formatted date, not as its seconds.
  if (columnType == FieldType::Text) return "'" + quoteText(asString()) + "'";
  if (isDecimalNumber(text_)) return text_;
  if (changed_) throw Exception("FieldValue::toSql: a numeric column takes decimal numbers only");
  // A loaded value that is no number was stored as text (older files, other writers); it
  // goes back as that text literal, never as SQL, so such rows stay writable and copyable.
  return "'" + quoteText(text_) + "'";
}

// --- Record ---

Record::Record(const FieldDefSet* fields)
    : fields_(fields), values_(fields != nullptr ? fields->count() : 0) {}

// Values already there are kept and added ones start as NULL. The count may then differ from that
// of the column set, so lookups by name check the position again.
void Record::initColumnCount(int n) { values_.resize(n < 0 ? 0 : n); }

void Record::initColumnValue(int index, const char* text, FieldType type) {
  if (FieldValue* v = getValue(index)) v->setValue(text, type);
}

void Record::initColumnValue(int index, const char* text, size_t size, FieldType type) {
  if (FieldValue* v = getValue(index)) v->setValue(text, size, type);
}

FieldValue* Record::getValue(int index) {
  if (index < 0 || index >= count()) return nullptr;
  return &values_[index];
}

const FieldValue* Record::getValue(int index) const {
  return const_cast<Record*>(this)->getValue(index);
}

FieldValue* Record::getValue(const std::string& name) {
  const FieldDef* def = fields_ != nullptr ? fields_->getByName(name) : nullptr;
  // Null for a missing set, for an unknown name, and for a known column whose position lies beyond
  // the record's values.
  return def != nullptr ? getValue(def->getIndex()) : nullptr;
}

const FieldValue* Record::getValue(const std::string& name) const {
  return const_cast<Record*>(this)->getValue(name);
}

FieldValue* Record::getKeyIdValue() {
  if (fields_ == nullptr) return nullptr;
  for (int i = 0; i < fields_->count(); ++i) {
    // The role decides, not the flag: an ordinary column defined with FieldFlags::PrimaryKey is
    // passed over.
    if (fields_->getByIndex(i)->isKey()) return getValue(i);
  }
  return nullptr;
}

const FieldValue* Record::getKeyIdValue() const {
  return const_cast<Record*>(this)->getKeyIdValue();
}

const FieldDef& Record::fieldByName(const std::string& name) const {
  const FieldDef* def = fields_ != nullptr ? fields_->getByName(name) : nullptr;
  if (def == nullptr) throw Exception("Record::fieldByName: field '" + name + "' not found");
  return *def;
}

void Record::setNull(int index) {
  if (FieldValue* v = getValue(index)) v->setNull();
}
void Record::setString(int index, std::string text) {
  if (FieldValue* v = getValue(index)) v->setString(std::move(text));
}
void Record::setInteger(int index, int64_t value) {
  if (FieldValue* v = getValue(index)) v->setInteger(value);
}
void Record::setDouble(int index, double value) {
  if (FieldValue* v = getValue(index)) v->setDouble(value);
}
void Record::setBool(int index, bool value) {
  if (FieldValue* v = getValue(index)) v->setBool(value);
}

// The setters by name look the column up first, so an unknown name throws before any value is
// touched; the setter by position then does the work.
void Record::setNull(const std::string& name) { setNull(fieldByName(name).getIndex()); }
void Record::setString(const std::string& name, std::string text) {
  setString(fieldByName(name).getIndex(), std::move(text));
}
void Record::setInteger(const std::string& name, int64_t value) {
  setInteger(fieldByName(name).getIndex(), value);
}
void Record::setDouble(const std::string& name, double value) {
  setDouble(fieldByName(name).getIndex(), value);
}
void Record::setBool(const std::string& name, bool value) {
  setBool(fieldByName(name).getIndex(), value);
}

std::string Record::getValuesSql() const {
  std::vector<std::string> parts;
  const int n = fields_ != nullptr ? fields_->count() : 0;
  for (int i = 0; i < n; ++i) {
    const FieldDef* def = fields_->getByIndex(i);
    // Goes through the columns in the order getNames uses, so that each literal stands under its
    // name in the insert. This needs a value for every column, since one without a value adds no
    // literal.
    const FieldValue* value = getValue(def->getName());
    if (value != nullptr) parts.push_back(value->toSql(def->getType()));
  }
  return join(parts);
}

std::string Record::toSqlInsert(const std::string& table) const {
  const std::string names = fields_ != nullptr ? fields_->getNames() : std::string();
  // The key column is written too. While it is NULL, SQLite picks the new row's _ID itself. The
  // table name goes in unquoted, as given.
  return "insert into " + table + " (" + names + ") values (" + getValuesSql() + ")";
}

std::string Record::toSqlUpdate(const std::string& table) const {
  std::vector<std::string> parts;
  const int n = fields_ != nullptr ? fields_->count() : 0;
  for (int i = 0; i < n; ++i) {
    const FieldDef* def = fields_->getByIndex(i);
    if (def->isKey()) continue;
    const FieldValue* value = getValue(def->getName());
    // With _ID 7, a loaded name and an age set to 5, the text is "update t set age=5 where _ID =
    // 7"; the name is not mentioned.
    if (value != nullptr && value->isChanged()) {
      parts.push_back(def->getName() + "=" + value->toSql(def->getType()));
    }
  }
  if (parts.empty()) return std::string();
  std::string text = "update " + table + " set " + join(parts);
  // A NULL key gives "_ID = null", which is true for no row, so such an update changes nothing.
  if (const FieldValue* key = getKeyIdValue()) text += " where _ID = " + key->toSql(FieldType::Int);
  return text;
}

void Record::markUnchanged() {
  // Only the flags are cleared; the texts stay. Done before the write succeeded, it would make a
  // retry's toSqlUpdate return "" and lose the changes.
  for (FieldValue& v : values_) v.changed_ = false;
}

}  // namespace sql
