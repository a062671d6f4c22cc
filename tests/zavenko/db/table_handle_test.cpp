// Table handles and record sets on a real database file.
#include "zavenko/db/table_handle.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "zavenko/db/database.h"

namespace {

using sql::FieldDef;
using sql::FieldFlags;
using sql::FieldRole;
using sql::FieldType;

const FieldDef kItems[] = {
    FieldDef(FieldRole::Key),
    FieldDef("title", FieldType::Text, FieldFlags::NotNull),
    FieldDef("hits", FieldType::Int),
    FieldDef("score", FieldType::Float),
    FieldDef("isUploadedWav", FieldType::Int),
    FieldDef(FieldRole::End),
};

class TableHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.open(path());
    items().create();
  }
  std::string path() const { return dir_.Join("items.db"); }
  sql::TableHandle items() { return sql::TableHandle(db_.getHandle(), "zav_items", kItems); }
  void Add(const std::string& title, int hits) {
    sql::TableHandle t = items();
    sql::Record r(t.fields());
    r.setString("title", title);
    r.setInteger("hits", hits);
    ASSERT_TRUE(t.addRecord(&r));
  }

  zavtest::TempDir dir_;
  sql::Database db_;
};

TEST_F(TableHandleTest, CreatesOnceAndFindsTablesByExactName) {
  EXPECT_EQ(items().getDefinition(),
            "CREATE TABLE zav_items (_ID INTEGER PRIMARY KEY, title TEXT NOT NULL, hits INTEGER, "
            "score REAL, isUploadedWav INTEGER)");
  EXPECT_TRUE(items().create());  // exists already: no statement, no error
  EXPECT_TRUE(items().exists());
  EXPECT_FALSE(sql::TableHandle(db_.getHandle(), "ZAV_ITEMS", kItems).exists());
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.One("select count(*) from sqlite_master"), "1");
}

TEST_F(TableHandleTest, ThreadsCreatingOneTableCreateItOnce) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      try {
        sql::TableHandle(db_.getHandle(), "zav_shared", kItems).create();
      } catch (const sql::Exception&) {
        ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(sql::TableHandle(db_.getHandle(), "zav_shared", kItems).exists());
}

TEST_F(TableHandleTest, ColumnExistsMatchesWholeNamesIgnoringAsciiCase) {
  struct Case {
    const char* column;
    bool exists;
  } cases[] = {
      {"isUploadedWav", true},
      {"ISUPLOADEDWAV", true},
      {"title", true},
      {"_ID", true},
      {"isUploaded", false},
      {"items", false},          // part of the table name
      {"is_ploadedWav", false},  // "_" is no wildcard
      {"%", false},
      {"it's", false},
      {"", false},
  };
  sql::TableHandle t = items();
  for (const Case& c : cases) EXPECT_EQ(t.columnExists(c.column), c.exists) << c.column;
  EXPECT_FALSE(sql::TableHandle(db_.getHandle(), "zav_missing", kItems).columnExists("title"));
}

TEST_F(TableHandleTest, TextsWithQuotesArriveUnchanged) {
  const std::string tricky = "it's a 'quoted' text; --, 中文";
  Add(tricky, 1);
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.One("select title from zav_items"), tricky);
  sql::TableHandle t = items();
  t.open("title = '" + sql::quoteText(tricky) + "'");
  ASSERT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.getTopRecord()->getValue("title")->asString(), tricky);
}

TEST_F(TableHandleTest, RefusedNumberLeavesTheTableUntouched) {
  sql::TableHandle t = items();
  sql::Record r(t.fields());
  r.setString("title", "x");
  r.setString("hits", "1); drop table zav_items; --");
  EXPECT_THROW(t.addRecord(&r), sql::Exception);
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.One("select count(*) from zav_items"), "0");
}

