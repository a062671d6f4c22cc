// The fake service with its content store, a signed-in user's real database, and the means
// to look at what SQLite stored and to make SQLite refuse a write (a trigger), for the tests
// of the list parsers.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/fake_service/fake_store.h"
#include "tests/support/raw_sqlite.h"
#include "tests/zavenko/net/net_test_fixture.h"
#include "zavenko/db/database.h"

namespace zavtest {

class ListTest : public NetTest {
 protected:
  static constexpr int kUserId = 7;
  static constexpr uint64_t kSessionKey = 900007;

  void SetUp() override {
    NetTest::SetUp();
    store_.Attach(fake_);
    FakeAccount a;
    a.userName = "t";
    a.password = "p";
    a.userId = kUserId;
    a.sessionKey = kSessionKey;
    fake_.AddAccount(a);
    runner_->SetCurUserId(kUserId);
    ASSERT_TRUE(runner_->GetUserDb()->isOpen());
  }

  RawSqlite Raw() const { return RawSqlite(dir_.Join(std::to_string(kUserId) + ".db")); }
  std::vector<std::string> Rows(const std::string& sql) const { return Raw().Rows(sql); }
  void Exec(const std::string& sql) const {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(Raw().get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
  }
  // Makes SQLite refuse every insert into `table` whose `column` equals `value`.
  void RefuseInsert(const std::string& table, const std::string& condition) const {
    Exec("CREATE TRIGGER refuse_" + table + " BEFORE INSERT ON " + table + " WHEN " + condition +
         " BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");
  }
  void AllowInserts(const std::string& table) const { Exec("DROP TRIGGER refuse_" + table); }

  // Runs a whole paged sync as the sync handlers do: fresh object per page, the page count
  // from page 0, the first-page flag on page 0, the new stamp from the last page.
  template <typename Request, typename ParseFn>
  bool SyncWith(ParseFn parse, const std::string& stamp = "", std::string* new_stamp = nullptr) {
    int pages = -1;
    for (int page = 0; pages < 0 || page < pages; ++page) {
      Request r(fake_.BaseUrl());
      r.SetParams(std::to_string(kSessionKey), stamp, std::to_string(page));
      if (!r.ExecuteGet() || !r.IsResultOk()) return false;
      if (page == 0) pages = r.GetTotalPage();
      if (!parse(r, page == 0)) return false;
      if (page + 1 == pages && new_stamp) *new_stamp = r.GetTimestamp();
    }
    return true;
  }
  template <typename Request>
  bool SyncAll(const std::string& stamp = "", std::string* new_stamp = nullptr) {
    return SyncWith<Request>([](Request& r, bool first) { return r.Parse(first); }, stamp,
                             new_stamp);
  }

  FakeStore store_;
};

}  // namespace zavtest
