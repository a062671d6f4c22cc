// The contest road end to end on the real shell (the program's pages, its web-process
// extension, request handlers, recorder and local scoring engine, in this process) against the
// fake service on 127.0.0.1 seeded with the demo data, with a microphone of the test's own: an
// ALSA device fed from a FIFO into which espeak-ng speaks. Signed in as demo/demo, the teacher
// opens 竞赛活动, opens the stage open to join and joins it; the list shows it joined and no
// longer joinable. Its training home lists its group: the reading resource comes down, one
// clause opens on its own, every clause is read aloud and scored, and the reading's result is
// sent; the test resource comes down and is taken against its schedule, answered aloud, its
// score and its recordings kept and sent, and its answer page shows the score. Both results
// stand in the fake's store, and the training home shows the group submitted. Signed out and
// in again (the user's database opened anew), the stage is still joined, its resources still
// here and the test shows its score as the last one. The real pointer presses each control
// where the page shows it; every step waits on the pages' own state, read by script; its
// screen is kept as page-shots/e2e_contest_<step>.png.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/browser/pointer_road_fixture.h"

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr int kActivity = 9801, kStage = 9803;
constexpr int kReading = 9811, kTest = 9812;

// The stage's card on the list, its group frame on the training home and a resource in it.
const char kStageCard[] = "content().querySelector('.stage[data-stage-id=\"9803\"]')";
const char kGroupDoc[] =
    "(function() { var f = content() && content().querySelector('iframe.group-frame');"
    " return f && f.contentDocument; })()";
std::string Resource(int id) {
  return "(function() { var f = content() && content().querySelector('iframe.group-frame'),"
         " g = f && f.contentDocument; return g && g.readyState === 'complete' &&"
         " g.documentElement.dataset.ready === '1' ? g.querySelector('.res[data-res-id=\"" +
         std::to_string(id) + "\"]') : null; })()";
}
// A score with one decimal, as the answer page shows it.
std::string OneDecimal(double score) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", score);
  return text;
}

// The stage's card on the list: whether it is joined, whether it may still be joined.
const char kStageState[] =
    "(function(c) { return c ? !!c.querySelector('.stage-tag.joined') + '|' +"
    " !!c.querySelector('.join') : null; })(content().querySelector("
    "'.stage[data-stage-id=\"9803\"]'))";

class ContestEndToEnd : public PointerRoadTest {
 protected:
  ContestEndToEnd() : PointerRoadTest("e2e_contest_") {}

  // 竞赛活动 lists the current stages; the state of the stage of this road.
  std::string OpenContestList(const RefPtr<engine::Browser>& b) {
    PressUntil(b, NavLink("竞赛活动"), "page(content()) === 'content_contestlist.tpl'");
    return Wait(b, "page(content()) === 'content_contestlist.tpl' && ready(content()) ? " +
                       std::string(kStageState) + " : null");
  }

  // Opens the stage's training home from its details; answers once its group is listed.
  void OpenTraining(const RefPtr<engine::Browser>& b) {
    Press(b, std::string(kStageCard) + ".querySelector('.stage-open')");
    ASSERT_EQ(Wait(b,
                   "page(content()) === 'content_contestdetail.tpl' && ready(content()) &&"
                   " content().getElementById('training') ? 'detail' : null"),
              "detail");
    Press(b, "content().getElementById('training')");
    ASSERT_EQ(Wait(b, "page(content()) === 'main_trainingZvds.tpl' && ready(content()) && " +
                          Resource(kReading) + " && " + Resource(kTest) + " ? 'home' : null"),
              "home")
        << Console();
  }

