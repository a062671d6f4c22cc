// The transfers' rate floor against the fake service: a peer that trickles 2 bytes a second
// (which libcurl's one-byte-in-30-s check lets through) fails every transfer kind within a
// short floor, a steady slow transfer above the floor is kept, and the page still hears an
// error. The floor is made short for these tests; each case waits on the transfer's own
// failure, never on a sleep.
#include "zavenko/net/transfer_floor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/fake_service/fake_object_store.h"
#include "tests/zavenko/net/net_test_fixture.h"
#include "zavenko/net/object_storage.h"
#include "zavenko/net/unit_download.h"
#include "zavenko/util/build_settings.h"
#include "zavenko/util/file_util.h"

namespace zavtest {
namespace {

using Clock = std::chrono::steady_clock;

// 4000 bytes at 2 bytes a second: more than half an hour of transfer.
FakeReply Trickle() {
  FakeReply reply = FakeReply::Text(std::string(4000, 't'));
  reply.paceMs = 1000;
  reply.paceBytes = 2;
  return reply;
}

class TransferFloorTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    saved_floor_ = zavenko::SetTransferFloor({1024, 1000});  // 1 KiB/s over each second
    saved_settings_ = zavenko::GetBuildSettings();
    zavenko::BuildSettings s = saved_settings_;
    s.server_base = s.interface_base = s.resource_server = s.web_site = fake_.BaseUrl();
    zavenko::SetBuildSettings(s);
    objects_.AddCredential("id1", "secret-key");
    objects_.AddBucket("records");
    objects_.Attach(fake_);
    dir_.WriteFile("a.mp3", "ID3 recording");
  }
  void TearDown() override {
    zavenko::SetBuildSettings(saved_settings_);
    zavenko::SetTransferFloor(saved_floor_);
    NetTest::TearDown();
  }

  bool Get(const std::string& route) {
    TestRequest request(Url(route), false);
    return request.ExecuteGet();
  }
  bool Download(const std::string& route) {
    zavenko::UnitDownloadRequest r;
    r.unitType = 13;
    r.unitId = -1;
    r.remotePath = Url(route);
    return zavenko::RunUnitDownload(r) == "ZAV_OK";
  }
  bool Put() {
    zavenko::ObjectStorage oss;
    return oss.Init("id1", "secret-key", fake_.BaseUrl()) == 0 &&
           oss.PutObject("records", dir_.Join("a.mp3"), "a.mp3") == 200;
  }

  FakeObjectStore objects_;
  zavenko::TransferFloor saved_floor_;
  zavenko::BuildSettings saved_settings_;
};

TEST_F(TransferFloorTest, ATrickleFailsEveryTransferKind) {
  struct Case {
    const char* label;
    const char* route;
    std::function<bool()> run;
  } cases[] = {
      {"service request", "index.do?action=ping", [this] { return Get("index.do?action=ping"); }},
      {"unit download", "res/dub.mp3", [this] { return Download("res/dub.mp3"); }},
      {"object storage reply", "oss", [this] { return Put(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake_.Script(c.route, Trickle());
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(c.run());
    // Ended by the floor after a window or two, long before the body or any time-out.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              10000);
  }
  EXPECT_FALSE(zavenko::PathExists(dir_.Join("film_wav_dl/dub.mp3")));
  EXPECT_TRUE(objects_.Objects().empty());
}

// 16 KiB every 200 ms crosses several windows far above the floor: kept whole.
TEST_F(TransferFloorTest, ASteadySlowTransferAboveTheFloorIsKept) {
  const std::string body(96 * 1024, 's');
  for (const char* route : {"index.do?action=ping", "res/slow.mp3"}) {
    SCOPED_TRACE(route);
    FakeReply slow = FakeReply::Text(body);
    slow.paceMs = 200;
    fake_.Script(route, slow);
  }
  TestRequest request(Url("index.do?action=ping"), true);
  ASSERT_TRUE(request.ExecuteGet());
  EXPECT_EQ(request.GetResponse().size(), body.size());
  EXPECT_TRUE(Download("res/slow.mp3"));
  EXPECT_EQ(dir_.ReadFile("film_wav_dl/slow.mp3").size(), body.size());
}

}  // namespace
}  // namespace zavtest
