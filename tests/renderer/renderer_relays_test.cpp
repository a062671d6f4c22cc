// The renderer's relays of unit downloads, recording uploads and recordings: what is sent,
// which callbacks hear which replies, what the unit-file map learns, and the clean-up when
// a page's context goes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "renderer/client_app_renderer.h"
#include "tests/renderer/app_fixture.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace testing {
namespace {

using engine::JsValue;
using engine::ListValue;
using engine::ProcessMessage;
using engine::RefPtr;
using engine::ThreadId;

class Relays : public ::testing::Test {
 protected:
  Relays() : browser(new engine::testing::TestBrowser(3)) {
    tasks.SetCurrentThread(ThreadId::RENDERER);
    app.reset(new ClientAppRenderer(dir.path()));
    app->OnWebKitInitialized();
    page = NewPage(browser->GetMainFrame());
  }
  ~Relays() override {
    page.reset();
    app.reset();
  }

  std::unique_ptr<JsTestPage> NewPage(RefPtr<engine::Frame> frame) {
    std::unique_ptr<JsTestPage> p(new JsTestPage(browser.get(), frame));
    app->OnContextCreated(RefPtr<engine::Browser>(browser.get()), frame, p->context());
    p->Run("this.got=[];");
    return p;
  }
  // A page function that notes "<tag>:" and the reply's arguments.
  RefPtr<JsValue> Callback(JsTestPage* p, const std::string& tag) {
    RefPtr<JsValue> fn;
    p->context()->Eval("(function(n,a){got.push('" + tag + ":'+a.join('/'));})", &fn, nullptr);
    return fn;
  }
  bool Reply(const std::string& name, std::initializer_list<const char*> strings,
             std::initializer_list<int> ints_first) {
    RefPtr<ProcessMessage> m = ProcessMessage::Create(name);
    size_t i = 0;
    for (int v : ints_first) m->GetArgumentList()->SetInt(i++, v);
    for (const char* s : strings) m->GetArgumentList()->SetString(i++, s);
    return app->OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()), m);
  }
  std::string Sent() {
    std::string out;
    for (auto& m : browser->sent())
      out += (out.empty() ? "" : " | ") + m->GetName() + "(" + DescribeList(m->args()) + ")";
    browser->ClearSent();
    return out;
  }
  ZavRunner* runner() { return app->runner(); }

  engine::testing::TestTaskBackend tasks;
  zavtest::TempDir dir;
  RefPtr<engine::testing::TestBrowser> browser;
  std::unique_ptr<ClientAppRenderer> app;
  std::unique_ptr<JsTestPage> page;
};

TEST_F(Relays, ReadyUnitSendsNothing) {
  dir.WriteFile("unit_zip_dl/1/8/list.xml", "<x/>");
  runner()->MarkUnitZipFileReady(1, 8);
  int percent = -1;
  EXPECT_EQ("", runner()->DownloadUnitZipFile(1, 8, "r/8.zip", "", 3, page->context(),
                                              Callback(page.get(), "a"), &percent));
  EXPECT_EQ(100, percent);
  EXPECT_EQ("", Sent());
}

TEST_F(Relays, RunningDownloadIsSharedAndReportsToEveryCallback) {
  int percent = -1;
  std::string a = runner()->DownloadUnitZipFile(2, 9, "r/9.zip", "", 3, page->context(),
                                                Callback(page.get(), "a"), &percent);
  EXPECT_EQ(0, percent);
  EXPECT_EQ(0u, a.find("uzf_dl#"));
  runner()->DownloadUnitZipFile(2, 9, "r/9.zip", "ext", 3, page->context(),
                                Callback(page.get(), "b"), &percent);
  EXPECT_EQ("JsExt.UzfDownload(int:2,int:9,string:r/9.zip)", Sent());

  EXPECT_TRUE(Reply("JsExt.UzfDownload", {"37"}, {2, 9}));
  UnitZipFileState state;
  ASSERT_TRUE(runner()->GetUnitZipFileState(2, 9, &state));
  EXPECT_EQ(37, state.percent);
  EXPECT_FALSE(state.ready);
  Reply("JsExt.UzfDownload", {"ZAV_OK"}, {2, 9});
  Reply("JsExt.UzfDownload", {"ZAV_OK"}, {2, 9});  // the callbacks are gone by now
  EXPECT_TRUE(runner()->IsUnitZipFileReady(2, 9));
  // Each reply reaches both callbacks (in the order of their keys, which are random).
  EXPECT_EQ("[\"a:2/9/37\",\"a:2/9/ZAV_OK\",\"b:2/9/37\",\"b:2/9/ZAV_OK\"]",
            page->Run("return got.sort();"));
}

TEST_F(Relays, FinalRepliesAndMalformedOnes) {
  struct Case {
    int unit_id;
    const char* status;
    bool entry_left;
  } cases[] = {{5, "ZAV_ERROR", false}, {-5, "ZAV_OK", false}, {6, "12", true}};
  for (const Case& c : cases) {
    int percent;
    runner()->DownloadUnitZipFile(13, c.unit_id, "r", "", 3, page->context(), nullptr, &percent);
    Reply("JsExt.UzfDownload", {c.status}, {13, c.unit_id});
    UnitZipFileState state;
    EXPECT_EQ(c.entry_left, runner()->GetUnitZipFileState(13, c.unit_id, &state)) << c.status;
  }
  // Four arguments: not a reply this relay reads; the running download stays as it was.
  int percent;
  runner()->DownloadUnitZipFile(1, 1, "r", "", 3, page->context(), Callback(page.get(), "a"),
                                &percent);
  RefPtr<ProcessMessage> m = ProcessMessage::Create("JsExt.UzfDownload");
  m->GetArgumentList()->SetInt(0, 1);
  m->GetArgumentList()->SetInt(1, 1);
  m->GetArgumentList()->SetString(2, "ZAV_OK");
  m->GetArgumentList()->SetString(3, "extra");
  runner()->OnUzfDownloadMessage(m);
  EXPECT_FALSE(runner()->IsUnitZipFileReady(1, 1));
  EXPECT_EQ("[]", page->Run("return got;"));
}

