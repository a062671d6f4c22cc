// Recording uploads against the fake service: the form the service receives, its answers
// mapped to the page's statuses, the whole road from a saved result through its MP3 files to
// the service, object storage, the upload queue's limit, progress, a trickling answer, and
// names that would reach files they must not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fake_service/fake_multipart.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/bindings/service_fixture.h"
#include "zavenko/bindings/binding_taskwavsave.h"
#include "zavenko/bindings/binding_wavupload.h"
#include "zavenko/net/transfer_floor.h"
#include "zavenko/util/build_settings.h"

namespace zavtest {
namespace {

using zavenko::engine::ListValue;
using zavenko::engine::ThreadId;

const char kUuid[] = "3f6c0d2a-1111-4222-8333-944455556666";
const char kItem[] = "a@w1@c@d@e";
const char kRoute[] = "index.do?action=sendData";

// Holds the service's answers until the test opens it, counting who waits.
class Gate {
 public:
  void Enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++entered_;
    cv_.notify_all();
    cv_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
  }
  bool WaitEntered(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(60), [&] { return entered_ >= count; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int entered_ = 0;
  bool open_ = false;
};

class WavUploadTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    zavenko::binding_wavupload::createBindingDelegates(&set_);
    zavenko::binding_taskwavsave::createBindingDelegates(&set_);
    saved_settings_ = zavenko::GetBuildSettings();
    zavenko::BuildSettings s = saved_settings_;
    s.oss_endpoint = fake_.BaseUrl();
    zavenko::SetBuildSettings(s);
    objects_.AddCredential("id1", "secret-key");
    objects_.AddBucket("records");
  }
  void TearDown() override {
    ServiceTest::TearDown();
    zavenko::SetBuildSettings(saved_settings_);
  }

  std::string Name(const std::string& item = kItem) const {
    return std::string(kUuid) + "@7@" + item;
  }
  std::string Mp3(const std::string& name) const {
    return "task_wav_up/" + std::string(kUuid) + "/" + name + ".mp3";
  }

  // A saved result with one recording, prepared by the page's request: its MP3 is encoded.
  void PrepareResult() {
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, sendData, state, fileNo, isUploadedWav) values ('" +
        std::string(kUuid) + "', 5, 11, 4, 2, 80, '20260101120000', 0, 1, '', 0, 1, 0)");
    MakeWav(dir_.Join("temp/w1.wav"), 16000, 16000);
    ASSERT_TRUE(Send("JsExt.TaskWavSave", [](ListValue* a) {
      a->SetString(0, kUuid);
      a->SetInt(1, kUserId);
      a->SetString(2, kItem);
    }));
    tasks_.RunUntilIdle();
    RefPtr<ProcessMessage> reply = browser_->WaitFor(
        [](const ProcessMessage& m) { return m.GetName() == "JsExt.TaskWavSave"; });
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->args().GetBool(0));
    browser_->ClearSent();
  }

  void Upload(const std::string& name, int upload_id, const std::string& msg = "JsExt.WavUpload") {
    ASSERT_TRUE(Send(msg, [&](ListValue* a) {
      a->SetString(0, name);
      a->SetInt(1, upload_id);
    }));
  }

  static bool IsFinal(const ProcessMessage& m) {
    return m.args().GetSize() == 4 &&
           (m.args().GetString(3) == "ZAV_OK" || m.args().GetString(3) == "ZAV_ERROR");
  }
  // The final answer of `upload_id`: "status|name|speed", or "" when none came.
  std::string Final(int upload_id) {
    RefPtr<ProcessMessage> m = browser_->WaitFor(
        [&](const ProcessMessage& m) { return IsFinal(m) && m.args().GetInt(0) == upload_id; });
    if (!m) return "";
    return m->args().GetString(3) + "|" + m->args().GetString(1) + "|" +
           std::to_string(m->args().GetInt(2));
  }
  // The statuses answered at once, without waiting for any worker.
  std::vector<std::string> SentStatuses() const {
    std::vector<std::string> out;
    for (const auto& m : browser_->sent()) out.push_back(m->args().GetString(3));
    return out;
  }

  std::string Row() {
    auto rows = UserRows("select sendData, isUploadedWav from zav_resultlist where resultUuid = '" +
                         std::string(kUuid) + "'");
    return rows.empty() ? "" : rows[0];
  }

  zavenko::BuildSettings saved_settings_;
};

