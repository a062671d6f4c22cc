// The request handlers against the fake service: a program folder, a core whose signed-in
// user 7 has a real user database and a row in "sys.db", the fake service with its content
// store and object store, the handlers' delegates in a set of their own, and a browser that
// lets a test wait for the messages that pool workers send it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/testing/test_layer.h"
#include "tests/fake_service/fake_object_store.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_core.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_runner.h"

namespace zavtest {

using zavenko::engine::ProcessMessage;
using zavenko::engine::RefPtr;

// Records what it is sent, like the layer's test browser, and wakes a waiting test.
class WaitingBrowser : public zavenko::engine::testing::TestBrowser {
 public:
  explicit WaitingBrowser(int id) : TestBrowser(id) {}
  bool SendProcessMessage(RefPtr<ProcessMessage> message) override {
    const bool sent = TestBrowser::SendProcessMessage(message);
    { std::lock_guard<std::mutex> lock(mutex_); }
    cv_.notify_all();
    return sent;
  }
  // The first message sent so far that `match` takes, waiting up to a minute for it; null when
  // none came (the test then fails instead of hanging).
  RefPtr<ProcessMessage> WaitFor(const std::function<bool(const ProcessMessage&)>& match) {
    RefPtr<ProcessMessage> found;
    WaitUntil([&](const std::vector<RefPtr<ProcessMessage>>& all) {
      for (const auto& m : all)
        if (match(*m)) {
          found = m;
          return true;
        }
      return false;
    });
    return found;
  }
  // Waits up to a minute until `done` takes the messages sent so far; false when it never did.
  bool WaitUntil(const std::function<bool(const std::vector<RefPtr<ProcessMessage>>&)>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(60), [&] { return done(sent()); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
};

class DelegateSet : public zavenko::MessageDelegateSet {
 public:
  DelegateSet() : MessageDelegateSet(Empty()) {}
};

class ServiceTest : public ::testing::Test {
 protected:
  static constexpr int kUserId = 7;
  static constexpr uint64_t kSessionKey = 900007;

  void SetUp() override {
    PrepareProgramFolder(dir_);
    store_.Attach(fake_);
    objects_.Attach(fake_);
    FakeAccount a;
    a.userName = "t";
    a.password = "p";
    a.userId = kUserId;
    a.sessionKey = kSessionKey;
    fake_.AddAccount(a);
    ASSERT_TRUE(fake_.Start());
    runner_ = MakeTestCore(dir_, fake_.BaseUrl());
    runner_->SetCurUserId(kUserId);
    runner_->SetSessionKey(kSessionKey);
    ASSERT_TRUE(runner_->GetUserDb()->isOpen());
    runner_->GetSysDb();
    ExecSys("insert into zav_user (userId, username) values (7, 't')");
  }

  void TearDown() override {
    runner_.reset();  // its pools end their jobs before the fake goes
    fake_.Stop();
  }

  void Exec(const std::string& db_file, const std::string& sql) {
    char* error = nullptr;
    RawSqlite raw(dir_.Join(db_file));
    EXPECT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  void ExecUser(const std::string& sql) { Exec("7.db", sql); }
  void ExecSys(const std::string& sql) { Exec("sys.db", sql); }
  std::vector<std::string> UserRows(const std::string& sql) {
    return RawSqlite(dir_.Join("7.db")).Rows(sql);
  }
  std::vector<std::string> SysRows(const std::string& sql) {
    return RawSqlite(dir_.Join("sys.db")).Rows(sql);
  }

  // Offers a request to the handlers as the page's browser sends it.
  bool Send(const std::string& name, const std::function<void(zavenko::engine::ListValue*)>& args) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    if (args) args(m->GetArgumentList());
    return set_.OnProcessMessageReceived(RefPtr<zavenko::engine::Browser>(browser_.get()), m);
  }

  // Sends `name` (with `args` when given), runs the posted tasks and answers the reply's one
  // bool as "true" or "false", or what else came ("unclaimed", "2 replies", "bad reply").
  std::string AskBool(const std::string& name,
                      const std::function<void(zavenko::engine::ListValue*)>& args = nullptr) {
    browser_->ClearSent();
    if (!Send(name, args)) return "unclaimed";
    tasks_.RunUntilIdle();
    auto sent = browser_->sent();
    if (sent.size() != 1) return std::to_string(sent.size()) + " replies";
    if (sent[0]->GetName() != name) return "named " + sent[0]->GetName();
    if (sent[0]->args().GetSize() != 1 ||
        sent[0]->args().GetType(0) != zavenko::engine::ValueType::kBool)
      return "bad reply";
    return sent[0]->args().GetBool(0) ? "true" : "false";
  }

  // "page:timestamp" of every request of `route`, in order.
  std::vector<std::string> Pages(const std::string& route, const char* page_key = "pageNum") {
    std::vector<std::string> out;
    for (const auto& r : fake_.RequestsFor(route))
      out.push_back(r.Param(page_key) + ":" + r.Param("timestamp"));
    return out;
  }

  TempDir dir_;
  FakeService fake_;
  FakeStore store_;
  FakeObjectStore objects_;
  zavenko::engine::testing::TestTaskBackend tasks_;
  RefPtr<WaitingBrowser> browser_{new WaitingBrowser(3)};
  DelegateSet set_;
  std::unique_ptr<zavenko::ZavRunner> runner_;
};

}  // namespace zavtest
