// Column sets, values and the statement texts records turn into.
#include "zavenko/db/record.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>

#include "zavenko/db/database.h"

namespace {

using sql::FieldDef;
using sql::FieldFlags;
using sql::FieldRole;
using sql::FieldType;

// The End entry closes the array, and since FieldDefSet takes a plain pointer, it has to be there.
// It is not a column itself: these two entries give a count of 1.
const FieldDef kOnlyKey[] = {FieldDef(FieldRole::Key), FieldDef(FieldRole::End)};

// The positions matter to the tests below: _ID is 0, name 1, count 2, score 3 and done 4. A column
// put in between would shift the indexes, the expected statements and the row loaded in the update
// test.
const FieldDef kSample[] = {
    FieldDef(FieldRole::Key),          FieldDef("name", FieldType::Text, FieldFlags::NotNull),
    FieldDef("count", FieldType::Int), FieldDef("score", FieldType::Float),
    FieldDef("done", FieldType::Bool), FieldDef(FieldRole::End),
};

TEST(FieldDefSet, BuildsDefinitionsAndNamesInArrayOrder) {
  sql::FieldDefSet key(kOnlyKey);
  ASSERT_EQ(key.count(), 1);
  EXPECT_EQ(key.getDefinition(), "_ID INTEGER PRIMARY KEY");
  EXPECT_EQ(key.getNames(), "_ID");

  sql::FieldDefSet set(kSample);
  ASSERT_EQ(set.count(), 5);
  for (int i = 0; i < set.count(); ++i) EXPECT_EQ(set.getByIndex(i)->getIndex(), i);
  EXPECT_EQ(set.getNames(), "_ID, name, count, score, done");
  EXPECT_EQ(set.getDefinition(),
            "_ID INTEGER PRIMARY KEY, name TEXT NOT NULL, count INTEGER, score REAL, done INTEGER");
  EXPECT_EQ(set.getByName("count")->getIndex(), 2);
  // Names are matched with their case, although SQLite itself ignores case in column names.
  EXPECT_EQ(set.getByName("Count"), nullptr);
  // Five columns take the indexes 0 to 4, so 5 is the place of the End entry, which is not handed
  // out.
  EXPECT_EQ(set.getByIndex(5), nullptr);
  EXPECT_EQ(set.getByIndex(-1), nullptr);
  EXPECT_EQ(sql::FieldDefSet(nullptr).count(), 0);

  // Pointers are compared here, so the copy fails if its lookup by name still leads into `set`
  // while its lookup by index leads to its own definitions.
  sql::FieldDefSet copy = set;
  EXPECT_EQ(copy.getByName("score"), copy.getByIndex(3));
}

TEST(FieldValue, ReadsNumbersAndFlagsFromText) {
  struct Case {
    const char* text;  // nullptr: NULL
    int64_t asInteger;
    double asDouble;
    // True is expected for the text "1" alone: "1.0" reads as the number 1 and still gives false,
    // and so do "12abc" and " -7". The number readings take the leading part, so "12abc" gives 12
    // and "2.5" is cut to the integer 2.
    bool asBool;
  } cases[] = {
      {nullptr, 0, 0, false}, {"0", 0, 0, false},     {"1", 1, 1, true},  {"12abc", 12, 12, false},
      {" -7", -7, -7, false}, {"2.5", 2, 2.5, false}, {"x", 0, 0, false}, {"1.0", 1, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "NULL");
    sql::FieldValue v;
    v.setValue(c.text, FieldType::Text);
    EXPECT_EQ(v.isNull(), c.text == nullptr);
    EXPECT_EQ(v.asInteger(), c.asInteger);
    EXPECT_DOUBLE_EQ(v.asDouble(), c.asDouble);
    EXPECT_EQ(v.asBool(), c.asBool);
  }
}

TEST(FieldValue, DoublesUseAPointWhateverTheLocale) {
  // The toolkit sets the user's locale; a decimal comma would break the statement text.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string because a later setlocale call may overwrite the text that `old` points
  // to.
  const std::string saved = old != nullptr ? old : "C";
  // When the locale is not installed, setlocale returns null and leaves the current one in force,
  // so the checks below still run.
  const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  sql::FieldValue v;
  v.setDouble(2.5);
  EXPECT_EQ(v.asString(), "2.50000000");
  EXPECT_DOUBLE_EQ(v.asDouble(), 2.5);
  EXPECT_EQ(v.toSql(FieldType::Float), "2.50000000");
  // The locale belongs to the whole process, so later tests would inherit the decimal comma. A
  // failed EXPECT does not leave the test, so this line is still reached after one.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!haveComma) GTEST_LOG_(INFO) << "no de_DE locale here; checked in the current one only";
}

TEST(FieldValue, TimeValuesShowAsLocalTimeAndWriteAsSeconds) {
  sql::FieldValue v;
  v.setValue("0", FieldType::Time);
  // Second 0 is midnight UTC on a Thursday, shown eight hours later. The test sets no zone itself,
  // so the expected text depends on the environment it runs in.
  EXPECT_EQ(v.asString(), "01-01-1970 08:00, Thu");  // TZ=Asia/Shanghai
  EXPECT_EQ(v.toSql(FieldType::Int), "0");
}

TEST(FieldValue, RefusesCallerTextThatIsNoNumberInANumericColumn) {
  const char* refused[] = {"abc",      "",    "1; drop table zav_user",
                           "1 or 1=1", "--1", "0x10",
                           "nan",      "inf", "1e",
                           "1.2.3",    " 1",  "1 ",
                           "-"};
  for (FieldType column : {FieldType::Int, FieldType::Float, FieldType::Bool}) {
    for (const char* text : refused) {
      SCOPED_TRACE(text);
      sql::FieldValue v;
      // setString marks the text as a caller's, and toSql then wants the whole of it to be a plain
      // decimal number. That is stricter than asInteger, which reads " -7" as -7, while " 1" is
      // refused here.
      v.setString(text);
      EXPECT_THROW(v.toSql(column), sql::Exception);
    }
  }
  const char* accepted[] = {"12", "-3", "+4", "2.5", ".5", "7.", "1e5", "2.5E-3"};
  for (const char* text : accepted) {
    sql::FieldValue v;
    v.setString(text);
    // An accepted text goes into the statement as it was typed: "+4" keeps its sign and "2.5" is
    // not cut, even for an Int column.
    EXPECT_EQ(v.toSql(FieldType::Int), text);
  }
  sql::FieldValue notANumber;
  // SQL has no literal for NaN; printed as a bare word, it would be read as an identifier.
  notANumber.setDouble(std::numeric_limits<double>::quiet_NaN());
  EXPECT_THROW(notANumber.toSql(FieldType::Float), sql::Exception);

  // A value that came from the database is a number, or written back as the text it was.
  struct Loaded {
    const char* text;
    FieldType type;
    const char* sql;
  } loaded_cases[] = {
      {"legacy", FieldType::Int, "'legacy'"},
      {"1; drop table zav_user", FieldType::Int, "'1; drop table zav_user'"},
      {"it's", FieldType::Float, "'it''s'"},
      {"", FieldType::Bool, "''"},
      {"12", FieldType::Int, "12"},
      {"2.5", FieldType::Float, "2.5"},
      {"1e+20", FieldType::Float, "1e+20"},
      {"1700000000", FieldType::Time, "1700000000"},
      {"soon", FieldType::Time, "'soon'"},
  };
  for (const Loaded& c : loaded_cases) {
    SCOPED_TRACE(c.text);
    sql::FieldValue loaded;
    // setValue marks the value as loaded, so toSql quotes a text that is no number instead of
    // throwing. SQLite can hold text in an INTEGER column, and a row with "legacy" in one can
    // still be written back.
    loaded.setValue(c.text, c.type);
    EXPECT_EQ(loaded.toSql(c.type), c.sql);
    sql::FieldValue copied = loaded;  // a copy is still the loaded value, not a caller's
    EXPECT_EQ(copied.toSql(c.type), c.sql);
  }
  // Text columns quote anything.
  sql::FieldValue text;
  text.setString("it's");
  EXPECT_EQ(text.toSql(FieldType::Text), "'it''s'");
}

TEST(Record, InsertQuotesTextsAndListsEveryColumn) {
  sql::FieldDefSet set(kSample);
  sql::Record r(&set);
  r.setString("name", "O'Brien's");
  r.setInteger("count", 3);
  // The key was never set and goes in as null, which makes SQLite assign the next _ID. Other unset
  // columns are listed as null too.
  EXPECT_EQ(r.toSqlInsert("t"),
            "insert into t (_ID, name, count, score, done) values "
            "(null, 'O''Brien''s', 3, null, null)");
  // Setting the text succeeds; the check comes when the statement is built, and one bad value
  // refuses the whole insert.
  r.setString("count", "3); drop table t; --");
  EXPECT_THROW(r.toSqlInsert("t"), sql::Exception);
}

TEST(Record, UpdateWritesOnlyTheChangedColumns) {
  sql::FieldDefSet set(kSample);
  sql::Record r(&set);
  r.initColumnCount(set.count());
  const char* row[] = {"7", "name", "4", "1.5", "0"};
  // Values put in by initColumnValue count as unchanged, unlike those of the setters, so a row
  // just loaded yields no update.
  for (int i = 0; i < set.count(); ++i) r.initColumnValue(i, row[i], set.getByIndex(i)->getType());

  EXPECT_EQ(r.toSqlUpdate("t"), "");  // nothing changed: no statement at all
  r.setDouble("score", 2.5);
  EXPECT_EQ(r.toSqlUpdate("t"), "update t set score=2.50000000 where _ID = 7");
  r.setBool("done", true);
  r.setNull("name");
  // Columns follow the definition order, not the order of the calls: name was set last and stands
  // first. Score is still listed because building a statement does not clear the marks;
  // markUnchanged does. The NOT NULL of name is not checked here.
  EXPECT_EQ(r.toSqlUpdate("t"), "update t set name=null, score=2.50000000, done=1 where _ID = 7");
  r.markUnchanged();
  EXPECT_EQ(r.toSqlUpdate("t"), "");

  // A key set by a caller is checked like any number before it reaches the condition.
  r.setString("count", "5");
  r.setString("_ID", "7 or 1=1");
  EXPECT_THROW(r.toSqlUpdate("t"), sql::Exception);
}

TEST(Record, UnknownColumnsThrowOnSetAndAnswerNullOnGet) {
  sql::FieldDefSet set(kSample);
  sql::Record r(&set);
  try {
    r.setString("missing", "x");
    FAIL() << "no exception";
  } catch (const sql::Exception& e) {
    EXPECT_EQ(e.message(), "Record::fieldByName: field 'missing' not found");
  }
  EXPECT_EQ(r.getValue("missing"), nullptr);
  EXPECT_EQ(r.getValue(9), nullptr);
  // By index an unknown column is ignored, while by name the setter above throws.
  r.setInteger(9, 1);  // no value there: nothing happens
  EXPECT_EQ(r.getKeyIdValue(), r.getValue(0));
}

TEST(SqlText, QuotesTrimsAndFormatsIntegers) {
  EXPECT_EQ(sql::quoteText("it's"), "it''s");
  // Each quote is doubled and no enclosing quotes are added, so two become four.
  EXPECT_EQ(sql::quoteText("''"), "''''");
  EXPECT_EQ(sql::quoteText("plain"), "plain");
  std::string padded = " \t\r\n text \v\f";
  EXPECT_EQ(sql::trim(padded), "text");
  std::string blank = " \t\n";
  EXPECT_EQ(sql::trim(blank), "");
  // The smallest value has no positive counterpart in 64 bits, so formatting it by negating first
  // would overflow.
  EXPECT_EQ(sql::int64ToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(sql::int64ToText(0), "0");
  EXPECT_EQ(sql::Timestamp(0).asString(), "01-01-1970 08:00, Thu");
  EXPECT_EQ(sql::Timestamp(0).format(""), "");
}

}  // namespace
