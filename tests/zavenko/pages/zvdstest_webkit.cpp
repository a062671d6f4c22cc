// A contest's test in WebKitGTK under a display, with nothing stood in for: the program's
// renderer, the query dispatcher and the handlers' delegate set (the recorder, the save, the
// local scoring engine and the result upload), the fake service on 127.0.0.1, and a
// microphone of the test's own (an ALSA device fed from a FIFO) into which espeak-ng or
// flite speaks as each recording starts. The screenshots stay in
// build/page-shots/pop_zvdstest_*.png.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/speaking_page_fixture.h"
#include "zavenko/bridge/zav_login_info.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

using engine::ProcessMessage;
using engine::RefPtr;
using zavtest::SayingClient;
using zavtest::SpeakClip;

constexpr uint64_t kSessionKey = 700007;

zavtest::FakeService* g_fake = nullptr;
zavtest::FakeStore* g_store = nullptr;
// The demo's two sentences, spoken once for the suite.
std::vector<int16_t>* g_first = nullptr;
std::vector<int16_t>* g_second = nullptr;

// The demo's contest: stage 9802 of activity 9801, its group 9805 and test resource 9812.
const char kDemoPage[] =
    "pop_zvdstest_level2.tpl?caller=zvds&stageId=9802&activityId=9801&resGroupId=9805&"
    "resId=9812&fileId=9812&uploadAudio=1&showScore=1";

class ZvdstestWebkit : public zavtest::SpeakingPageFixture<SayingClient> {
 protected:
  static void SetUpTestSuite() {
    g_fake = new zavtest::FakeService();
    g_store = new zavtest::FakeStore();
    g_store->Attach(*g_fake);
    zavtest::FakeAccount account;
    account.userName = "t";
    account.password = "p";
    account.userId = 7;
    account.sessionKey = kSessionKey;
    g_fake->AddAccount(account);
    fake_ok_ = g_fake->Start();
    StartSpeakingSuite([](zavtest::TempDir& dir) {
      g_first = new std::vector<int16_t>();
      g_second = new std::vector<int16_t>();
      if (!SpeakClip(dir, "Hello, my name is Amy.", g_first) ||
          !SpeakClip(dir, "Goodbye, see you tomorrow.", g_second))
        g_first->clear();
    });
  }
  static void TearDownTestSuite() {
    SpeakingPageFixture<SayingClient>::TearDownTestSuite();
    g_fake->Stop();
    delete g_store;
    delete g_fake;
    delete g_first;
    delete g_second;
  }
  void SetUp() override {
    ASSERT_TRUE(fake_ok_) << "the fake service did not start";
    ResetFolder(7);
    runner_.CreateJobPools();
    runner_.SetServerUrl(g_fake->BaseUrl());
    runner_.SetSessionKey(kSessionKey);
    // The web process names the recordings it keeps after the user signed in.
    LoginInfoFields login;
    login.user_id = 7;
    login.session_key = kSessionKey;
    PublishLoginInfo(nullptr, LoginInfoJson(login));
  }
  // The demo's test resource as `make run` serves it, unpacked where its download puts it.
  void UnpackDemoResource() {
    zavtest::TempDir work;
    const platform::ProcessResult made =
        platform::RunProcess({ZAV_DEMO_DATA_PATH, "--out", work.Join("demo")}, "", 120000);
    ASSERT_EQ(made.outcome, platform::ProcessResult::Outcome::kExited);
    ASSERT_EQ(made.exit_code, 0);
    const std::string folder = dir_->Join("unit_zip_dl/AcitivityRes/9812/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(UnzipToFolderFlat(work.Join("demo/resources/zip/activity/9812.zip"), folder), 0);
    dir_->WriteFile("unit_zip_dl/AcitivityRes/9812/__zav__", "");
  }
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               RefPtr<SayingClient> client, const std::string& script) {
    return OpenHarness(shot, zavtest::HarnessPage(page, R"(
function report(values) { app.sendMessage('Test.Done', values.map(String)); }
setTimeout(function() { report(['stopped']); }, 28000);
function q(w, sel) { return w.document.querySelector(sel); }
function all(w, sel) { return w.document.querySelectorAll(sel); }
function text(w, sel) { var n = q(w, sel); return n ? n.textContent : '<none>'; }
function ready(w) { return w.document.documentElement.dataset.ready === '1'; }
)" + script),
                       client, 1280, 800, true);
  }
  static bool fake_ok_;
};
bool ZvdstestWebkit::fake_ok_ = false;