TEST_F(TableHandleTest, LoadedTextInANumericColumnIsCopiedAsTextNeverAsSql) {
  // Another writer (or an older file) left texts in the numeric columns; copying such a row
  // into another table writes them back as texts, and the statement stays one statement.
  const char* texts[] = {
      "1; drop table zav_victim",
      "1); drop table zav_victim; --",
      "0, 0, 0); drop table zav_victim; --",
      "it's",
      "legacy",
      "",
      "1 or 1=1",
      "0x10",
  };
  sql::TableHandle copy(db_.getHandle(), "zav_items_copy", kItems);
  copy.create();
  zavtest::RawSqlite raw(path());
  ASSERT_EQ(sqlite3_exec(raw.get(), "create table zav_victim (x)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    items().truncate();
    copy.truncate();
    const std::string literal = "'" + sql::quoteText(text) + "'";
    ASSERT_EQ(sqlite3_exec(raw.get(),
                           ("insert into zav_items (title, hits, score, isUploadedWav) values "
                            "('row', " +
                            literal + ", " + literal + ", 7)")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    sql::TableHandle source = items();
    source.open();
    ASSERT_EQ(source.recordCount(), 1);
    EXPECT_TRUE(copy.addRecord(source.getTopRecord()));
    EXPECT_EQ(raw.One("select count(*) from sqlite_master where name = 'zav_victim'"), "1");
    EXPECT_EQ(raw.Rows("select typeof(hits), hits, typeof(score), score, isUploadedWav "
                       "from zav_items_copy"),
              std::vector<std::string>{std::string("text|") + text + "|text|" + text + "|7"});

    // Written back by an update of another column, the row keeps its texts too.
    sql::TableHandle again = items();
    again.open();
    again.getTopRecord()->setInteger("isUploadedWav", 8);
    EXPECT_TRUE(again.updateRecord(again.getTopRecord()));
    EXPECT_EQ(raw.One("select typeof(hits), hits, isUploadedWav from zav_items"),
              std::string("text|") + text + "|8");
  }
}

TEST_F(TableHandleTest, LoadedRowsSurviveUpdatesAndDeletesUntilTheNextRead) {
  Add("a", 1);
  Add("b", 2);
  sql::TableHandle t = items();
  t.open("", "hits");
  ASSERT_EQ(t.recordCount(), 2);
  sql::Record* first = t.getRecord(0);
  first->setInteger("hits", 10);
  EXPECT_TRUE(t.updateRecord(first));
  EXPECT_TRUE(t.remove("_ID = " + t.getRecord(1)->getKeyIdValue()->asString()));
  EXPECT_EQ(t.recordCount(), 2);
  EXPECT_EQ(t.getRecord(1)->getValue("title")->asString(), "b");
  EXPECT_FALSE(t.updateRecord(nullptr));
  EXPECT_FALSE(t.addRecord(nullptr));

  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.Rows("select title, hits from zav_items"), (std::vector<std::string>{"a|10"}));
  t.truncate();
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_EQ(raw.One("select count(*) from zav_items"), "0");
}

TEST_F(TableHandleTest, UpdateKeepsAColumnSomebodyElseChangedMeanwhile) {
  Add("a", 1);
  sql::TableHandle mine = items();
  mine.open();
  sql::Record* row = mine.getTopRecord();

  sql::TableHandle theirs = items();  // e.g. another thread, between my read and my write
  theirs.open();
  theirs.getTopRecord()->setString("title", "renamed");
  theirs.updateRecord(theirs.getTopRecord());

  row->setDouble("score", 4.5);
  mine.updateRecord(row);
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.One("select title, hits, score from zav_items"), "renamed|1|4.5");

  // Nothing changed since: no statement runs at all.
  const int before = sqlite3_total_changes(db_.getHandle());
  EXPECT_TRUE(mine.updateRecord(row));
  EXPECT_EQ(sqlite3_total_changes(db_.getHandle()), before);
}

TEST_F(TableHandleTest, ResultColumnsAreReadByPosition) {
  Add("a", 3);
  sql::TableHandle t = items();
  t.query("select hits, title, 1, 2, 3, 4, 5 from zav_items");
  ASSERT_EQ(t.recordCount(), 1);
  const sql::Record* r = t.getTopRecord();
  EXPECT_EQ(r->getValue("_ID")->asInteger(), 3);  // result column 0 under the set's name
  EXPECT_EQ(r->getValue(1)->asString(), "a");
  EXPECT_TRUE(r->getValue(5)->isNull());  // beyond the set: NULL
  EXPECT_EQ(r->getValue(5)->getType(), FieldType::Undefined);

  t.query("select _ID from zav_items");
  EXPECT_EQ(t.getTopRecord()->getValue("title"), nullptr);  // fewer columns: no value

  sql::RecordSet rs(db_.getHandle(), kItems);
  rs.query("select * from zav_items where hits = 99");
  EXPECT_EQ(rs.getTopValue(), nullptr);
  rs.query("select count(*) from zav_items");
  EXPECT_EQ(rs.getTopValue()->asInteger(), 1);
}

// What sqlite3_exec hands its callback for each value of `sql`: the text SQLite writes, or
// "<null>"; rows joined by "\n", values by "|". The form the record set must keep.
std::string ExecTexts(sqlite3* db, const std::string& sql) {
  std::string out;
  auto row = [](void* context, int n, char** texts, char**) {
    std::string& o = *static_cast<std::string*>(context);
    for (int i = 0; i < n; ++i) o += std::string(i ? "|" : "") + (texts[i] ? texts[i] : "<null>");
    o += "\n";
    return 0;
  };
  if (sqlite3_exec(db, sql.c_str(), row, &out, nullptr) != SQLITE_OK) return "<error>";
  return out;
}

std::string SetTexts(sql::RecordSet& rs) {
  std::string out;
  for (int r = 0; r < rs.count(); ++r) {
    const sql::Record* record = rs.getRecord(r);
    for (int i = 0; i < record->count(); ++i) {
      const sql::FieldValue* v = record->getValue(i);
      out += std::string(i ? "|" : "") + (v->isNull() ? "<null>" : v->asString());
    }
    out += "\n";
  }
  return out;
}

const FieldDef kTwoTexts[] = {
    FieldDef("a", FieldType::Text),
    FieldDef("b", FieldType::Text),
    FieldDef(FieldRole::End),
};

TEST_F(TableHandleTest, EveryKindOfValueReadsAsSqliteWritesItAsText) {
  // Stored in a REAL column, so that whole numbers come back as SQLite's integer-valued reals.
  zavtest::RawSqlite raw(path());
  ASSERT_EQ(
      sqlite3_exec(raw.get(), "create table zav_values (v, r REAL)", nullptr, nullptr, nullptr),
      SQLITE_OK);
  const char* values[] = {
      "NULL",
      "0",
      "-1",
      "9223372036854775807",
      "-9223372036854775808",
      "1.0",
      "0.1",
      "0.1 + 0.2",
      "1.0 / 3",
      "-2.5e-300",
      "1e300",
      "123456789012345678.0",
      "50.5",
      "x''",
      "x'414243'",
      "x'41004243'",
      "x'00'",
      "'a' || char(0) || 'b'",
      "''",
      "'中文 \"</script>\" it''s'",
      "printf('%.*c', 100000, 'x')",
  };
  for (const char* value : values) {
    const std::string expression = value;
    ASSERT_EQ(
        sqlite3_exec(
            raw.get(),
            ("insert into zav_values values (" + expression + ", " + expression + ")").c_str(),
            nullptr, nullptr, nullptr),
        SQLITE_OK)
        << value;
  }
  const std::string select = "select v, r from zav_values";
  sql::RecordSet rs(db_.getHandle(), kTwoTexts);
  ASSERT_TRUE(rs.query(select));
  EXPECT_EQ(SetTexts(rs), ExecTexts(raw.get(), select));
  EXPECT_EQ(rs.getRecord(1)->getValue(0)->getType(), FieldType::Text);  // the set's type
  EXPECT_TRUE(rs.getRecord(0)->getValue(1)->isNull());
  EXPECT_EQ(rs.getRecord(16)->getValue(0)->asString(), "");  // a NUL first: empty, not NULL
  EXPECT_FALSE(rs.getRecord(16)->getValue(0)->isNull());

  // Handed to a visitor one by one, in the one record it reads into, each row reads the same.
  std::string visited;
  ASSERT_TRUE(rs.queryEach(select, [&visited](sql::Record& row) {
    for (int i = 0; i < row.count(); ++i) {
      const sql::FieldValue* v = row.getValue(i);
      visited += std::string(i ? "|" : "") + (v->isNull() ? "<null>" : v->asString());
    }
    visited += "\n";
    return true;
  }));
  EXPECT_EQ(visited, ExecTexts(raw.get(), select));
  EXPECT_EQ(rs.count(), 0);
}

TEST_F(TableHandleTest, TypedRowsReadEveryValueAsARecordReadsIt) {
  zavtest::RawSqlite raw(path());
  // Every storage class, in an untyped column and in a REAL one, with texts that look like
  // numbers, a NUL inside a text and a blob, and numbers past the 64-bit range.
  ASSERT_EQ(sqlite3_exec(raw.get(),
                         "create table zav_values (v, r REAL);"
                         "insert into zav_values values (NULL, NULL), (0, 0), (1, 1), (-1, -1),"
                         "(9223372036854775807, 9223372036854775807),"
                         "(-9223372036854775808, -9223372036854775808), (0.1 + 0.2, 0.1 + 0.2),"
                         "(1.0 / 3, 2.5e-300), (1e300, 50.5), (123456789012345678.0, 1.0),"
                         "('1', '1'), (' +42.5e1x', '-7abc'), ('99999999999999999999', 'x'),"
                         "('a' || char(0) || 'b', '3' || char(0) || '4'), (x'31', x'00'),"
                         "('', '中文 it''s'), (printf('%.*c', 100000, '7'), 'inf')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string select = "select v, r from zav_values";
  sql::RecordSet records(db_.getHandle(), kTwoTexts);
  ASSERT_TRUE(records.query(select));
  sql::RecordSet rows(db_.getHandle());
  int read = 0, views = 0;
  ASSERT_TRUE(rows.queryRows(select, [&](const sql::Row& row) {
    EXPECT_EQ(row.columnCount(), 2);
    const sql::Record* record = records.getRecord(read);
    for (int i = 0; i < 2; ++i) {
      const sql::FieldValue* v = record->getValue(i);
      SCOPED_TRACE("row " + std::to_string(read) + " column " + std::to_string(i));
      EXPECT_EQ(row.isNull(i), v->isNull());
      EXPECT_EQ(row.asInteger(i), v->asInteger());
      // Bit for bit: a float reads through the same text.
      const double a = row.asDouble(i), b = v->asDouble();
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " " << b;
      EXPECT_EQ(row.asBool(i), v->asBool());
      EXPECT_EQ(row.asString(i), v->asString());
      std::string scratch = "left over";
      EXPECT_EQ(row.asStringView(i, scratch), v->asString());
      // A text or blob also reads in place, as the same text.
      std::string_view view;
      if (row.textView(i, &view)) {
        ++views;
        EXPECT_EQ(std::string(view), v->asString());
      }
    }
    // A column the statement does not have reads as NULL, by position or by name.
    for (int missing : {-1, 2, row.columnIndex("V"), row.columnIndex("nowhere")}) {
      EXPECT_TRUE(row.isNull(missing));
      EXPECT_EQ(row.asInteger(missing), 0);
      EXPECT_EQ(row.asDouble(missing), 0.0);
      EXPECT_FALSE(row.asBool(missing));
      EXPECT_EQ(row.asString(missing), "");
      std::string scratch = "left over";
      EXPECT_EQ(row.asStringView(missing, scratch), "");
    }
    EXPECT_EQ(row.columnIndex("r"), 1);
    // Read twice, a value reads the same.
    EXPECT_EQ(row.asString(0), records.getRecord(read)->getValue(0)->asString());
    EXPECT_EQ(row.asInteger(0), records.getRecord(read)->getValue(0)->asInteger());
    return ++read < 1000;
  }));
  EXPECT_EQ(read, records.count());
  EXPECT_EQ(views, 13);  // the texts and blobs of the table, none of its numbers
  EXPECT_EQ(rows.count(), 0);

  // The visitor stops the reading.
  read = 0;
  ASSERT_TRUE(rows.queryRows(select + "; delete from zav_values",
                             [&read](const sql::Row&) { return ++read < 3; }));
  EXPECT_EQ(read, 3);
  EXPECT_EQ(raw.One("select count(*) from zav_values"), std::to_string(records.count()));
}

TEST_F(TableHandleTest, AVisitorStopsTheReadingOrEndsItWithWhatItThrows) {
  for (int hits = 1; hits <= 5; ++hits) Add("row", hits);
  const FieldDef one[] = {FieldDef("n", FieldType::Int), FieldDef(FieldRole::End)};
  sql::RecordSet rs(db_.getHandle(), one);
  std::vector<int64_t> seen;
  auto until = [&seen](int64_t last) {
    return [&seen, last](sql::Record& row) {
      seen.push_back(row.getValue(0)->asInteger());
      if (seen.back() == 3 && last == -1) throw std::runtime_error("visitor failed");
      return seen.back() != last;
    };
  };
  // Stopped at its second row: the statement after it does not run.
  ASSERT_TRUE(
      rs.queryEach("select hits from zav_items order by hits; delete from zav_items", until(2)));
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2}));
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.One("select count(*) from zav_items"), "5");

  // A visitor's exception passes on, and leaves neither the statement nor the connection held:
  // another connection may write, another thread may read.
  seen.clear();
  EXPECT_THROW(rs.queryEach("select hits from zav_items order by hits", until(-1)),
               std::runtime_error);
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(
      sqlite3_exec(raw.get(), "delete from zav_items where hits = 5", nullptr, nullptr, nullptr),
      SQLITE_OK);
  std::thread reader([&] {
    sql::RecordSet other(db_.getHandle(), one);
    EXPECT_TRUE(other.query("select count(*) from zav_items"));
    EXPECT_EQ(other.getTopValue()->asInteger(), 4);
  });
  reader.join();

  // A statement failing after rows were visited throws as a kept read does.
  seen.clear();
  EXPECT_THROW(
      rs.queryEach("select hits from zav_items order by hits; select x from nowhere", until(0)),
      sql::Exception);
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(rs.errMsg(), "no such table: nowhere");
}