TEST_F(Relays, UploadRepliesReachTheGroupUntilTheEnd) {
  EXPECT_EQ("", runner()->UploadWavFile(4, "r.wav", 3, page->context(), nullptr));
  std::string key =
      runner()->UploadWavFile(4, "r.wav", 3, page->context(), Callback(page.get(), "u"));
  EXPECT_EQ(0u, key.find("uploadwf_dl#"));
  EXPECT_EQ("JsExt.WavUpload(string:r.wav,int:4) | JsExt.WavUpload(string:r.wav,int:4)", Sent());
  RefPtr<ProcessMessage> m = ProcessMessage::Create("JsExt.WavUpload");
  ListValue* a = m->GetArgumentList();
  a->SetInt(0, 4);
  a->SetString(1, "r.wav");
  a->SetInt(2, 120);
  for (const char* status : {"50", "ZAV_OK", "ZAV_OK"}) {
    a->SetString(3, status);
    EXPECT_TRUE(app->OnProcessMessageReceived(RefPtr<engine::Browser>(browser.get()), m));
  }
  EXPECT_EQ("[\"u:4/r.wav/120/50\",\"u:4/r.wav/120/ZAV_OK\"]", page->Run("return got;"));
}

TEST_F(Relays, FailedRecordingReportsItsErrorOnTheRendererThread) {
  // The test double knows one pretended thread for the whole process: while the worker runs,
  // that is not the renderer's, so the worker's message has to be posted there. Set before
  // the job starts, or a fast worker would deliver in place.
  RefPtr<JsValue> callback = Callback(page.get(), "r");
  tasks.SetCurrentThread(ThreadId::UI);
  // A length the recorder refuses: the job fails at once on any machine, microphone or not.
  std::string key = runner()->StartRecording(-1.0, 3, page->context(), callback);
  EXPECT_EQ(0u, key.find("recording#"));
  // The job runs on a recording-pool worker and posts its result to the renderer thread.
  for (int i = 0; i < 200 && tasks.PendingCount(ThreadId::RENDERER) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(1, tasks.RunPending(ThreadId::RENDERER));
  tasks.SetCurrentThread(ThreadId::RENDERER);
  EXPECT_EQ(0u, page->Run("return got[0];").find("\"r:ZAV_ERROR/" + key + "/3/0/"));
  EXPECT_FALSE(runner()->StopRecording(key, 3));  // the final message removed it
  EXPECT_FALSE(runner()->StopRecording("recording#unknown", 3));
}

TEST_F(Relays, RecordingResultQueuedWhenTheRendererAppGoesFindsNoRunner) {
  RefPtr<JsValue> callback = Callback(page.get(), "r");
  tasks.SetCurrentThread(ThreadId::UI);
  runner()->StartRecording(-1.0, 3, page->context(), callback);
  for (int i = 0; i < 800 && tasks.PendingCount(ThreadId::RENDERER) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(1u, tasks.PendingCount(ThreadId::RENDERER));
  page.reset();
  app.reset();
  // The queued result must not reach the freed runner.
  EXPECT_EQ(nullptr, ZavRunner::Get());
  EXPECT_EQ(1, tasks.RunPending(ThreadId::RENDERER));
}

TEST_F(Relays, ReleasedContextLosesItsCallbacksOthersKeepTheirs) {
  auto frame = browser->AddFrame(8, "f", "http://webapps/rorivivozu/f.html");
  auto other = NewPage(RefPtr<engine::Frame>(frame.get()));
  int percent;
  runner()->DownloadUnitZipFile(1, 2, "r", "", 3, page->context(), Callback(page.get(), "mine"),
                                &percent);
  runner()->DownloadUnitZipFile(1, 2, "r", "", 3, other->context(), Callback(other.get(), "other"),
                                &percent);
  runner()->UploadWavFile(1, "w", 3, page->context(), Callback(page.get(), "mine"));
  // Not the renderer's thread from here on, so the recording job's end is posted, not run
  // on its worker (the test double pretends one thread for the whole process).
  tasks.SetCurrentThread(ThreadId::UI);
  std::string rec =
      runner()->StartRecording(-1.0, 3, page->context(), Callback(page.get(), "mine"));

  app->OnContextReleased(RefPtr<engine::Browser>(browser.get()), browser->GetMainFrame(),
                         page->context());
  EXPECT_FALSE(runner()->StopRecording(rec, 3));
  Reply("JsExt.UzfDownload", {"ZAV_OK"}, {1, 2});
  RefPtr<ProcessMessage> up = ProcessMessage::Create("JsExt.WavUpload");
  up->GetArgumentList()->SetInt(0, 1);
  up->GetArgumentList()->SetString(1, "w");
  up->GetArgumentList()->SetInt(2, 0);
  up->GetArgumentList()->SetString(3, "ZAV_OK");
  runner()->OnWavUploadMessage(up);
  EXPECT_EQ("[]", page->Run("return got;"));
  EXPECT_EQ("[\"other:1/2/ZAV_OK\"]", other->Run("return got;"));
}

}  // namespace
}  // namespace testing
}  // namespace zavenko
