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
#include <sqlite3.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/window.h"
#include "tests/browser/demo_shell_fixture.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/speech_maker.h"
#include "tests/support/temp_dir.h"
#include "zavenko/eval/speech_audio.h"
// After the program's headers: Xlib's macros take names they use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr int kActivity = 9801, kStage = 9802;

// The group frame of the training home, the popup and the reading frame inside it.
const char kFramesOfTraining[] =
    "function group() { var c = content(), f = c && c.querySelector('iframe.group-frame');"
    "  return f && f.contentDocument; }"
    "function popup() { var o = document.getElementById('popup'); return o && o.contentDocument; }"
    "function frame() { var p = popup(), f = p && p.getElementById('frame');"
    "  return f && f.contentDocument; }"
    "function ready(d) { return d && d.readyState === 'complete' &&"
    "  d.documentElement.dataset.ready === '1'; }"
    "function page(d) { return d ? d.location.pathname.split('/').pop() : ''; }"
    "function reading() { return group().querySelector('.res[data-res-id=\"9811\"]'); }"
    // The centre of an element that can be pressed, in the shell's coordinates through the
    // frames around it; null while it is hidden or disabled.
    "function centreOf(e) {"
    "  if (!e || e.disabled || e.hidden) return null;"
    "  e.scrollIntoView({block: 'nearest'});"
    "  var r = e.getBoundingClientRect(); if (!r.width || !r.height) return null;"
    "  var x = r.left + r.width / 2, y = r.top + r.height / 2, w = e.ownerDocument.defaultView;"
    "  while (w.frameElement) { var f = w.frameElement.getBoundingClientRect();"
    "    x += f.left + w.frameElement.clientLeft; y += f.top + w.frameElement.clientTop;"
    "    w = w.parent; }"
    "  return Math.round(x) + ',' + Math.round(y); }";

class ContestReadingRoad : public DemoShellTest {
 protected:
  static void SetUpTestSuite() {
    setenv("JACK_NO_START_SERVER", "1", 1);
    mic_dir_ = new zavtest::TempDir();
    // Before the web process starts, so that it reads the microphone's ALSA configuration.
    mic_ = new zavtest::FifoMicrophone(mic_dir_->path(), 0);
    DemoShellTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    DemoShellTest::TearDownTestSuite();
    delete mic_;
    delete mic_dir_;
  }
  void SetUp() override {
    DemoShellTest::SetUp();
    pointer_ = XOpenDisplay(nullptr);
    ASSERT_TRUE(pointer_);
  }
  void TearDown() override {
    DemoShellTest::TearDown();
    if (pointer_) XCloseDisplay(pointer_);
  }

  std::string Wait(const RefPtr<engine::Browser>& b, const std::string& expression,
                   int timeout_ms = 30000) {
    return Ask(
        b, "step" + std::to_string(++step_),
        "(function() {" + std::string(kFramesOfTraining) + " return " + expression + "; })()",
        timeout_ms);
  }
  // Presses the element `element` (a script expression) with the real pointer, once it shows.
  void Press(const RefPtr<engine::Browser>& b, const std::string& element) {
    const std::string at = Wait(b, "centreOf(" + element + ")");
    ASSERT_NE(at, "<none>") << element << " is not there to press\n" << Console();
    engine::PresentWindow(b);
    const engine::Rect window = engine::GetWindowBounds(b);
    const int x = window.x + std::stoi(at.substr(0, at.find(','))),
              y = window.y + std::stoi(at.substr(at.find(',') + 1));
    XTestFakeMotionEvent(pointer_, -1, x, y, 0);
    XFlush(pointer_);
    engine::RunMessageLoopUntil([] { return false; }, 60);
    XTestFakeButtonEvent(pointer_, 1, True, 0);
    XFlush(pointer_);
    engine::RunMessageLoopUntil([] { return false; }, 40);
    XTestFakeButtonEvent(pointer_, 1, False, 0);
    XFlush(pointer_);
    engine::RunMessageLoopUntil([] { return false; }, 60);
  }
  void Screen(const RefPtr<engine::Browser>& b, const std::string& step) {
    EXPECT_TRUE(Shot(b, "e2e_contest_" + step)) << step;
  }

  // 16 kHz mono samples of `text` read by espeak-ng, after a breath of quiet; empty when it
  // cannot speak.
  static std::vector<int16_t> Speech(const std::string& text) {
    const std::string raw = mic_dir_->Join("said.wav"), wav = mic_dir_->Join("said16.wav");
    std::vector<int16_t> samples, spoken;
    std::string error;
    if (!zavtest::MakeSpeech(raw, text, {"espeak-ng", "en-us", 130}) ||
        !zavtest::ConvertWav(raw, wav, zavtest::FifoMicrophone::kRate, 1) ||
        !ReadSpeechSamples(wav, &spoken, &error))
      return {};
    samples.assign(zavtest::FifoMicrophone::kRate / 4, 0);
    samples.insert(samples.end(), spoken.begin(), spoken.end());
    return samples;
  }

  static std::string Rows(const std::string& sql) {
    zavtest::RawSqlite db(UserDb());
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      return "<bad query>";
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* t = sqlite3_column_text(statement, i);
        out += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
      out += ";";
    }
    sqlite3_finalize(statement);
    return out;
  }

  static zavtest::TempDir* mic_dir_;
  static zavtest::FifoMicrophone* mic_;
  int step_ = 0;
  Display* pointer_ = nullptr;
};
zavtest::TempDir* ContestReadingRoad::mic_dir_ = nullptr;
zavtest::FifoMicrophone* ContestReadingRoad::mic_ = nullptr;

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
