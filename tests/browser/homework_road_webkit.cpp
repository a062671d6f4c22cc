// The homework road end to end on the real shell (the program's pages, its web-process
// extension, request handlers, recorder and local scoring engine, in this process) against the
// fake service on 127.0.0.1 seeded with the demo data, with a microphone of the test's own:
// an ALSA device fed from a FIFO into which espeak-ng says each word and sentence as its
// recording starts. Signed in as demo/demo, the start page counts the demo's tasks; the to-do
// list opens today's task, whose two units come down and are practised aloud and submitted;
// the task is submitted, the service holds its results, and the history lists it with its
// score. Then the timed test is answered aloud, shows its result, and its task is submitted.
// The real pointer presses each control where the page shows it; every step waits on the
// pages' own state, read by script; its screen is kept as page-shots/e2e_homework_<step>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/browser/pointer_road_fixture.h"

namespace zavenko {
namespace {

using engine::RefPtr;

constexpr int kTodayTask = 9001, kTimedTestTask = 9003;
constexpr int kWordsUnit = 300111, kTextUnit = 300112, kTimedTestUnit = 9301;

class HomeworkEndToEnd : public PointerRoadTest {
 protected:
  HomeworkEndToEnd() : PointerRoadTest("e2e_homework_") {}

  // Opens practice `n` of the task page in the popup, says every line of its frame, submits
  // the unit's result and closes the popup; the scores.
  std::vector<std::string> Practise(const RefPtr<engine::Browser>& b, int n,
                                    const std::string& frame_page, const std::string& lines,
                                    const std::string& text_of, const std::string& shot) {
    Press(b, "content().querySelectorAll('.practice .go')[" + std::to_string(n) + "]");
    EXPECT_EQ(Wait(b, "ready(frame()) && page(frame()) === '" + frame_page +
                          "' && frame().querySelector('" + lines + "') ? 'open' : null"),
              "open")
        << frame_page << "\n"
        << Console();
    std::vector<std::string> scores = SayEach(b, "frame()", lines, text_of);
    Screen(b, shot + "_scored");
    Press(b, "frame().getElementById('submit')");
    // Kept here: a task's results are sent with the task.
    EXPECT_EQ(Wait(b, "frame().getElementById('upload-status').textContent ==="
                      " '已保存，提交作业后上传' ? 'kept' : null",
                   30000),
              "kept")
        << shot << ": " << Wait(b, "frame().getElementById('upload-status').textContent");
    // The task page reads its scores again as the popup closes: the page met after the close
    // is a new document.
    Do(b, "content().documentElement.dataset.beforeClose = '1';");
    Press(b, "document.getElementById('popup-close')");
    EXPECT_EQ(Wait(b, "document.getElementById('overlay').hidden &&"
                      " page(content()) === 'homework_detail.tpl' && loaded(content()) &&"
                      " !content().documentElement.dataset.beforeClose ? 'closed' : null"),
              "closed");
    return scores;
  }
};

TEST_F(HomeworkEndToEnd, TodaysTaskIsPractisedAloudSubmittedAndListedAndTheTimedTestAnswered) {
  RefPtr<engine::Browser> b = SignIn();
  ASSERT_TRUE(b);

  // --- The start page counts the tasks the shell brought down: three to do, one overdue.
  ASSERT_EQ(Wait(b, "document.documentElement.dataset.tasks === '1' &&"
                    " page(content()) === 'main_afterlogin.tpl' && loaded(content()) &&"
                    " content().querySelector('#todo .value').textContent.trim() === '3' ?"
                    " content().querySelector('#todo').textContent.replace(/\\s+/g, '') + '|' +"
                    " content().querySelector('#overdue').textContent.replace(/\\s+/g, '') : null"),
            "3待完成作业|1已过期未完成")
      << Console() << Routes();
  // Signed in, the shell fills the screen.
  EXPECT_EQ(Wait(b, "window.innerWidth > 1200 && content().defaultView.innerWidth > 1000 ?"
                    " 'full' : null"),
            "full");
  Screen(b, "home");

  // --- The to-do count opens the to-do list; today's task opens its page.
  Press(b, "content().getElementById('todo')");
  ASSERT_EQ(Wait(b, "page(content()) === 'todohomework_list.tpl' && ready(content()) ?"
                    " content().querySelectorAll('tr.hw-task').length : null"),
            "3");
  Screen(b, "todo");
  Press(b, "content().querySelector('tr.hw-task[data-task-id=\"" + std::to_string(kTodayTask) +
               "\"] a.open-task')");
  ASSERT_EQ(Wait(b, "page(content()) === 'homework_detail.tpl' && loaded(content()) &&"
                    " content().querySelectorAll('.hw-unit').length === 2 ?"
                    " [].map.call(content().querySelectorAll('.practice-label'),"
                    "   function(l) { return l.textContent; }).join(',') + '|' +"
                    " content().getElementById('submit').disabled : null"),
            "跟读,朗读|true");
  Screen(b, "task");

  // --- Both units come down.
  PressEach(b, "content().querySelectorAll('.download:not([hidden]):not(:disabled)')[0]");
  ASSERT_EQ(Wait(b, "content().querySelectorAll('.hw-unit.already_zipfile').length === 2 ?"
                    " 'ready' : null",
                 60000),
            "ready")
      << Routes();
  Screen(b, "downloaded");

  // --- Listen and say the three words, then read the text clause by clause, aloud.
  const std::vector<std::string> words =
      Practise(b, 0, "listenandsay_ifm.tpl", ".word", ".querySelector('.learner').textContent",
               "words");
  EXPECT_TRUE(AllNumbers(words, 3)) << ::testing::PrintToString(words);
  const std::vector<std::string> clauses =
      Practise(b, 1, "reading_ifm.tpl", ".clause", ".querySelector('.clause-text').textContent",
               "text");
  EXPECT_TRUE(AllNumbers(clauses, 2)) << ::testing::PrintToString(clauses);
  for (const auto& s : words) EXPECT_GE(std::stod(s), 40) << "a word said right scored low";
  for (const auto& s : clauses) EXPECT_GE(std::stod(s), 40) << "a clause read right scored low";

  // --- The task is submitted: its results are ready and sent.
  Screen(b, "practised");
  ASSERT_EQ(Wait(b, "content().getElementById('submit').disabled ? null : 'can'"), "can")
      << Wait(b, "content().getElementById('submit-state').textContent") << "\n"
      << Rows("select objId, unitId, type, actionType, fraction from zav_resultlist") << "\n"
      << Wait(b, "content().location.href + '|' + [].map.call(content().querySelectorAll('.hw-unit'),"
                 " function(u) { return u.className + ':' + u.textContent.replace(/\\s+/g, ' '); }).join(';')");
  for (const auto& r : store_->Results())
    EXPECT_NE(r.objId, kTodayTask) << "a result of the task was sent before the task";
  Press(b, "content().getElementById('submit')");
  ASSERT_EQ(Wait(b, "/已上传/.test(content().getElementById('submit-state').textContent) ?"
                    " content().getElementById('submit-state').textContent : null",
                 30000),
            "作业已提交，成绩已上传")
      << Wait(b, "content().getElementById('submit-state').textContent + '|' +"
                 " content().getElementById('submit-error').textContent");
  Screen(b, "submitted");
  const std::string unit_scores =
      Wait(b, "[].map.call(content().querySelectorAll('.hw-unit .hw-score'),"
              " function(s) { return s.textContent; }).join(',')");
  std::vector<std::string> shown_units;
  for (size_t at = 0; at <= unit_scores.size();) {
    const size_t comma = std::min(unit_scores.find(',', at), unit_scores.size());
    shown_units.push_back(unit_scores.substr(at, comma - at));
    at = comma + 1;
  }
  // The fake's store holds the task's result of each unit, filed under the task.
  bool words_kept = false, text_kept = false;
  for (const auto& r : store_->Results()) {
    if (r.objId != kTodayTask) continue;
    EXPECT_GT(r.fraction, 0);
    EXPECT_LE(r.fraction, 100);
    words_kept |= r.unitId == kWordsUnit;
    text_kept |= r.unitId == kTextUnit;
  }
  EXPECT_TRUE(words_kept) << "the words unit's result is not on the service";
  EXPECT_TRUE(text_kept) << "the text unit's result is not on the service";

  // --- The history lists the submitted task with its score.
  Do(b, "window.zavShell.show('historyhomework_list.tpl');");
  const std::string history =
      Wait(b, "page(content()) === 'historyhomework_list.tpl' && ready(content()) &&"
              " content().querySelector('tr.hw-task[data-task-id=\"" +
                  std::to_string(kTodayTask) +
                  "\"]') ? (function(row) { var s = row.querySelector('.result-score');"
                  "   return s ? s.textContent : 'no score'; })(content().querySelector("
                  "   'tr.hw-task[data-task-id=\"" +
                  std::to_string(kTodayTask) + "\"]')) : null");
  ASSERT_NE(history, "<none>") << "today's task is not in the history";
  // The task's score is the mean of its units' scores as the task page showed them.
  ASSERT_TRUE(AllNumbers(shown_units, 2)) << ::testing::PrintToString(shown_units);
  EXPECT_NEAR(std::stod(history), (std::stod(shown_units[0]) + std::stod(shown_units[1])) / 2, 0.11)
      << history;
  Screen(b, "history");

  // --- The timed test: its unit comes down, each of its recordings is answered aloud with the
  // item's sentence, and the test shows its result once submitted.
  Do(b, "window.zavShell.show('homework_detail.tpl?taskId=" + std::to_string(kTimedTestTask) +
            "&caller=todohomework_list.tpl');");
  ASSERT_EQ(Wait(b, "page(content()) === 'homework_detail.tpl' && loaded(content()) &&"
                    " content().querySelector('.hw-unit[data-unit-id=\"" +
                        std::to_string(kTimedTestUnit) + "\"]') ? 'open' : null"),
            "open");
  PressEach(b, "content().querySelectorAll('.download:not([hidden]):not(:disabled)')[0]");
  ASSERT_EQ(Wait(b, "content().querySelector('.hw-unit.already_zipfile') ? 'ready' : null", 60000),
            "ready");
  Press(b, "content().querySelector('.practice .go')");
  ASSERT_EQ(Wait(b, "ready(popup()) && page(popup()) === 'pop_tasktest_level2.tpl' ?"
                    " popup().querySelectorAll('.test-recording').length : null"),
            "3")
      << Console();
  Screen(b, "timed_test");
  // Each recording line names its item; the item's sentence is what is said.
  const std::vector<std::string> answers = SayEach(
      b, "popup()", ".test-recording",
      ".closest('.test-item').querySelector('.test-item-name').textContent");
  EXPECT_TRUE(AllNumbers(answers, 3)) << ::testing::PrintToString(answers);
  Press(b, "popup().getElementById('submit')");
  const std::string result =
      Wait(b, "popup().getElementById('status').textContent === '成绩已提交' &&"
              " popup().getElementById('test-score').textContent !== '' ?"
              " popup().getElementById('test-score').textContent : null");
  ASSERT_NE(result, "<none>") << Wait(b, "popup().getElementById('status').textContent");
  EXPECT_NE(result.find_first_of("0123456789"), std::string::npos) << result;
  Screen(b, "timed_test_result");
  // A task's results wait for the task: submitted, the test's result goes to the service,
  // filed under its task and the test's unit type.
  Do(b, "content().documentElement.dataset.beforeClose = '1';");
  Press(b, "document.getElementById('popup-close')");
  // The task page shows the test's score to one decimal, the test its whole points.
  const std::string task_shows =
      Wait(b, "document.getElementById('overlay').hidden &&"
              " page(content()) === 'homework_detail.tpl' && loaded(content()) &&"
              " !content().documentElement.dataset.beforeClose &&"
              " !content().getElementById('submit').disabled ?"
              " content().querySelector('.hw-unit .hw-score').textContent : null");
  ASSERT_TRUE(AllNumbers({task_shows}, 1))
      << "the task page shows no score for the test, or the task cannot be submitted: "
      << task_shows;
  EXPECT_NEAR(std::stod(task_shows), std::stod(result), 0.51);
  Press(b, "content().getElementById('submit')");
  ASSERT_EQ(Wait(b, "/已上传/.test(content().getElementById('submit-state').textContent) ?"
                    " content().getElementById('submit-state').textContent : null",
                 30000),
            "作业已提交，成绩已上传");
  Screen(b, "timed_test_submitted");
  bool test_kept = false;
  for (const auto& r : store_->Results())
    if (r.objId == kTimedTestTask && r.unitId == kTimedTestUnit) {
      test_kept = true;
      EXPECT_EQ(r.type, 11);
      EXPECT_NEAR(r.fraction, std::stod(task_shows), 0.051);
    }
  EXPECT_TRUE(test_kept) << "the timed test's result is not on the service: " << [&] {
    std::string all;
    for (const auto& r : store_->Results())
      all += " " + std::to_string(r.objId) + "/" + std::to_string(r.unitId) + "/" +
             std::to_string(r.type) + "/" + std::to_string(r.actionType) + "/" +
             std::to_string(r.fraction);
    return all;
  }() << "\nkept here: "
      << Rows("select objId, unitId, type, actionType, fraction, isReady, state from zav_resultlist")
      << "\n" << Routes();
}

}  // namespace
}  // namespace zavenko
