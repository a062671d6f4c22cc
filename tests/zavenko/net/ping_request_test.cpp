// The ping and unit-change requests against the fake: the ping's digest proof, the server
// clock it sets once, and the unit-change list and stamp.
#include "zavenko/net/ping_request.h"

#include <ctime>

#include "tests/fake_service/fake_codec.h"
#include "tests/zavenko/net/net_test_fixture.h"
#include "zavenko/net/modify_unit_list_request.h"

namespace zavtest {
namespace {

using zavenko::ModifyUnitListRequest;
using zavenko::PingRequest;

const char kPing[] = "index.do?action=ping";
const char kUnits[] = "index.do?action=modifyUnitList";
constexpr int64_t kServerMs = 1000000000987;  // 2001-09-09, far from the local clock

using Ping = NetTest;

bool ClockIsLocal(zavenko::ZavRunner& runner) {
  return std::llabs(runner.GetServerTime() - std::time(nullptr)) < 5;
}

TEST_F(Ping, GoodReplySetsTheServerClockInWholeSeconds) {
  fake_.SetServerTimeMs(kServerMs);
  PingRequest ping(fake_.BaseUrl());
  ASSERT_TRUE(ping.ExecuteGet());
  auto log = fake_.RequestsFor(kPing);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Param("hashcode"), ping.hashcode());
  EXPECT_EQ(log[0].query, "action=ping&hashcode=" + ping.hashcode());
  EXPECT_TRUE(ping.CheckReply());
  EXPECT_NEAR(static_cast<double>(runner_->GetServerTime()), kServerMs / 1000, 2.0);

  // Later proofs carry the server's time, and a second good ping does not move it.
  fake_.SetServerTimeMs(kServerMs + 500000000);
  PingRequest again(fake_.BaseUrl());
  ASSERT_TRUE(again.ExecuteGet());
  EXPECT_NE(again.hashcode(), ping.hashcode());
  EXPECT_TRUE(again.CheckReply());
  EXPECT_NEAR(static_cast<double>(runner_->GetServerTime()), kServerMs / 1000, 2.0);
  log = fake_.RequestsFor(kPing);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NEAR(log[1].proofTimeMs / 1000.0, kServerMs / 1000.0, 2.0);
}

TEST_F(Ping, ReplyFormsAndTheirEffectOnTheClock) {
  struct Case {
    const char* name;
    std::string (*reply)(const std::string& digest);
    bool ok;
    bool clock_set;
  } cases[] = {
      {"digest@ms", [](const std::string& d) { return d + "@1000000000987"; }, true, true},
      {"digest alone", [](const std::string& d) { return d; }, true, false},
      {"digest@", [](const std::string& d) { return d + "@"; }, true, false},
      {"three parts", [](const std::string& d) { return d + "@1000000000987@x"; }, true, false},
      {"time out of range", [](const std::string& d) { return d + "@99999999999999999999999"; },
       true, false},
      {"time zero", [](const std::string& d) { return d + "@0"; }, true, false},
      {"upper-case digest",
       [](const std::string& d) {
         std::string u = d;
         for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return u + "@1000000000987";
       },
       false, false},
      {"other digest", [](const std::string&) { return FakeMd5Hex("x") + "@1000000000987"; }, false,
       false},
      {"only @", [](const std::string&) { return std::string("@"); }, false, false},
      {"empty", [](const std::string&) { return std::string(); }, false, false},
  };
  for (const auto& c : cases) {
    NewRunner();
    auto make = c.reply;
    fake_.Override(kPing, [make](const FakeRequest& q, FakeService&) {
      return FakeReply::Text(make(FakeMd5Hex(q.Param("hashcode"))));
    });
    PingRequest ping(fake_.BaseUrl());
    ASSERT_TRUE(ping.ExecuteGet()) << c.name;
    EXPECT_EQ(ping.CheckReply(), c.ok) << c.name;
    EXPECT_EQ(!ClockIsLocal(*runner_), c.clock_set) << c.name;
  }
}

TEST_F(Ping, FailedTransferIsNoAnswer) {
  fake_.Script(kPing, FakeReply::Redirects(11));
  PingRequest ping(fake_.BaseUrl());
  EXPECT_FALSE(ping.ExecuteGet());
  EXPECT_FALSE(ping.CheckReply());
  EXPECT_TRUE(ClockIsLocal(*runner_));
}

using UnitChanges = NetTest;

TEST_F(UnitChanges, SendsTheStampAndReadsTheList) {
  fake_.SetUnitChanges("20260102030405", {11, 22, 33});
  ModifyUnitListRequest r(fake_.BaseUrl());
  r.SetParam("2025-12-31 23:59");
  ASSERT_TRUE(r.ExecuteGet());
  auto log = fake_.RequestsFor(kUnits);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].query, "action=modifyUnitList&timestamp=2025-12-31%2023%3A59");
  EXPECT_TRUE(log[0].proofOk);
  EXPECT_TRUE(r.IsResultOk());
  EXPECT_EQ(r.GetUpdateList(), (std::vector<int>{11, 22, 33}));
  EXPECT_EQ(r.GetTimestamp(), "20260102030405");
}

TEST_F(UnitChanges, OddRepliesGiveEmptyOrZeroEntries) {
  struct Case {
    const char* body;
    std::vector<int> ids;
    const char* stamp;
  } cases[] = {
      {R"({"result":true,"timestamp":"T","updateList":[{"unitId":5},{},{"unitId":"6"},7]})",
       {5, 0, 0, 0},
       "T"},
      {R"({"result":true,"updateList":{"unitId":5}})", {}, ""},
      {R"({"result":true,"timestamp":"T","updateList":[{"unitId":4294967296}]})", {0}, "T"},
      {R"({"result":false,"timestamp":"T","updateList":[{"unitId":5}]})", {}, ""},
      {R"({"result":true,"timestamp":"T","updateList":[{"unitId":5})", {}, ""},  // cut off
  };
  for (const auto& c : cases) {
    fake_.Script(kUnits, FakeReply::Json(c.body));
    ModifyUnitListRequest r(fake_.BaseUrl());
    ASSERT_TRUE(r.ExecuteGet());
    EXPECT_EQ(r.GetUpdateList(), c.ids) << c.body;
    EXPECT_EQ(r.GetTimestamp(), c.stamp) << c.body;
  }
}

TEST_F(UnitChanges, ServiceRefusesARequestUnderAnotherKey) {
  FakeService other("OtherKey99");
  ASSERT_TRUE(other.Start());
  ModifyUnitListRequest r(other.BaseUrl());
  ASSERT_TRUE(r.ExecuteGet());  // a 403 is still a completed transfer
  EXPECT_FALSE(r.IsResultOk());
  EXPECT_TRUE(r.GetUpdateList().empty());
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_FALSE(other.Requests()[0].proofOk);
}

}  // namespace
}  // namespace zavtest