  // Brings resource `id` down from its training frame; its folder then holds `file`.
  void Download(const RefPtr<engine::Browser>& b, int id, const std::string& file) {
    const std::string res = Resource(id);
    // A press the fresh window lets pass before it takes input is pressed again.
    PressUntil(b, res + ".querySelector('.go')",
               "!" + res + ".querySelector('.progress').hidden || " + res +
                   ".classList.contains('already_zipfile')");
    ASSERT_EQ(Wait(b,
                   res + ".classList.contains('already_zipfile') ? " + res +
                       ".querySelector('.go').textContent : null",
                   60000),
              "开始训练")
        << Wait(b, res + ".querySelector('.error-text').textContent") << Routes();
    EXPECT_TRUE(
        PathExists(dir_->Join("unit_zip_dl/AcitivityRes/" + std::to_string(id) + "/" + file)));
  }

  // Closes the popup; answers once the training frame has read its results again.
  void ClosePopup(const RefPtr<engine::Browser>& b) {
    Do(b,
       "content().querySelector('iframe.group-frame').contentDocument.documentElement"
       ".dataset.beforeClose = '1';");
    Press(b, "document.getElementById('popup-close')");
    ASSERT_EQ(Wait(b, std::string("document.getElementById('overlay').hidden && ") + kGroupDoc +
                          " && !" + kGroupDoc + ".documentElement.dataset.beforeClose && " +
                          Resource(kReading) + " ? 'closed' : null"),
              "closed");
  }

  // What the training frame says of the group's results; once a result is in, the group
  // stands submitted and its cards show no scores.
  std::string GroupState(const RefPtr<engine::Browser>& b) {
    return Wait(b, std::string(kGroupDoc) + ".getElementById('submit-state').textContent + '|' +" +
                       Resource(kReading) + ".querySelector('.res-score').textContent + '|' + " +
                       Resource(kTest) + ".querySelector('.res-score').textContent");
  }

  // The activity results the fake took for resource `id`.
  static std::vector<zavtest::FakeSubmission> SentFor(int id) {
    std::vector<zavtest::FakeSubmission> sent;
    for (const auto& s : store_->Submissions())
      if (s.route == "index.do?action=sendActivityResult" && s.fields.count("resId") &&
          s.fields.at("resId") == std::to_string(id))
        sent.push_back(s);
    return sent;
  }

  // Signs out through the shell and closes its window: the next sign-in opens a new shell
  // over the same program folder, the user's database opened anew.
  void SignOut(const RefPtr<engine::Browser>& b) {
    Press(b, "document.getElementById('logout')");
    ASSERT_EQ(Wait(b,
                   "/index\\.html$/.test(location.pathname) &&"
                   " document.documentElement.dataset.ready === '1' ? 'out' : null"),
              "out");
    for (int i = 0; i < 50 && manager()->window_count() > 0; ++i) {
      if (RefPtr<RootWindow> w = manager()->GetMainWindow()) w->Close(true);
      engine::RunMessageLoopUntil([] { return manager()->window_count() == 0; }, 100);
    }
    ASSERT_EQ(manager()->window_count(), 0);
    // The next sign-in reads its own page's reports.
    DeleteDirectoryTree(dir_->Join("console.log"));
  }
};