TEST_F(WavUploadTest, SendsTheFormTheServiceReads) {
  PrepareResult();
  const std::string name = Name();
  const std::string mp3 = dir_.ReadFile(Mp3(name));
  ASSERT_GT(mp3.size(), 100u);
  Upload(name, 12, "JsExt.WavUpload#k1");
  RefPtr<ProcessMessage> reply =
      browser_->WaitFor([](const ProcessMessage& m) { return IsFinal(m); });
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->GetName(), "JsExt.WavUpload#k1");
  EXPECT_EQ(reply->args().GetInt(0), 12);
  EXPECT_EQ(reply->args().GetString(1), name);
  EXPECT_EQ(reply->args().GetInt(2), 0);
  EXPECT_EQ(reply->args().GetString(3), "ZAV_OK");

  auto requests = fake_.RequestsFor(kRoute);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_TRUE(requests[0].proofOk);
  std::vector<FakeFormPart> parts;
  ASSERT_TRUE(FakeParseMultipart(requests[0].Header("content-type"), requests[0].body, &parts));
  std::vector<std::string> got;
  for (const auto& p : parts) got.push_back(p.name + "=" + (p.hasFilename ? p.filename : p.data));
  EXPECT_EQ(got,
            (std::vector<std::string>{"userId=7", "UUID=" + std::string(kUuid),
                                      "file=" + name + ".mp3", "submit=OK", "sessionKey=900007"}));
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_TRUE(parts[2].data == mp3);
  ASSERT_EQ(store_.Submissions().size(), 1u);
  // The upload itself marks nothing: the page passes the name back to the queue for that.
  EXPECT_EQ(Row(), std::string(kItem) + "|1");
}

TEST_F(WavUploadTest, ServiceAnswersMapToOkOrError) {
  PrepareResult();
  const std::string name = Name();
  struct Case {
    const char* what;
    FakeReply reply;
    const char* status;
  } cases[] = {
      {"result true", FakeReply::Json(R"({"result":true,"msg":""})"), "ZAV_OK"},
      {"result text", FakeReply::Json(R"({"result":"true"})"), "ZAV_ERROR"},
      {"result number", FakeReply::Json(R"({"result":1})"), "ZAV_ERROR"},
      {"result false", FakeReply::Json(R"({"result":false})"), "ZAV_ERROR"},
      {"no result", FakeReply::Json(R"({"code":0})"), "ZAV_ERROR"},
      {"array", FakeReply::Json(R"([true])"), "ZAV_ERROR"},
      {"not JSON", FakeReply::Text("OK"), "ZAV_ERROR"},
      {"empty", FakeReply::Text(""), "ZAV_ERROR"},
      {"error page", FakeReply::Status(500, "<html>error</html>"), "ZAV_ERROR"},
      {"error status with result true",
       FakeReply::Status(503, R"({"result":true})", "application/json"), "ZAV_ERROR"},
      {"nested deep", FakeReply::Json(std::string(20000, '[') + std::string(20000, ']')),
       "ZAV_ERROR"},
      {"huge", FakeReply::Json(R"({"result":true,"msg":")" + std::string(100000, 'x') + "\"}"),
       "ZAV_ERROR"},
      {"NUL inside", FakeReply::Json(std::string("{\"result\":true}\0", 16)), "ZAV_ERROR"},
      {"escaped NUL", FakeReply::Json(R"({"result":true,"msg":"a\u0000"})"), "ZAV_ERROR"},
  };
  int id = 100;
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Script(kRoute, c.reply);
    Upload(name, ++id);
    EXPECT_EQ(Final(id), std::string(c.status) + "|" + name + "|0");
  }
  FakeReply cut = FakeReply::Json(R"({"result":true})");
  cut.truncateAt = 5;
  fake_.Script(kRoute, cut);
  Upload(name, ++id);
  EXPECT_EQ(Final(id), "ZAV_ERROR|" + name + "|0");
  // Whatever the answer, the file and the result's list stay for the next try.
  EXPECT_FALSE(dir_.ReadFile(Mp3(name)).empty());
  EXPECT_EQ(Row(), std::string(kItem) + "|1");
}