TEST_F(TableHandleTest, ManyDifferentFloatsEachKeepTheirOwnText) {
  // More different floats than the reader keeps texts for, in an order that repeats some.
  const std::string select =
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
      "select i / 7.0, (i % 9) / 8.0 - 0.5, i * 1e-9 from n";
  const FieldDef floats[] = {
      FieldDef("a", FieldType::Float),
      FieldDef("b", FieldType::Float),
      FieldDef("c", FieldType::Float),
      FieldDef(FieldRole::End),
  };
  sql::RecordSet rs(db_.getHandle(), floats);
  ASSERT_TRUE(rs.query(select));
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(SetTexts(rs), ExecTexts(raw.get(), select));
  EXPECT_DOUBLE_EQ(rs.getRecord(6)->getValue(0)->asDouble(), 1.0);
}

TEST_F(TableHandleTest, TypedRowsReadSweepsOfFloatsAsTheirTextsRead) {
  // Scores of up to four decimals, near the edge of 15 digits and past it, negative ones,
  // tiny and huge ones, zeros of both signs, and quotients no short decimal gives.
  const std::string select =
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
      "select i / 10.0, -i / 100.0, i / 10000.0 + 12345678901, 999999999999999.0 - i / 10.0,"
      " 1e15 + i, i / 7.0, i * 1e-9, (i % 3 - 1) * 0.0, i * 1e290, 0.1 * i + 0.2 from n";
  const FieldDef floats[] = {
      FieldDef("a", FieldType::Float), FieldDef("b", FieldType::Float),
      FieldDef("c", FieldType::Float), FieldDef("d", FieldType::Float),
      FieldDef("e", FieldType::Float), FieldDef("f", FieldType::Float),
      FieldDef("g", FieldType::Float), FieldDef("h", FieldType::Float),
      FieldDef("i", FieldType::Float), FieldDef("j", FieldType::Float),
      FieldDef(FieldRole::End),
  };
  sql::RecordSet records(db_.getHandle(), floats);
  ASSERT_TRUE(records.query(select));
  sql::RecordSet rows(db_.getHandle());
  int read = 0, differing = 0;
  ASSERT_TRUE(rows.queryRows(select, [&](const sql::Row& row) {
    const sql::Record* record = records.getRecord(read++);
    for (int i = 0; i < row.columnCount(); ++i) {
      const double a = row.asDouble(i), b = record->getValue(i)->asDouble();
      if (std::memcmp(&a, &b, sizeof a) != 0 && ++differing < 10)
        ADD_FAILURE() << "row " << read << " column " << i << ": " << a << " " << b;
    }
    return true;
  }));
  EXPECT_EQ(read, 20000);
  EXPECT_EQ(differing, 0);
}

