// A contest's reading end to end on the real shell (the program's pages, its web-process
// extension, request handlers, recorder and local scoring engine, in this process) against the
// fake service on 127.0.0.1 seeded with the demo data, with a microphone of the test's own: an
// ALSA device fed from a FIFO into which espeak-ng says each clause as its recording starts.
// Signed in as demo/demo with the demo's first stage joined, the stage's training home lists
// its group; the reading resource comes down, opens in the popup, each clause is read aloud and
// scored, the result is submitted under the contest's ids and reaches the fake, and the
// training frame shows the group submitted once the popup closes. The real pointer presses each
// control; every step waits on the pages' own state; the screens are
// page-shots/e2e_contest_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/browser/pointer_road_fixture.h"

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr int kActivity = 9801, kStage = 9802;

// The group frame of the training home and the reading resource in it.
const char kTrainingScript[] =
    "function group() { var c = content(), f = c && c.querySelector('iframe.group-frame');"
    "  return f && f.contentDocument; }"
    "function reading() { return group().querySelector('.res[data-res-id=\"9811\"]'); }";

class ContestReadingRoad : public PointerRoadTest {
 protected:
  ContestReadingRoad() : PointerRoadTest("e2e_contest_", kTrainingScript) {}
};

TEST_F(ContestReadingRoad, TheDemoReadingIsDownloadedReadAloudScoredAndSubmitted) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  ASSERT_EQ(Wait(b, "document.documentElement.dataset.contests === '1' ? 'down' : null"), "down")
      << Console() << Routes();
  ASSERT_TRUE(runner_->SetUserJoined(kActivity, kStage));

  // --- The training home lists the stage's group, with the reading still to download.
  Run(b, "zavShell.show('main_trainingZvds.tpl?activityId=" + std::to_string(kActivity) +
             "&stageId=" + std::to_string(kStage) + "');");
  ASSERT_EQ(Wait(b,
                 "page(content()) === 'main_trainingZvds.tpl' && ready(content()) &&"
                 " group() && ready(group()) && reading() ?"
                 " reading().className + '|' + reading().querySelector('.go').textContent : null"),
            "unit res none_zipfile|下载")
      << Console();
  Screen(b, "training");

  // --- It comes down into its folder and opens in the popup.
  // A press the fresh window lets pass before it takes input is pressed again.
  for (int i = 0; i < 2; ++i) {
    Press(b, "reading().querySelector('.go')");
    if (Wait(b,
             "!reading().querySelector('.progress').hidden ||"
             " reading().classList.contains('already_zipfile') ? 'started' : null",
             5000) == "started")
      break;
  }
  ASSERT_EQ(Wait(b, "reading().classList.contains('already_zipfile') ? 'here' : null", 60000),
            "here")
      << Wait(b, "reading().querySelector('.error-text').textContent") << Console() << Routes();
  EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/AcitivityRes/9811/list.xml")));
  Press(b, "reading().querySelector('.go')");
  ASSERT_EQ(Wait(b,
                 "page(frame()) === 'zvdsreading_ifm.tpl' && ready(frame()) ?"
                 " frame().querySelectorAll('.clause').length + '|' +"
                 " frame().getElementById('title').textContent : null"),
            "3|初赛训练 [朗读：My School Day]")
      << Console();
  Screen(b, "reading");

  // --- Each clause read aloud into the microphone gets its score.
  std::vector<std::string> scores;
  for (int i = 0; i < 3; ++i) {
    const std::string clause = "frame().querySelectorAll('.clause')[" + std::to_string(i) + "]";
    const std::string text = Wait(b, clause + ".querySelector('.clause-text').textContent");
    const std::vector<int16_t> said = Speech(text);
    ASSERT_FALSE(said.empty()) << "espeak-ng could not say " << text;
    mic_->Play(said);
    Press(b, clause + ".querySelector('.say')");
    ASSERT_TRUE(engine::RunMessageLoopUntil([] { return mic_->Played(); }, 20000))
        << text << ": nobody recorded\n"
        << Console();
    scores.push_back(Wait(b,
                          "(function(l) { var s = l.querySelector('.score').textContent;"
                          " return s !== '' ? s : null; })(" +
                              clause + ")",
                          60000));
    ASSERT_NE(scores.back(), "<none>") << text << ": no score\n" << Console();
    EXPECT_GT(std::stoi(scores.back()), 0) << text;
  }
  Screen(b, "reading_scored");

  // --- Submitted under the contest's ids, kept and sent to the service.
  Press(b, "frame().getElementById('submit')");
  EXPECT_EQ(Wait(b,
                 "frame().getElementById('upload-status').textContent === '已上传' ? 'sent' :"
                 " null",
                 30000),
            "sent")
      << Wait(b, "frame().getElementById('upload-status').textContent") << Console();
  const std::string kept = Rows(
      "select objId, unitId, type, actionType from zav_resultlist"
      " where objId = -9802");
  EXPECT_EQ(kept, "-9802|9801|9805|9811;") << kept;
  bool sent = false;
  for (const auto& r : service_->Requests())
    sent = sent || r.body.find("9811") != std::string::npos;
  EXPECT_TRUE(sent) << Routes();

  // --- Closed, the training frame reads its results again: the group is submitted.
  Press(b, "document.getElementById('popup-close')");
  EXPECT_EQ(Wait(b,
                 "document.getElementById('overlay').hidden && group() && ready(group()) &&"
                 " group().getElementById('submit-state').textContent === '已提交' ?"
                 " 'submitted' : null"),
            "submitted")
      << Console();
  Screen(b, "training_scored");
}

}  // namespace
}  // namespace zavenko
