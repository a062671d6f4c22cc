// The exam road end to end on the real shell (the program's pages, its web-process extension,
// request handlers, recorder and local scoring engine, in this process) against the fake
// service on 127.0.0.1 seeded with the demo data, with a microphone of the test's own: an
// ALSA device fed from a FIFO into which espeak-ng speaks. Signed in as demo/demo, the teacher
// opens the exam list from the navigation, downloads the open paper and starts it; the
// microphone check hears a voice, the clock runs the paper's schedule while the microphone
// answers each recording as it starts, and the finished paper shows its score and its report.
// Back on the lists, the paper has left the open exams and stands under the scored ones with
// that score. Then the oral-practice home opens a role-play (part B) unit: it comes down and
// its test opens in the popup. The real pointer presses each control where the page shows
// it; every step waits on the pages' own state, read by script; its screen is kept as
// page-shots/e2e_exam_<step>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/browser/pointer_road_fixture.h"

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr char kPaperRow[] = "content().querySelector('tr.exam[data-test-id=\"9501\"]')";
constexpr char kPaper[] = "popup()";
constexpr char kPartBUnit[] =
    "(function() { var l = inner(inner(content(), 'frame'), 'frame');"
    " return l && l.querySelector('.oral-unit[data-unit-id=\"9702\"]'); })()";

class ExamEndToEnd : public PointerRoadTest {
 protected:
  ExamEndToEnd() : PointerRoadTest("e2e_exam_") {}

  // A text of the paper's frame: the content of the element `selector`.
  std::string PaperText(const RefPtr<engine::Browser>& b, const std::string& selector) {
    return Wait(b, std::string(kPaper) + ".querySelector('" + selector + "').textContent");
  }
};