TEST_F(TableHandleTest, TextsOfSeveralStatementsRunInTurnAndTheFirstRowsCanBeKept) {
  for (int hits = 1; hits <= 5; ++hits) Add("row", hits);
  const std::string both =
      "select hits from zav_items order by hits; select count(*) from "
      "zav_items; -- the end";
  struct Case {
    int maxRows;
    std::string rows;
  };
  const Case cases[] = {
      {0, ""},  {1, "1\n"}, {3, "1\n2\n3\n"}, {5, "1\n2\n3\n4\n5\n"}, {6, "1\n2\n3\n4\n5\n5\n"},
      {-1, ""},
  };
  const FieldDef one[] = {FieldDef("n", FieldType::Int), FieldDef(FieldRole::End)};
  for (const Case& c : cases) {
    sql::RecordSet rs(db_.getHandle(), one);
    ASSERT_TRUE(rs.queryFirst(both, c.maxRows));
    EXPECT_EQ(SetTexts(rs), c.rows) << c.maxRows;
  }
  sql::RecordSet all(db_.getHandle(), one);
  ASSERT_TRUE(all.query(both));
  EXPECT_EQ(SetTexts(all), "1\n2\n3\n4\n5\n5\n");

  // Once the rows it keeps are read, the statements after them do not run.
  sql::RecordSet first(db_.getHandle(), one);
  ASSERT_TRUE(first.queryFirst("select hits from zav_items; delete from zav_items", 2));
  zavtest::RawSqlite raw(path());
  EXPECT_EQ(raw.One("select count(*) from zav_items"), "5");
  ASSERT_TRUE(first.query("  -- only a comment\n  "));
  EXPECT_EQ(first.count(), 0);
}