// The test's family: the demo resource's tree, schedule and proposals before it starts, the
// answer page beside it (the download's own page, framed under the download's origin), and a
// resource not downloaded, which says so.
TEST_F(ZvdstestWebkit, TestShowsItsScheduleItsAnswerPageAndWhatIsMissing) {
  UnpackDemoResource();
  const std::vector<std::string> shown =
      Run("pop_zvdstest_level2", kDemoPage, new SayingClient(dir_->path(), mic_, {}), R"(
when(function() { return ready(win()); }, function() {
  var w = win();
  var got = [text(w, '#title'), all(w, '.test-item').length, all(w, '#schedule tbody tr').length,
             all(w, '#proposals li').length, q(w, '#start').disabled, text(w, '#clock'),
             text(w, '#score-label')];
  q(w, '#show-answer').click();
  // The answer page's document is complete once the download's page inside it has loaded.
  when(function() {
    var a = q(w, '#answer-frame').contentDocument;
    return a && a.getElementById('page') && a.readyState === 'complete';
  }, function() {
    var frame = q(w, '#answer-frame').contentDocument.getElementById('page');
    got.push(frame.getAttribute('src').indexOf('vidavo-unit://') === 0,
             frame.getAttribute('sandbox'));
    requestAnimationFrame(function() { report(got); });
  });
});
)");
  ASSERT_EQ(shown.size(), 9u) << (shown.empty() ? "no report" : shown[0]);
  EXPECT_EQ(shown[0], "口语测试：Hello and Goodbye");
  EXPECT_EQ(shown[1], "2");
  EXPECT_EQ(shown[2], "2");
  EXPECT_EQ(shown[3], "2");
  EXPECT_EQ(shown[4], "false");
  EXPECT_NE(shown[5], "—");
  EXPECT_EQ(shown[6], "还没有成绩");
  EXPECT_EQ(shown[7], "true");
  EXPECT_EQ(shown[8], "allow-scripts allow-same-origin");

  const std::vector<std::string> missing =
      Run("pop_zvdstest_level2_missing",
          "pop_zvdstest_level2.tpl?stageId=9802&activityId=9801&resGroupId=9805&resId=9813&"
          "fileId=..",
          new SayingClient(dir_->path(), mic_, {}), R"(
when(function() { return ready(win()); }, function() {
  var w = win();
  report([text(w, '#test-error'), !!q(w, '#start'), all(w, '.test-item').length]);
});
)");
  EXPECT_EQ(missing, (std::vector<std::string>{"测试内容还没有下载，请返回大赛训练页下载后再打开。",
                                               "false", "0"}));

  // An answer address from elsewhere is not framed; the result handed over shows as text.
  const std::vector<std::string> refused =
      Run("pop_zvdstest_answer_refused",
          "pop_zvdstest_answer.tpl?stageId=9802&activityId=9801&url=http://evil.example/a.html&"
          "result=%3C/script%3E",
          new SayingClient(dir_->path(), mic_, {}), R"(
when(function() { return q(win(), '#back') && win().document.readyState === 'complete'; }, function() {
  var w = win();
  report([text(w, '#no-page').trim(), text(w, '#result'), !!q(w, '#page')]);
});
)");
  EXPECT_EQ(refused,
            (std::vector<std::string>{"这个页面不能在这里打开。", "%3C/script%3E", "false"}));
}

