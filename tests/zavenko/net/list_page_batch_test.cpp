// Several list pages stored as one: pages of a batch share its transaction, which keeps them
// all on commit and none when the batch ends uncommitted or a page failed; outside a batch a
// page still has its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zavenko/db/sql.h"
#include "zavenko/net/paged_list_request.h"

namespace zavtest {
namespace {

void AddRow(sql::Database& db, const std::string& item) {
  sql::TableHandle t(db.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
  sql::Record row(t.fields());
  row.setString("initItem", item);
  row.setString("initValue", "v");
  t.addRecord(&row);
}

int CountRows(sql::Database& db) {
  sql::TableHandle t(db.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
  t.open();
  return t.recordCount();
}

std::function<void(sql::Database&)> Page(const std::string& item, bool fails = false) {
  return [item, fails](sql::Database& d) {
    AddRow(d, item);
    if (fails) throw sql::Exception("disk full");
  };
}

TEST(ListPageBatch, KeepsEveryPageOrNone) {
  struct Case {
    const char* name;
    bool second_fails;
    bool commit;
    bool committed;
    int rows;  // besides the one stored before
  } cases[] = {
      {"committed", false, true, true, 2},
      {"ended uncommitted", false, false, false, 0},
      {"a page failed", true, true, false, 0},
      {"a page failed, not committed", true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    sql::Database db;
    ASSERT_TRUE(db.open(dir.Join("user.db")));
    sql::TableHandle table(db.getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
    ASSERT_TRUE(table.create());
    AddRow(db, "old");
    {
      zavenko::ListPageBatch batch(&db);
      ASSERT_TRUE(batch.ok());
      EXPECT_TRUE(zavenko::StoreListPage(&db, Page("p0")));
      EXPECT_EQ(zavenko::StoreListPage(&db, Page("p1", c.second_fails)), !c.second_fails);
      EXPECT_EQ(batch.ok(), !c.second_fails);
      if (c.commit) EXPECT_EQ(batch.Commit(), c.committed);
    }
    EXPECT_EQ(CountRows(db), 1 + c.rows);
    // The connection is back in autocommit: a page on its own has its own transaction.
    EXPECT_TRUE(zavenko::StoreListPage(&db, Page("later")));
    EXPECT_FALSE(zavenko::StoreListPage(&db, Page("bad", true)));
    EXPECT_EQ(CountRows(db), 2 + c.rows);
  }
}

TEST(ListPageBatch, OnAnotherDatabaseOrNoneItStaysOutOfTheWay) {
  TempDir dir;
  sql::Database a, b, closed;
  ASSERT_TRUE(a.open(dir.Join("a.db")));
  ASSERT_TRUE(b.open(dir.Join("b.db")));
  for (sql::Database* db : {&a, &b})
    ASSERT_TRUE(sql::TableHandle(db->getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def)
                    .create());
  {
    zavenko::ListPageBatch batch(&a);
    // A page of another database commits on its own, whatever becomes of the batch.
    EXPECT_TRUE(zavenko::StoreListPage(&b, Page("b0")));
    EXPECT_TRUE(zavenko::StoreListPage(&a, Page("a0")));
  }
  EXPECT_EQ(CountRows(a), 0);
  EXPECT_EQ(CountRows(b), 1);
  zavenko::ListPageBatch none(&closed);
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.Commit());
  EXPECT_FALSE(zavenko::StoreListPage(&closed, Page("x")));
}

}  // namespace
}  // namespace zavtest