TEST_F(TableHandleTest, AStatementFailingAfterOthersThrowsWithItsOwnText) {
  Add("row", 1);
  struct Case {
    std::string sql;
    std::string message;
  };
  const Case cases[] = {
      {"select hits from zav_items; select x from nowhere", "no such table: nowhere"},
      {"select hits from zav_items; select abs(-9223372036854775808)", "integer overflow"},
      {"select hits from zav_items; select", "incomplete input"},
      {std::string("select 1;\0 select 2", 19), ""},  // what follows a NUL is not read
  };
  const FieldDef one[] = {FieldDef("n", FieldType::Int), FieldDef(FieldRole::End)};
  for (const Case& c : cases) {
    sql::RecordSet rs(db_.getHandle(), one);
    if (c.message.empty()) {
      EXPECT_TRUE(rs.query(c.sql));
      EXPECT_EQ(SetTexts(rs), "1\n");
      continue;
    }
    try {
      rs.query(c.sql);
      ADD_FAILURE() << "no exception: " << c.sql;
    } catch (const sql::Exception& e) {
      EXPECT_EQ(e.message(), "RecordSet::query: " + c.message);
      EXPECT_EQ(rs.errMsg(), c.message);
      EXPECT_EQ(rs.getTopValue(), nullptr);
    }
  }
  // The connection goes on.
  sql::RecordSet rs(db_.getHandle(), one);
  ASSERT_TRUE(rs.query("select count(*) from zav_items"));
  EXPECT_EQ(rs.getTopValue()->asInteger(), 1);
}