// A service that answers 2 bytes a second once kept an upload thread for as long as it
// liked; with a short floor the upload fails within a few seconds and the page hears it.
TEST_F(WavUploadTest, ATricklingAnswerFailsAtTheRateFloor) {
  PrepareResult();
  const std::string name = Name();
  const zavenko::TransferFloor saved = zavenko::SetTransferFloor({1024, 1000});
  FakeReply trickle = FakeReply::Json(R"({"result":true})" + std::string(1000, ' '));
  trickle.paceMs = 1000;
  trickle.paceBytes = 2;
  fake_.Script(kRoute, trickle);
  const auto start = std::chrono::steady_clock::now();
  Upload(name, 31);
  EXPECT_EQ(Final(31), "ZAV_ERROR|" + name + "|0");
  zavenko::SetTransferFloor(saved);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start)
                .count(),
            10000);
  EXPECT_EQ(Row(), std::string(kItem) + "|1");
}

TEST_F(WavUploadTest, WholeRoadFromSavedResultToTheService) {
  PrepareResult();
  // The page asks the queue for the next name, uploads it, and hands it back when it is in.
  // An empty queue is built from the database by the first ask.
  EXPECT_EQ(runner_->GetNextUploadResultWavJson(0, ""), "{\"uploadid\":0,\"nextresultwav\":\"\" }");
  std::string next = runner_->GetNextUploadResultWavJson(0, "");
  const std::string name = Name();
  EXPECT_NE(next.find("\"nextresultwav\":\"" + name + "\""), std::string::npos) << next;

  // A refused upload leaves everything unsent: the page does not hand the name back, and the
  // queue serves it again.
  fake_.Script(kRoute, FakeReply::Json(R"({"result":false,"msg":"busy"})"));
  Upload(name, 1);
  EXPECT_EQ(Final(1), "ZAV_ERROR|" + name + "|0");
  EXPECT_EQ(Row(), std::string(kItem) + "|1");
  EXPECT_TRUE(store_.Submissions().empty());
  fake_.Script(kRoute, FakeReply::Text("<html>proxy error</html>"));
  Upload(name, 2);
  EXPECT_EQ(Final(2), "ZAV_ERROR|" + name + "|0");
  next = runner_->GetNextUploadResultWavJson(0, "");
  EXPECT_NE(next.find(name), std::string::npos) << next;

  Upload(name, 3);
  ASSERT_EQ(Final(3), "ZAV_OK|" + name + "|0");
  auto submissions = store_.Submissions();
  ASSERT_EQ(submissions.size(), 1u);
  EXPECT_EQ(submissions[0].fields["UUID"], kUuid);
  EXPECT_EQ(submissions[0].fields["userId"], "7");
  EXPECT_EQ(submissions[0].fields["file.filename"], name + ".mp3");
  EXPECT_TRUE(submissions[0].fields["file"] == dir_.ReadFile(Mp3(name)));

  next = runner_->GetNextUploadResultWavJson(0, name);
  EXPECT_NE(next.find("\"nextresultwav\":\"\""), std::string::npos) << next;
  EXPECT_EQ(Row(), "|3");
  EXPECT_NE(access(dir_.Join(Mp3(name)).c_str(), F_OK), 0);
}