TEST_F(ExamEndToEnd, ThePaperIsTakenAloudAgainstItsClockScoredAndListedThenAPartBUnitOpens) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);
  // The shell has brought the exams and the oral catalogue down.
  ASSERT_NO_FATAL_FAILURE(WaitForShellStart(b));

  // --- 在线测试 lists the open paper, not yet downloaded.
  PressUntil(b, NavLink("在线测试"), "page(content()) === 'right_pqbklist.tpl'");
  ASSERT_EQ(Wait(b, "page(content()) === 'right_pqbklist.tpl' && ready(content()) && " +
                        std::string(kPaperRow) + " ? " + kPaperRow +
                        ".querySelector('.exam-name').textContent + '|' + " + kPaperRow +
                        ".querySelector('.download').hidden : null"),
            "英语听说测试（一）|false")
      << Console();
  Screen(b, "list");

  // --- The paper comes down; 开始测试 opens it in the popup, with its one-time tip.
  Press(b, std::string(kPaperRow) + ".querySelector('.download')");
  ASSERT_EQ(
      Wait(b, std::string(kPaperRow) + ".classList.contains('already_zipfile') ? 'ready' : null",
           60000),
      "ready")
      << Wait(b, std::string(kPaperRow) + ".querySelector('.error-text').textContent") << Routes();
  Screen(b, "downloaded");
  Press(b, std::string(kPaperRow) + ".querySelector('.start')");
  ASSERT_EQ(Wait(b,
                 "ready(popup()) && page(popup()) === 'pop_pqbk_level2.tpl' ?"
                 " popup().querySelectorAll('.test-recording').length + '|' +"
                 " popup().getElementById('tip-dialog').hidden : null"),
            "2|false")
      << Console();
  Screen(b, "tip");
  Press(b, "popup().getElementById('tip-ok')");

  // --- The microphone check hears a voice and lets the paper start.
  const std::vector<int16_t> check = Speech("Testing, one, two, three.");
  ASSERT_FALSE(check.empty()) << "espeak-ng could not speak";
  mic_->Play(check);
  Press(b, "popup().getElementById('mic-test')");
  ASSERT_EQ(Wait(b,
                 "popup().getElementById('mic-test').disabled ? null :"
                 " popup().getElementById('mic-status').textContent"),
            "麦克风正常，可以开始考试");
  Screen(b, "mic_checked");

  // --- The clock runs the schedule: as each recording starts, the microphone answers it.
  const std::vector<std::string> answers = {"I get up at seven o'clock every morning.",
                                            "I often play football with my friends on weekends."};
  Press(b, "popup().getElementById('start')");
  ASSERT_EQ(Wait(b, "popup().documentElement.dataset.state === 'running' ? 'running' : null"),
            "running");
  for (size_t i = 0; i < answers.size(); ++i) {
    const std::string line =
        "popup().querySelectorAll('.test-recording')[" + std::to_string(i) + "]";
    // Each slot waits for its time in the schedule: the item's sound plays first.
    ASSERT_EQ(Wait(b, line + ".classList.contains('current') ? 'recording' : null", 40000),
              "recording")
        << "slot " << i << " never started: " << PaperText(b, "#status");
    const std::vector<int16_t> said = Speech(answers[i]);
    ASSERT_FALSE(said.empty());
    mic_->Play(said);
    ASSERT_TRUE(engine::RunMessageLoopUntil([] { return mic_->Played(); }, 20000))
        << answers[i] << ": nobody recorded";
    Screen(b, "recording_" + std::to_string(i + 1));
  }

  // --- The finished paper keeps its score and shows it.
  const std::string finished =
      Wait(b,
           "popup().documentElement.dataset.kept === '1' ?"
           " [].map.call(popup().querySelectorAll('.test-recording .score'),"
           "   function(s) { return s.textContent; }).join(',') + '|' +"
           " popup().getElementById('test-score').textContent + '|' +"
           " popup().getElementById('clock-label').textContent : null",
           60000);
  ASSERT_NE(finished, "<none>") << PaperText(b, "#status") << "\n" << Console();
  std::vector<std::string> parts;
  for (size_t at = 0; at <= finished.size();) {
    const size_t cut = std::min(finished.find_first_of(",|", at), finished.size());
    parts.push_back(finished.substr(at, cut - at));
    at = cut + 1;
  }
  ASSERT_EQ(parts.size(), 4u) << finished;
  ASSERT_TRUE(AllNumbers({parts[0], parts[1]}, 2)) << finished;
  EXPECT_GE(std::stod(parts[0]), 40) << "the sentence read right scored low: " << finished;
  EXPECT_EQ(parts[3], "考试结束") << finished;
  const std::string earned = parts[2].substr(0, parts[2].find(" / "));
  ASSERT_TRUE(AllNumbers({earned}, 1)) << finished;
  EXPECT_EQ(parts[2], earned + " / 20.0") << finished;
  EXPECT_EQ(PaperText(b, "#status"), "成绩已保存");
  // Kept, the score goes to the service.
  EXPECT_EQ(Wait(b,
                 "(function(s) { return s && s !== '正在上传…' ? s : null; })"
                 "(popup().getElementById('upload-status').textContent)"),
            "已上传");
  Screen(b, "finished");
  std::string sent;
  for (const auto& r : service_->Requests())
    if (r.route == "index.do?action=sendPaperResult")
      sent = r.Param("testId") + "/" + r.Param("paperId") + "/" + r.Param("paperScore");
  ASSERT_EQ(sent.substr(0, sent.rfind('/')), "9501/9601") << Routes();
  ASSERT_TRUE(AllNumbers({sent.substr(sent.rfind('/') + 1)}, 1)) << sent;
  EXPECT_NEAR(std::stod(sent.substr(sent.rfind('/') + 1)), std::stod(earned), 0.051) << sent;

  // --- The report shows the paper's total and each take's score.
  Press(b, "popup().getElementById('show-report')");
  const std::string report =
      Wait(b,
           "(function(r) { return ready(r) && page(r) === 'pop_pqbk_report.tpl' ?"
           " r.getElementById('total-score').textContent + '|' +"
           " r.querySelectorAll('#takes tbody tr').length : null; })"
           "(inner(popup(), 'answer-frame'))");
  EXPECT_EQ(report, earned + "|2");
  Screen(b, "report");
  Press(b, "inner(popup(), 'answer-frame').getElementById('back')");
  ASSERT_EQ(Wait(b, "popup().getElementById('answer-dialog').hidden ? 'back' : null"), "back");

  // Kept through the exam records: the paper's full marks and the points it earned.
  EXPECT_EQ(Rows("select paperId, paperScore, isDel from zav_evaluationScore where testId = 9501"),
            "9601|20.0|0;");
  const std::string kept = Rows("select evalScore from zav_evaluationScore where testId = 9501");
  ASSERT_TRUE(AllNumbers({kept.substr(0, kept.find(';'))}, 1)) << kept;
  EXPECT_NEAR(std::stod(kept), std::stod(earned), 0.051) << kept;

  // --- Closed, the popup leaves the open list without the paper, which stands under the
  // scored exams with its score.
  Do(b, "content().documentElement.dataset.beforeClose = '1';");
  Press(b, "document.getElementById('popup-close')");
  EXPECT_EQ(Wait(b,
                 "document.getElementById('overlay').hidden &&"
                 " page(content()) === 'right_pqbklist.tpl' && ready(content()) &&"
                 " !content().documentElement.dataset.beforeClose ?"
                 " content().querySelectorAll('tr.exam[data-test-id=\"9501\"]').length + '|' +"
                 " !!content().getElementById('empty') : null"),
            "0|true");
  Screen(b, "open_after");
  Press(b, "content().querySelector('#lists a[href=\"right_pqbkhistory.tpl\"]')");
  const std::string scored =
      Wait(b,
           "page(content()) === 'right_pqbkhistory.tpl' && ready(content()) &&"
           " content().querySelector('tr.exam[data-test-id=\"9501\"] .result-score') ?"
           " content().querySelector('tr.exam[data-test-id=\"9501\"] .exam-name').textContent"
           " + '|' + content().querySelector('tr.exam[data-test-id=\"9501\"] .result-score')"
           ".textContent : null");
  ASSERT_NE(scored, "<none>") << "the paper is not under the scored exams";
  EXPECT_EQ(scored.substr(0, scored.find('|')), "英语听说测试（一）");
  ASSERT_TRUE(AllNumbers({scored.substr(scored.find('|') + 1)}, 1)) << scored;
  EXPECT_NEAR(std::stod(scored.substr(scored.find('|') + 1)), std::stod(earned), 0.051) << scored;
  Screen(b, "scored");

  // --- 口语练习: the role-play tab lists the demo's part B unit, which comes down and opens.
  PressUntil(b, NavLink("口语练习"), "page(content()) === 'right_simulation.tpl'");
  ASSERT_EQ(Wait(b,
                 "page(content()) === 'right_simulation.tpl' && ready(content()) &&"
                 " content().getElementById('tab-jsby') ? 'home' : null"),
            "home")
      << Wait(b, "page(content()) + '|' + content().body.textContent.replace(/\\s+/g, ' ')")
      << Rows("select unitId, unitType, gradeName, isDel from zav_partabccatalog") << Routes();
  // The first part's tab shows its list, brought down afresh.
  EXPECT_EQ(Wait(b,
                 "(function(m) { var l = inner(m, 'frame');"
                 "  return ready(m) && page(l) === 'partA_list.tpl' && loaded(l) &&"
                 "   /synced=1/.test(l.location.search) ? l.querySelectorAll('.oral-unit').length"
                 "   : null; })(inner(content(), 'frame'))"),
            "1");
  Screen(b, "oral_home");
  Press(b, "content().getElementById('tab-jsby')");
  // The list brings the catalogue down once as it opens and shows itself again with it.
  ASSERT_EQ(Wait(b,
                 "(function(m) { var l = inner(m, 'frame');"
                 "  return ready(m) && page(m) === 'right_partB.tpl' &&"
                 "   page(l) === 'partB_list.tpl' && loaded(l) &&"
                 "   /synced=1/.test(l.location.search) ? 'listed' : null; })"
                 "(inner(content(), 'frame'))"),
            "listed");
  const std::string unit = kPartBUnit;
  ASSERT_EQ(Wait(b, unit + " ? " + unit + ".querySelector('.go').textContent : null"), "下载");
  Screen(b, "part_b");
  Press(b, unit + ".querySelector('.go')");
  ASSERT_EQ(Wait(b,
                 unit + ".classList.contains('already_zipfile') ? " + unit +
                     ".querySelector('.go').textContent : null",
                 60000),
            "开始测试")
      << Wait(b, unit + ".querySelector('.error-text').textContent") << Routes();
  Press(b, unit + ".querySelector('.go')");
  const std::string opened =
      Wait(b,
           "(function(p) { var l = inner(p, 'player');"
           "  return page(p) === 'pop_oraltest.tpl' && loaded(p) &&"
           "   page(l) === 'pop_oraltest_level2.tpl' && ready(l) ?"
           "   p.getElementById('unit-name').textContent + '|' +"
           "   l.querySelectorAll('.test-recording').length : null; })(popup())");
  ASSERT_NE(opened, "<none>") << Console();
  EXPECT_NE(opened.substr(opened.find('|') + 1), "0") << opened;
  Screen(b, "part_b_unit");
}

}  // namespace
}  // namespace zavenko