TEST_F(TableHandleTest, HandlesOfAClosedConnectionNeverReachTheNextOne) {
  // A user switch: one user's database closes and the next one's opens, and SQLite may well
  // give the new connection the address of the closed one.
  sql::TableHandle first_user = items();
  sql::RecordSet first_set(db_.getHandle(), kItems);
  db_.close();
  db_.open(dir_.Join("next.db"));
  items().create();
  Add("next user's row", 2);

  sql::Record r(first_user.fields());
  r.setString("title", "first user's row");
  EXPECT_THROW(first_user.addRecord(&r), sql::Exception);
  EXPECT_THROW(first_user.open(), sql::Exception);
  EXPECT_THROW(first_user.truncate(), sql::Exception);
  EXPECT_THROW(first_set.query("delete from zav_items"), sql::Exception);
  zavtest::RawSqlite next(dir_.Join("next.db"));
  EXPECT_EQ(next.Rows("select title from zav_items"), std::vector<std::string>{"next user's row"});
}

TEST_F(TableHandleTest, RefusedStatementsThrowWithSqliteText) {
  sql::TableHandle t = items();
  try {
    t.query("select x from nowhere");
    FAIL() << "no exception";
  } catch (const sql::Exception& e) {
    EXPECT_EQ(e.message(), "RecordSet::query: no such table: nowhere");
  }
  sql::TableHandle view(db_.getHandle(), "zav_items_view", kItems);
  EXPECT_FALSE(view.viewExists());
  EXPECT_THROW(view.dropView(), sql::Exception);
  EXPECT_THROW(view.recreateView("select * from zav_items"), sql::Exception);
  EXPECT_TRUE(view.createView("select * from zav_items"));
  EXPECT_TRUE(view.viewExists());
  EXPECT_TRUE(view.viewContains("zav_items"));
  EXPECT_FALSE(view.viewContains("zav_other"));
  // Statements on a connection that is not open fail cleanly.
  EXPECT_THROW(sql::TableHandle(nullptr, "zav_items", kItems).open(), sql::Exception);
}

}  // namespace