TEST_F(ContestEndToEnd, AStageIsJoinedItsReadingAndTestTakenAloudSentAndKeptAfterSigningInAgain) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  ASSERT_NO_FATAL_FAILURE(WaitForShellStart(b));

  // --- 竞赛活动: the stage is open to join, not joined.
  ASSERT_EQ(OpenContestList(b), "false|true") << Console();
  EXPECT_FALSE(runner_->IsUserJoined(kActivity, kStage));
  Screen(b, "list");

  // --- Its details join it; the join is kept in the user's database.
  Press(b, std::string(kStageCard) + ".querySelector('.stage-open')");
  ASSERT_EQ(Wait(b,
                 "page(content()) === 'content_contestdetail.tpl' && ready(content()) &&"
                 " content().querySelector('#actions .action') ?"
                 " content().getElementById('stage-name').textContent : null"),
            "英语朗读之星 选拔赛");
  Do(b, "content().documentElement.dataset.beforeJoin = '1';");
  Press(b, "content().getElementById('join')");
  ASSERT_EQ(Wait(b,
                 "page(content()) === 'content_contestdetail.tpl' && ready(content()) &&"
                 " !content().documentElement.dataset.beforeJoin ?"
                 " (content().getElementById('joined') || {}).textContent + '|' +"
                 " !!content().getElementById('join') + '|' +"
                 " !!content().getElementById('training') : null"),
            "已报名|false|true");
  EXPECT_TRUE(runner_->IsUserJoined(kActivity, kStage));
  Screen(b, "joined");

  // --- Back on the list, the stage stands joined and no longer joinable.
  Press(b, "content().getElementById('back')");
  ASSERT_EQ(Wait(b, "page(content()) === 'content_contestlist.tpl' && ready(content()) ? " +
                        std::string(kStageState) + " : null"),
            "true|false");
  Screen(b, "list_joined");

  // --- The training home lists the stage's group with both resources still to download.
  ASSERT_NO_FATAL_FAILURE(OpenTraining(b));
  EXPECT_EQ(
      Wait(b, Resource(kReading) + ".className + '|' + " + Resource(kTest) + ".className + '|' + " +
                  Resource(kReading) + ".querySelector('.go').textContent"),
      "unit res none_zipfile|unit res none_zipfile|下载");
  EXPECT_EQ(Wait(b, std::string(kGroupDoc) + ".getElementById('group-name').textContent"),
            "初赛训练");
  EXPECT_EQ(GroupState(b), "尚未训练||");
  Screen(b, "training");

  // --- The reading comes down and opens in the popup with its three clauses.
  ASSERT_NO_FATAL_FAILURE(Download(b, kReading, "list.xml"));
  Press(b, Resource(kReading) + ".querySelector('.go')");
  ASSERT_EQ(Wait(b,
                 "page(popup()) === 'pop_zvdsreading.tpl' &&"
                 " page(frame()) === 'zvdsreading_ifm.tpl' && ready(frame()) ?"
                 " frame().querySelectorAll('.clause').length + '|' +"
                 " frame().getElementById('title').textContent : null"),
            "3|初赛训练 [朗读：My School Day]")
      << Console();
  Screen(b, "reading");

  // --- 逐句练习 opens the first clause on its own, over the reading.
  const std::string first = Wait(b, "frame().querySelector('.clause .clause-text').textContent");
  Press(b, "frame().querySelector('.clause .detail')");
  EXPECT_EQ(Wait(b,
                 "(function(o) { var l = inner(o, 'frame');"
                 "  return page(o) === 'zvdsreading_level2.tpl' &&"
                 "   page(l) === 'zvdsreading_level2_ifm.tpl' && ready(l) &&"
                 "   l.querySelector('.clause.single') ?"
                 "   l.querySelector('.clause-text').textContent : null; })"
                 "(inner(frame(), 'level2-frame'))"),
            first);
  Screen(b, "reading_clause");
  Press(b, "frame().getElementById('level2-close')");
  ASSERT_EQ(Wait(b, "frame().getElementById('level2-dialog').hidden ? 'back' : null"), "back");

  // --- Each clause read aloud into the microphone gets its score; the reading is sent.
  const std::vector<std::string> clauses =
      SayEach(b, "frame()", ".clause", ".querySelector('.clause-text').textContent");
  ASSERT_TRUE(AllNumbers(clauses, 3)) << ::testing::PrintToString(clauses);
  for (const auto& s : clauses) EXPECT_GE(std::stod(s), 40) << "a clause read right scored low";
  Screen(b, "reading_scored");
  const std::string reading_shown = Wait(b, "frame().getElementById('unit-score').textContent");
  Press(b, "frame().getElementById('submit')");
  ASSERT_EQ(Wait(b,
                 "(function(s) { return s && s !== '正在上传…' ? s : null; })"
                 "(frame().getElementById('upload-status').textContent)"),
            "已上传")
      << Console();
  EXPECT_EQ(Rows("select objId, unitId, type, actionType, isReady from zav_resultlist"
                 " where actionType = 9811"),
            "-9803|9801|9806|9811|1;");
  {
    const std::vector<zavtest::FakeSubmission> sent = SentFor(kReading);
    ASSERT_EQ(sent.size(), 1u) << Routes();
    const auto& f = sent[0].fields;
    EXPECT_EQ(f.at("activityId") + "/" + f.at("stageId") + "/" + f.at("resGroupId"),
              "9801/9803/9806");
    const double reading_score = std::stod(f.at("fraction"));
    EXPECT_NEAR(reading_score, std::stod(reading_shown), 0.51);
  }

  // --- Closed, the training frame shows the group submitted.
  ASSERT_NO_FATAL_FAILURE(ClosePopup(b));
  EXPECT_EQ(GroupState(b), "已提交||");
  Screen(b, "training_read");

  // --- The test comes down and opens with its two recordings.
  ASSERT_NO_FATAL_FAILURE(Download(b, kTest, "list.xml"));
  Press(b, Resource(kTest) + ".querySelector('.go')");
  ASSERT_EQ(Wait(b,
                 "page(popup()) === 'pop_zvdstest_level2.tpl' && ready(popup()) ?"
                 " popup().querySelectorAll('.test-recording').length + '|' +"
                 " popup().getElementById('title').textContent : null"),
            "2|口语测试：Hello and Goodbye")
      << Console();
  Screen(b, "test");

  // --- The clock runs the schedule: as each recording starts, the microphone answers it
  // with its item's sentence.
  Press(b, "popup().getElementById('start')");
  ASSERT_EQ(Wait(b, "popup().documentElement.dataset.state === 'running' ? 'running' : null"),
            "running");
  for (int i = 0; i < 2; ++i) {
    const std::string line =
        "popup().querySelectorAll('.test-recording')[" + std::to_string(i) + "]";
    ASSERT_EQ(Wait(b, line + ".classList.contains('current') ? 'recording' : null", 40000),
              "recording")
        << "slot " << i
        << " never started: " << Wait(b, "popup().getElementById('status').textContent");
    const std::vector<int16_t> said = Speech(
        Wait(b, line + ".closest('.test-item').querySelector('.test-item-name').textContent"));
    ASSERT_FALSE(said.empty()) << "espeak-ng could not speak";
    mic_->Play(said);
    ASSERT_TRUE(engine::RunMessageLoopUntil([] { return mic_->Played(); }, 20000))
        << "slot " << i << ": nobody recorded";
    Screen(b, "test_recording_" + std::to_string(i + 1));
  }

  // --- Kept with its recordings and sent, the test shows its score.
  const std::string taken = Wait(b,
                                 "popup().documentElement.dataset.upload ?"
                                 " [].map.call(popup().querySelectorAll('.test-recording .score'),"
                                 "   function(s) { return s.textContent; }).join(',') + '|' +"
                                 " popup().getElementById('test-score').textContent + '|' +"
                                 " popup().getElementById('status').textContent + '|' +"
                                 " popup().documentElement.dataset.upload : null",
                                 60000);
  ASSERT_NE(taken, "<none>") << Wait(b, "popup().getElementById('status').textContent") << "\n"
                             << Console();
  std::vector<std::string> parts;
  for (size_t at = 0; at <= taken.size();) {
    const size_t cut = std::min(taken.find_first_of(",|", at), taken.size());
    parts.push_back(taken.substr(at, cut - at));
    at = cut + 1;
  }
  ASSERT_EQ(parts.size(), 5u) << taken;
  ASSERT_TRUE(AllNumbers({parts[0], parts[1], parts[2]}, 3)) << taken;
  for (int i = 0; i < 2; ++i)
    EXPECT_GE(std::stod(parts[i]), 40) << "a sentence said right scored low";
  EXPECT_EQ(parts[3], "成绩已保存");
  EXPECT_EQ(parts[4], "已上传");
  const std::string test_shown = parts[2];
  double test_score = 0;
  Screen(b, "test_taken");

  // The result row holds the test's two takes, made into MP3 files for the upload queue.
  const std::string row = Rows(
      "select objId, unitId, type, actionType, isReady, isUploadedWav,"
      " length(sendData) - length(replace(sendData, ';', '')) + 1, resultUuid"
      " from zav_resultlist where actionType = 9812");
  ASSERT_EQ(row.substr(0, row.rfind('|')), "-9803|9801|9806|9812|1|1|2") << row;
  const std::string uuid = row.substr(row.rfind('|') + 1, row.size() - row.rfind('|') - 2);
  int mp3s = 0;
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(dir_->Join("task_wav_up/" + uuid), ec))
    mp3s += f.path().extension() == ".mp3" && f.file_size() > 0;
  EXPECT_EQ(mp3s, 2) << uuid;
  {
    // The service took the score under the contest's ids, with the names of both recordings.
    const std::vector<zavtest::FakeSubmission> sent = SentFor(kTest);
    ASSERT_EQ(sent.size(), 1u) << Routes();
    const auto& f = sent[0].fields;
    EXPECT_EQ(f.at("activityId") + "/" + f.at("stageId") + "/" + f.at("resGroupId"),
              "9801/9803/9806");
    test_score = std::stod(f.at("fraction"));
    // The whole number shown is the kept score's, as reopening shows it.
    EXPECT_EQ(test_shown, std::to_string(std::lround(test_score))) << test_score;
    EXPECT_EQ(f.at("UUID"), uuid);
    EXPECT_EQ(f.at("type"), "1") << "the result does not say it has recordings";
    const std::string& files = f.at("files");
    EXPECT_EQ(files.find(uuid + "@" + std::to_string(kDemoUser) + "@"), 0u) << files;
    EXPECT_EQ(std::count(files.begin(), files.end(), '$'), 1) << files;
    for (size_t at = files.find(".mp3"); at != std::string::npos; at = files.find(".mp3", at + 1))
      EXPECT_TRUE(at + 4 == files.size() || files[at + 4] == '$') << files;
  }

  // --- The answer page beside the taken test shows its score and the download's page.
  Press(b, "popup().getElementById('show-answer')");
  EXPECT_EQ(Wait(b,
                 "(function(a) { return page(a) === 'pop_zvdstest_answer.tpl' && loaded(a) &&"
                 "  a.getElementById('page') ? a.getElementById('result').textContent : null;"
                 " })(inner(popup(), 'answer-frame'))"),
            OneDecimal(test_score));
  Screen(b, "test_answer");
  Press(b, "inner(popup(), 'answer-frame').getElementById('back')");
  ASSERT_EQ(Wait(b, "popup().getElementById('answer-dialog').hidden ? 'back' : null"), "back");

  ASSERT_NO_FATAL_FAILURE(ClosePopup(b));
  EXPECT_EQ(GroupState(b), "已提交||");
  Screen(b, "training_done");

  // --- Signed out and in again: the stage is still joined, its resources still here and the
  // test shows its result as the last one.
  ASSERT_NO_FATAL_FAILURE(SignOut(b));
  b = SignIn();
  ASSERT_TRUE(b);
  ASSERT_NO_FATAL_FAILURE(WaitForShellStart(b));
  ASSERT_EQ(OpenContestList(b), "true|false");
  EXPECT_TRUE(runner_->IsUserJoined(kActivity, kStage));
  Screen(b, "list_again");
  ASSERT_NO_FATAL_FAILURE(OpenTraining(b));
  EXPECT_EQ(Wait(b, Resource(kReading) + ".className + '|' + " + Resource(kTest) + ".className"),
            "unit res already_zipfile|unit res already_zipfile");
  EXPECT_EQ(GroupState(b), "已提交||");
  Screen(b, "training_again");
  Press(b, Resource(kTest) + ".querySelector('.go')");
  EXPECT_EQ(Wait(b,
                 "page(popup()) === 'pop_zvdstest_level2.tpl' && ready(popup()) ?"
                 " popup().getElementById('score-label').textContent + '|' +"
                 " popup().getElementById('test-score').textContent : null"),
            "上次的成绩|" + std::to_string(std::lround(test_score)));
  Screen(b, "test_again");
}

}  // namespace
}  // namespace zavenko
