// Recording for real: WebKitGTK under a display, the program's renderer application in the
// web process, the browser's delegate set with its recording requests, and a microphone of
// the test's own (an ALSA device fed from a FIFO) that both processes record from.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/renderer/program_client.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_scheme.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// "JsExt.NetOnline" is answered by the test: its handler is not what this test is about.
bool answer_online(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) {
  if (!ClaimsRequest(m->GetName(), "JsExt.NetOnline", false)) return false;
  RefPtr<ProcessMessage> reply = ProcessMessage::Create(m->GetName());
  reply->GetArgumentList()->SetString(0, "ZAV_OK");
  browser->SendProcessMessage(reply);
  return true;
}

class RecordingClient : public zavtest::ProgramClient {
 public:
  explicit RecordingClient(const std::string& app_dir) : ProgramClient(app_dir, &answer_online) {}
};

long WavFrames(const std::string& path, int* rate, int* channels) {
  SF_INFO info = {};
  if (!zavenko::UniqueSndfile(sf_open(path.c_str(), SFM_READ, &info))) return -1;
  *rate = info.samplerate;
  *channels = info.channels;
  return static_cast<long>(info.frames);
}

class RecordingWebkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("JACK_NO_START_SERVER", "1", 1);
    dir_ = new zavtest::TempDir();
    // Before the web process starts, so that it reads the same ALSA configuration.
    mic_ = new zavtest::FifoMicrophone(dir_->path(), 3277);
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    dir_->WriteFile("temp/.made", "");  // the start-up makes the program's folders
    runner_->CreateJobPools();
    ok_ = zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete runner_;
    delete mic_;
    delete dir_;
  }
  void SetUp() override { ASSERT_TRUE(ok_) << "no display: run under xvfb-run"; }

  RefPtr<Browser> Open(const std::string& url, RefPtr<RecordingClient>* client) {
    *client = RefPtr<RecordingClient>(new RecordingClient(dir_->path()));
    RefPtr<Browser> b = zavtest::OpenTestPage(*client, url);
    RecordingClient* c = client->get();
    engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 30000);
    return b;
  }

  static zavtest::TempDir* dir_;
  static zavtest::FifoMicrophone* mic_;
  static ZavRunner* runner_;
  static bool ok_;
};
zavtest::TempDir* RecordingWebkit::dir_ = nullptr;
zavtest::FifoMicrophone* RecordingWebkit::mic_ = nullptr;
ZavRunner* RecordingWebkit::runner_ = nullptr;
bool RecordingWebkit::ok_ = false;

// The page records 1.5 s in the renderer, sees the levels and the end, and has the browser
// save the take as the recording "take1".
TEST_F(RecordingWebkit, PageRecordsSeesLevelsAndSavesTheWav) {
  dir_->WriteFile("rorivivozu/record.html", R"(<script>
var levels = 0, loud = 0;
var saveKey = app.setMessageCallback('JsExt.RecordSave', function(name, args) {
  app.sendMessage('Test.Done', [levels, loud, args]);
  return true;
});
app.startRecording(1.5, function(name, args) {
  if (args[0] === 'ZAV_DECIBEL') { ++levels; if (args[3] > 50) ++loud; return; }
  if (args[0] !== 'ZAV_OK') { app.sendMessage('Test.Done', [levels, loud, args]); return; }
  app.sendMessage(saveKey, [args[4], args[6], 'take1']);
});
</script>)");
  RefPtr<RecordingClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/record.html", &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  EXPECT_GE(done->args().GetInt(0), 5) << "levels arrive about ten times a second";
  EXPECT_GE(done->args().GetInt(1), 3) << "the tone is loud";
  engine::ListValue reply = done->args().GetList(2);
  ASSERT_EQ("ZAV_OK", reply.GetString(0)) << reply.GetString(1);
  EXPECT_EQ("take1", reply.GetString(1));
  EXPECT_EQ(1500, reply.GetInt(2));
  int rate = 0, channels = 0;
  EXPECT_EQ(24000, WavFrames(dir_->Join("temp/take1.wav"), &rate, &channels));
  EXPECT_EQ(16000, rate);
  EXPECT_EQ(1, channels);
  EXPECT_EQ(dir_->Join("temp/take1.wav"), runner_->GetRecordingPath("take1"));
  b->CloseBrowser();
}

// A capture in the browser: 1 s into a 10 s recording the page asks the network state and
// then stops; the answer comes while the capture runs, and the capture ends soon after.
TEST_F(RecordingWebkit, StopEndsABrowserCaptureAndRequestsAreAnsweredMeanwhile) {
  dir_->WriteFile("rorivivozu/stop.html", R"(<script>
var first = 0, stopAt = 0, online = false, levels = 0;
// The stop goes out once the network question is answered, so the answer came while the
// capture ran.
var onlineKey = app.setMessageCallback('JsExt.NetOnline', function() {
  online = true;
  stopAt = performance.now();
  app.sendMessage('JsExt.RecordingStop');
  return true;
});
var key = app.setMessageCallback('JsExt.Recording', function(name, args) {
  if (args[0] === 'ZAV_DECIBEL') {
    ++levels;
    if (!first) {
      first = performance.now();
      setTimeout(function() { app.sendMessage(onlineKey); }, 1000);
    }
    return true;
  }
  app.sendMessage('Test.Done', [args[0], stopAt ? performance.now() - stopAt : -1,
                                online, levels, args[5], performance.now() - first]);
  return true;
});
app.sendMessage('JsExt.Recording', [10, key]);
</script>)");
  RefPtr<RecordingClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/stop.html", &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  EXPECT_EQ("ZAV_OK", done->args().GetString(0)) << done->args().GetString(4);
  EXPECT_GE(done->args().GetDouble(1), 0.0);
  EXPECT_LT(done->args().GetDouble(1), 500.0);
  EXPECT_TRUE(done->args().GetBool(2)) << "answered while the capture ran";
  EXPECT_GE(done->args().GetInt(3), 5);
  EXPECT_LT(done->args().GetDouble(5), 5000.0) << "the capture did not run its 10 s";
  b->CloseBrowser();
}

// The same in the renderer: app.stopRecording 1 s into a 10 s recording ends it soon after.
TEST_F(RecordingWebkit, StopRecordingEndsARendererRecording) {
  dir_->WriteFile("rorivivozu/rstop.html", R"(<script>
var first = 0, stopAt = 0, stopped = null, key = '';
key = app.startRecording(10, function(name, args) {
  if (args[0] === 'ZAV_DECIBEL') {
    if (!first) {
      first = performance.now();
      setTimeout(function() { stopAt = performance.now(); stopped = app.stopRecording(key); },
                 1000);
    }
    return;
  }
  app.sendMessage('Test.Done', [args[0], stopAt ? performance.now() - stopAt : -1, stopped,
                                args[5]]);
});
</script>)");
  RefPtr<RecordingClient> client;
  RefPtr<Browser> b = Open("http://webapps/rorivivozu/rstop.html", &client);
  RefPtr<ProcessMessage> done = client->Find("Test.Done");
  ASSERT_TRUE(done);
  EXPECT_EQ("ZAV_OK", done->args().GetString(0)) << done->args().GetString(3);
  EXPECT_GE(done->args().GetDouble(1), 0.0);
  EXPECT_LT(done->args().GetDouble(1), 500.0);
  EXPECT_TRUE(done->args().GetBool(2));
  b->CloseBrowser();
}

}  // namespace
}  // namespace zavenko