TEST_F(WavUploadTest, NamesThatReachNoFileOfOursAnswerErrorAtOnce) {
  PrepareResult();
  const std::string other_uuid = "9a9a9a9a-1111-4222-8333-944455556666";
  // Files that exist, so that only the name's check can refuse them.
  dir_.WriteFile("task_wav_up/" + std::string(kUuid) + "/" + kUuid + "@8@a@w1@c@d@e.mp3", "mp3");
  dir_.WriteFile("task_wav_up/notauuid/notauuid@7@a@w1@c@d@e.mp3", "mp3");
  dir_.WriteFile("outside/" + other_uuid + "@7@a@w1@c@d@e.mp3", "secret");
  dir_.WriteFile("outside/x.mp3", "secret");
  ASSERT_EQ(symlink(dir_.Join("outside").c_str(), dir_.Join("task_wav_up/" + other_uuid).c_str()),
            0);
  ASSERT_EQ(
      symlink(dir_.Join("outside/x.mp3").c_str(), dir_.Join(Mp3(Name("a@link@c@d@e"))).c_str()), 0);
  const std::string cases[] = {
      "",
      std::string(kUuid) + "@7@a@w1@c@d",
      Name() + "@f",
      std::string(kUuid) + "@8@a@w1@c@d@e",
      std::string(kUuid) + "@07@a@w1@c@d@e",
      std::string(kUuid) + "@@a@w1@c@d@e",
      "notauuid@7@a@w1@c@d@e",
      "../x@7@a@w1@c@d@e",
      "../../outside/x",
      std::string(kUuid) + "@7@a@../../outside/x@c@d@e",
      std::string(kUuid) + "@7@a@w1@c@d@e\\..",
      std::string(kUuid) + "@7@a@w1@c:@d@e",
      Name() + std::string("\0.mp3", 5),
      other_uuid + "@7@a@w1@c@d@e",
      Name("a@link@c@d@e"),
      Name("a@gone@c@d@e"),
      Name(std::string(100000, 'x') + "@c@d@e@f"),
  };
  int id = 0;
  for (const std::string& name : cases) {
    SCOPED_TRACE(name.substr(0, 80));
    browser_->ClearSent();
    Upload(name, ++id);
    // Answered by the handler itself, before any job could run.
    ASSERT_EQ(browser_->sent().size(), 1u);
    EXPECT_EQ(browser_->sent()[0]->args().GetInt(0), id);
    EXPECT_TRUE(browser_->sent()[0]->args().GetString(1) == name);
    EXPECT_EQ(browser_->sent()[0]->args().GetString(3), "ZAV_ERROR");
  }
  EXPECT_TRUE(fake_.RequestsFor(kRoute).empty());
  EXPECT_EQ(dir_.ReadFile("outside/x.mp3"), "secret");
}

TEST_F(WavUploadTest, ArgumentsOfAnotherShapeGetNoAnswer) {
  PrepareResult();
  const std::string name = Name();
  const std::function<void(ListValue*)> shapes[] = {
      [&](ListValue* a) {
        a->SetInt(0, 1);
        a->SetString(1, name);
      },
      [&](ListValue* a) {
        a->SetString(0, name);
        a->SetInt(1, 1);
        a->SetInt(2, 1);
      },
      [&](ListValue* a) { a->SetString(0, name); },
      [&](ListValue* a) {
        a->SetString(0, name);
        a->SetString(1, "1");
      },
      nullptr,
  };
  for (const auto& shape : shapes) EXPECT_TRUE(Send("JsExt.WavUpload", shape));
  EXPECT_FALSE(Send("JsExt.WavUploadX", nullptr));
  EXPECT_FALSE(Send("JsExt.WavUpload.x", nullptr));
  EXPECT_TRUE(browser_->sent().empty());
  // A request of the right shape afterwards is the only one that reaches the service.
  Upload(name, 9);
  EXPECT_EQ(Final(9), "ZAV_OK|" + name + "|0");
  EXPECT_EQ(fake_.RequestsFor(kRoute).size(), 1u);
  EXPECT_EQ(browser_->sent().size(), 1u);
}

TEST_F(WavUploadTest, QueueOfTwentyBehindTwoRunningRefusesTheNext) {
  PrepareResult();
  const std::string name = Name();
  Gate gate;
  fake_.Override(kRoute, [&gate](const FakeRequest&, FakeService&) {
    gate.Enter();
    return FakeReply::Json(R"({"result":true})");
  });
  Upload(name, 1);
  Upload(name, 2);
  ASSERT_TRUE(gate.WaitEntered(2));
  for (int id = 3; id <= 22; ++id) Upload(name, id);
  EXPECT_TRUE(browser_->sent().empty());
  Upload(name, 23);
  ASSERT_EQ(SentStatuses(), std::vector<std::string>{"ZAV_ERROR"});
  EXPECT_EQ(browser_->sent()[0]->args().GetInt(0), 23);
  gate.Open();
  for (int id = 1; id <= 22; ++id) EXPECT_EQ(Final(id), "ZAV_OK|" + name + "|0") << id;
  EXPECT_EQ(fake_.RequestsFor(kRoute).size(), 22u);
}