// The result kept before shows on reopening, its number only on a stage that shows scores.
TEST_F(ZvdstestWebkit, EarlierResultShowsItsScoreOnlyWhereTheStageShowsScores) {
  UnpackDemoResource();
  zavtest::RawSqlite raw(dir_->Join("7.db"));
  ASSERT_EQ(sqlite3_exec(raw.get(),
                         "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, "
                         "fraction, taskTime, isLocalOnly, isReady, state, fileNo) values "
                         "('kept', -9802, 9801, 9805, 9812, 88.4, '', 0, 1, 1, 0)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string script = R"(
when(function() { return ready(win()); }, function() {
  var w = win();
  report([text(w, '#score-label'), text(w, '#test-score')]);
});
)";
  EXPECT_EQ(Run("pop_zvdstest_level2_earlier", kDemoPage, new SayingClient(dir_->path(), mic_, {}),
                script),
            (std::vector<std::string>{"上次的成绩", "88"}));
  std::string hidden = kDemoPage;
  hidden.replace(hidden.find("showScore=1"), 11, "showScore=0");
  EXPECT_EQ(Run("pop_zvdstest_level2_no_scores", hidden, new SayingClient(dir_->path(), mic_, {}),
                script),
            (std::vector<std::string>{"已有成绩", ""}));
}

// 开始测试 runs the demo resource against its schedule: each slot is recorded at its time
// with the right sentence said into the microphone and scored by the local engine; the
// test's score is kept under the contest's ids with its two takes (the group uploads its
// recordings), made into MP3 files, and reaches the fake service as an activity result that
// names them.
TEST_F(ZvdstestWebkit, DemoTestRunsItsScheduleAndKeepsItsResultUnderTheContest) {
  ASSERT_FALSE(g_first->empty()) << "flite or espeak-ng could not speak";
  UnpackDemoResource();
  const size_t sent_before = g_store->Submissions().size();
  RefPtr<SayingClient> client = new SayingClient(dir_->path(), mic_, {*g_first, *g_second});
  const std::vector<std::string> report = Run("pop_zvdstest_level2_spoken", kDemoPage, client, R"(
when(function() { return ready(win()); }, function() {
  var w = win();
  q(w, '#start').click();
  var took = Date.now();
  when(function() {
    var upload = w.document.documentElement.dataset.upload;
    return upload || text(w, '#status').indexOf('失败') >= 0;
  }, function() {
    var scores = [].map.call(all(w, '.test-recording .score'), function(s) { return s.textContent; });
    report([scores[0], scores[1], text(w, '#status'), text(w, '#test-score'),
            text(w, '#upload-status'), Date.now() - took >= 12000]);
  });
});
)");
  ASSERT_EQ(report.size(), 6u) << (report.empty() ? "no report" : report[0]);
  EXPECT_GE(std::stoi(report[0]), 50) << report[0];
  EXPECT_GE(std::stoi(report[1]), 50) << report[1];
  EXPECT_EQ(report[2], "成绩已保存");
  EXPECT_EQ(report[4], "已上传");
  EXPECT_EQ(report[5], "true") << "the test ended before its schedule";
  EXPECT_EQ(client->recordings, 2u);
  // Kept under the negated stage, the activity, the group and the resource, and sent.
  const std::string row = Query(
      "select objId, unitId, type, actionType, isReady, isUploaded, isUploadedWav, "
      "length(sendData) - length(replace(sendData, ';', '')) + 1, round(fraction, 1) from "
      "zav_resultlist");
  EXPECT_EQ(row.substr(0, row.rfind('|')), "-9802|9801|9805|9812|1|1|1|2") << row;
  const double kept = std::stod(row.substr(row.rfind('|') + 1));
  EXPECT_NEAR(kept, std::stod(report[3]), 0.5);  // the page shows it whole
  const std::vector<zavtest::FakeSubmission> sent = g_store->Submissions();
  ASSERT_EQ(sent.size(), sent_before + 1);
  const zavtest::FakeSubmission& s = sent.back();
  EXPECT_EQ(s.route, "index.do?action=sendActivityResult");
  EXPECT_EQ(s.fields.at("activityId"), "9801");
  EXPECT_EQ(s.fields.at("stageId"), "9802");
  EXPECT_EQ(s.fields.at("resGroupId"), "9805");
  EXPECT_EQ(s.fields.at("resId"), "9812");
  EXPECT_NEAR(std::stod(s.fields.at("fraction")), kept, 0.05);
  const std::string uuid = Query("select resultUuid from zav_resultlist");
  ASSERT_GT(uuid.size(), 1u);
  EXPECT_EQ(s.fields.at("type"), "1");
  EXPECT_EQ(
      s.fields.at("files").find(uuid.substr(0, uuid.size() - 1) + "@7@9801@zt_9802_9805_9812_"), 0u)
      << s.fields.at("files");
  int mp3s = 0;
  for (const auto& f : std::filesystem::directory_iterator(
           dir_->Join("task_wav_up/" + uuid.substr(0, uuid.size() - 1))))
    mp3s += f.path().extension() == ".mp3";
  EXPECT_EQ(mp3s, 2);
}

// Takes that cannot be made into their MP3 files (the upload folder's name is taken by a
// file) fail the save as the page says: the score is kept but nothing goes to the service
// without its recordings, 重新保存 is offered, and closing asks first.
TEST_F(ZvdstestWebkit, TakesThatCannotBeKeptAreNotSentAndOfferASecondSave) {
  ASSERT_FALSE(g_first->empty()) << "flite or espeak-ng could not speak";
  UnpackDemoResource();
  std::filesystem::remove_all(dir_->Join("task_wav_up"));
  dir_->WriteFile("task_wav_up", "");
  const size_t sent_before = g_store->Submissions().size();
  const std::vector<std::string> report =
      Run("pop_zvdstest_level2_takes_refused", kDemoPage,
          new SayingClient(dir_->path(), mic_, {*g_first, *g_second}), R"(
when(function() { return ready(win()); }, function() {
  var w = win();
  q(w, '#start').click();
  when(function() { return !q(w, '#keep-again').hidden; }, function() {
    report([text(w, '#status'), text(w, '#upload-status'),
            w.document.documentElement.dataset.kept === undefined,
            w.zavConfirmClose(function() {})]);
  });
});
)");
  std::filesystem::remove(dir_->Join("task_wav_up"));
  EXPECT_EQ(report,
            (std::vector<std::string>{"成绩已保存，录音保存失败，请重试", "", "true", "true"}));
  EXPECT_EQ(Query("select isUploadedWav, isUploaded, length(sendData) > 0 from zav_resultlist"),
            "0|0|1;");
  EXPECT_EQ(g_store->Submissions().size(), sent_before);
}

// Closing a running test asks first; staying keeps the test running.
TEST_F(ZvdstestWebkit, ClosingARunningTestAsksFirst) {
  UnpackDemoResource();
  EXPECT_EQ(
      Run("pop_zvdstest_level2_leave", kDemoPage, new SayingClient(dir_->path(), mic_, {}), R"(
when(function() { return ready(win()); }, function() {
  var w = win(), before = w.zavConfirmClose(function() {});
  q(w, '#start').click();
  when(function() { return w.document.documentElement.dataset.state === 'running'; }, function() {
    var closed = false;
    var asked = w.zavConfirmClose(function() { closed = true; });
    var got = [before, asked, text(w, '#leave-text'), q(w, '#show-answer').disabled];
    q(w, '#leave-cancel').click();
    when(function() { return q(w, '#leave-dialog').hidden; }, function() {
      got.push(closed, w.document.documentElement.dataset.state);
      requestAnimationFrame(function() { report(got); });
    });
  });
});
)"),
      (std::vector<std::string>{"false", "true", "还有未提交的成绩，关闭后将丢失。确定关闭吗？",
                                "true", "false", "running"}));
}

}  // namespace
}  // namespace zavenko