TEST_F(WavUploadTest, ProgressComesAtMostEverySecondAndNeverForUploadIdZero) {
  PrepareResult();
  const std::string name = Name();
  Gate gate;
  fake_.Override(kRoute, [&gate](const FakeRequest&, FakeService&) {
    gate.Enter();
    return FakeReply::Json(R"({"result":true})");
  });
  Upload(name, 0);
  ASSERT_TRUE(gate.WaitEntered(1));
  Upload(name, 5);
  ASSERT_TRUE(gate.WaitEntered(2));
  // Two progress messages of the later upload: the earlier one has been running longer still.
  ASSERT_TRUE(browser_->WaitUntil([](const std::vector<RefPtr<ProcessMessage>>& all) {
    int count = 0;
    for (const auto& m : all)
      if (!IsFinal(*m) && m->args().GetInt(0) == 5) ++count;
    return count >= 2;
  }));
  gate.Open();
  EXPECT_EQ(Final(0), "ZAV_OK|" + name + "|0");
  EXPECT_EQ(Final(5), "ZAV_OK|" + name + "|0");
  std::vector<std::string> progress;
  for (const auto& m : browser_->sent()) {
    EXPECT_EQ(m->GetName(), "JsExt.WavUpload");
    ASSERT_EQ(m->args().GetSize(), 4u);
    if (IsFinal(*m)) continue;
    EXPECT_EQ(m->args().GetInt(0), 5) << "no progress for upload id 0";
    EXPECT_EQ(m->args().GetString(1), name);
    EXPECT_GE(m->args().GetInt(2), 0);
    progress.push_back(m->args().GetString(3));
  }
  ASSERT_GE(progress.size(), 2u);
  for (const std::string& p : progress) {
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.find_first_not_of("0123456789"), std::string::npos) << p;
    EXPECT_LE(std::stoi(p), 100);
  }
}

TEST_F(WavUploadTest, CompleteObjectStorageSettingsPutTheFileThere) {
  PrepareResult();
  const std::string name = Name();
  runner_->SetOssInfo("id1", "secret-key", "records", "");
  Upload(name, 4);
  RefPtr<ProcessMessage> reply = browser_->WaitFor(IsFinal);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->args().GetString(3), "ZAV_OK");
  EXPECT_GE(reply->args().GetInt(2), 0);
  auto objects = objects_.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects.begin()->first.first, "records");
  EXPECT_EQ(objects.begin()->first.second, name + ".mp3");
  EXPECT_TRUE(objects.begin()->second == dir_.ReadFile(Mp3(name)));
  EXPECT_TRUE(fake_.RequestsFor(kRoute).empty());
}

TEST_F(WavUploadTest, ObjectStorageRefusalsAnswerError) {
  PrepareResult();
  const std::string name = Name();
  struct Case {
    const char* id;
    const char* key;
    const char* bucket;
    int forced;
    const char* status;
  } cases[] = {
      {"id1", "wrong-key", "records", 0, "ZAV_ERROR"},
      {"id1", "secret-key", "unknown", 0, "ZAV_ERROR"},
      {"id1", "secret-key", "bad/bucket", 0, "ZAV_ERROR"},
      {"id1", "secret-key", "records", 204, "ZAV_OK"},
      {"id1", "secret-key", "records", 403, "ZAV_ERROR"},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.bucket + " " + std::to_string(c.forced));
    runner_->SetOssInfo(c.id, c.key, c.bucket, "");
    objects_.ForceStatus(c.forced);
    Upload(name, ++id);
    const std::string final = Final(id);
    EXPECT_EQ(final.substr(0, final.find('|')), c.status);
    if (std::string(c.status) == "ZAV_ERROR") {
      EXPECT_EQ(final, "ZAV_ERROR|" + name + "|0");
    }
  }
  EXPECT_TRUE(fake_.RequestsFor(kRoute).empty());
}

TEST_F(WavUploadTest, IncompleteObjectStorageSettingsUseTheForm) {
  PrepareResult();
  const std::string name = Name();
  runner_->SetOssInfo("id1", "secret-key", "", "http://127.0.0.1:9/work/");
  Upload(name, 6);
  EXPECT_EQ(Final(6), "ZAV_OK|" + name + "|0");
  EXPECT_EQ(fake_.RequestsFor(kRoute).size(), 1u);
  EXPECT_TRUE(objects_.Objects().empty());
}

TEST(WavUploadSpeed, KilobytesPerSecondOfAPut) {
  struct Case {
    uint64_t bytes;
    int64_t ms;
    int32_t speed;
  } cases[] = {
      {512000, 2000, 250}, {512000, 0, 500}, {1023, 5, 0}, {10 << 20, 1000, 10240}, {2048, -3, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zavenko::binding_wavupload::ObjectStorageSpeed(c.bytes, c.ms), c.speed)
        << c.bytes << " in " << c.ms;
}

}  // namespace
}  // namespace zavtest
