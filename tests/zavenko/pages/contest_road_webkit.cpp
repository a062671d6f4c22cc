// The contest stages in the demo set-up: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo; the shell brings the demo city's contests down; 竞赛活动 lists its two open stages,
// one joined with the demo user's rows and the other joined from its details, the past stage stands under 往届竞赛 with its
// details, and after signing in again the join is still there. Every page of the contests
// then opens over the demo's stage with its content, not its empty state. Screenshots stay in
// build/page-shots/contest_road_<step>.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

class ContestRoadWebkit : public DemoRoadTest {
 protected:
  ContestRoadWebkit() : DemoRoadTest("contest_road_") {}

  // The demo's resource `id` unpacked where its download puts it, as the download marks it.
  void UnpackDemoResource(int id) {
    const std::string folder = dir_->Join("unit_zip_dl/AcitivityRes/" + std::to_string(id) + "/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(UnzipToFolderFlat(std::string(ZAV_DEMO_DIR) + "/resources/zip/activity/" +
                                    std::to_string(id) + ".zip",
                                folder),
              0);
    dir_->WriteFile("unit_zip_dl/AcitivityRes/" + std::to_string(id) + "/__zav__", "");
  }
};

const char kStepScript[] = R"(
function contestsDown() { return onShell() && doc().documentElement.dataset.contests === '1'; }
function ready(d, name) {
  return loaded(d) && page(d) === name && d.documentElement.dataset.ready === '1';
}
)";

TEST_F(ContestRoadWebkit, TheDemoStagesAreListedJoinedAndKeptJoined) {
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> road = Run("stages", "main.html", std::string(kStepScript) + R"(
when(contestsDown, function() {
  nav('竞赛活动').click();
  when(function() { return ready(content(), 'content_contestlist.tpl'); }, function() {
    var got = [names(content(), '.stage-name'), content().querySelectorAll('.stage .join').length];
    content().querySelector('.stage-open').click();
    when(function() { return ready(content(), 'content_contestdetail.tpl'); }, function() {
      got.push(names(content(), '#stage-name'), names(content(), '#actions .action'));
      var detail = content();
      content().getElementById('join').click();
      when(function() {
        return content() !== detail && ready(content(), 'content_contestdetail.tpl');
      }, function() {
        got.push(names(content(), '#joined'), !!content().getElementById('join'),
                 content().getElementById('training').classList.contains('unavailable'));
        content().getElementById('back').click();
        when(function() { return ready(content(), 'content_contestlist.tpl'); }, function() {
          got.push(content().querySelectorAll('.stage .join').length,
                   names(content(), '.stage .stage-tag.joined'));
          content().querySelectorAll('#lists a')[1].click();
          when(function() { return ready(content(), 'content_contestlist_history.tpl'); }, function() {
            got.push(names(content(), '.stage-name'));
            content().querySelector('.stage-open').click();
            when(function() {
              return ready(content(), 'content_contestdetail_history.tpl') &&
                     content().getElementById('action-one');
            }, function() {
              got.push(names(content(), '#stage-name'), names(content(), '#action-one'),
                       names(content(), '#stage-desc'));
              done(got);
            });
          });
        });
      });
    });
  });
});
)");
  // 9802 comes joined with the demo user's rows; 9803 is joined here.
  EXPECT_EQ(road, (std::vector<std::string>{"英语朗读之星 选拔赛,春季英语口语大赛 初赛", "1",
                                            "英语朗读之星 选拔赛", "进入训练,大赛介绍", "已报名",
                                            "false", "false", "0", "已报名,已报名",
                                            "秋季英语演讲比赛 决赛", "秋季英语演讲比赛 决赛",
                                            "查看成绩", "上一届比赛，成绩已公布。"}));
  EXPECT_TRUE(runner_.IsUserJoined(9801, 9803));

  // Signed out and in again, with the database opened anew: the stage is still joined.
  runner_.SetCurUserId(-1);
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> again = Run("again", "main.html", std::string(kStepScript) + R"(
when(contestsDown, function() {
  nav('竞赛活动').click();
  when(function() { return ready(content(), 'content_contestlist.tpl'); }, function() {
    done([content().querySelectorAll('.stage .join').length,
          content().querySelector('.stage .stage-tag.joined').closest('.stage').dataset.stageId]);
  });
});
)");
  EXPECT_EQ(again, (std::vector<std::string>{"0", "9803"}));
}

// Every page of the contests, plain and popup twins alike, over the demo's joined stage with
// both resources down: each shows its content (the frame of an outer page included), never
// its empty state. Each row opens in the frame the program opens it in and names what it
// must show.
TEST_F(ContestRoadWebkit, EveryContestPageShowsTheDemoContent) {
  UnpackDemoResource(9811);
  UnpackDemoResource(9812);
  ASSERT_FALSE(SignIn().empty());
  ASSERT_TRUE(runner_.SetUserJoined(9801, 9803));
  // The rows `from` to `to` of the table, in one shell of their own: each shell's script has
  // a time limit, which a loaded machine must not reach.
  const std::string table = std::string(kStepScript) + R"(
var ids = 'stageId=9803&activityId=9801&resGroupId=9806';
var reading = ids + '&resId=9811&fileId=9811&uploadAudio=1&showScore=1';
var clause = reading + '&cId=1';
function inner(d) { return frameDoc(d, 'frame'); }
function clauses(d) {
  return ready(d, page(d)) && !d.getElementById('no-clauses') ?
      d.querySelectorAll('.clause').length + ' ' + d.getElementById('title').textContent : null;
}
function single(d) {
  var c = d && ready(d, page(d)) && d.querySelector('.clause.single .clause-text');
  return c ? c.textContent : null;
}
function resources(d) {
  return ready(d, page(d)) && !d.getElementById('empty') ?
      names(d, '.res .name') + ' ' + names(d, '#group-name') : null;
}
// [page, query, frame: 'content' or 'popup', what it shows (null until it stands)]
var rows = [
  ['content_contestlist.tpl', '', 'content', function(d) {
     return ready(d, page(d)) && !d.getElementById('empty') ? names(d, '.stage-name') : null; }],
  ['content_contestdetail.tpl', 'activityId=9801&stageId=9803', 'content', function(d) {
     return ready(d, page(d)) && d.getElementById('training') ?
         names(d, '#stage-name') + ' ' + names(d, '#actions .action') : null; }],
  ['content_contestlist_history.tpl', '', 'content', function(d) {
     return ready(d, page(d)) && !d.getElementById('empty') ? names(d, '.stage-name') : null; }],
  ['content_contestdetail_history.tpl', 'activityId=9807&stageId=9808', 'content', function(d) {
     return ready(d, page(d)) && d.getElementById('action-one') ?
         names(d, '#stage-name') + ' ' + names(d, '#action-one') : null; }],
  ['main_trainingZvds.tpl', 'activityId=9801&stageId=9803', 'content', function(d) {
     var g = ready(d, page(d)) && d.querySelector('iframe.group-frame');
     return g ? resources(g.contentDocument) : null; }],
  ['main_trainingZvds_ifm.tpl', 'activityId=9801&stageId=9803&groupId=9806', 'content', resources],
  ['zvdsreading.tpl', reading, 'content', function(d) { return clauses(inner(d)); }],
  ['pop_zvdsreading.tpl', reading, 'popup', function(d) { return clauses(inner(d)); }],
  ['zvdsreading_ifm.tpl', reading, 'content', clauses],
  ['pop_zvdsreading_ifm.tpl', reading, 'popup', clauses],
  ['zvdsreading_level2.tpl', clause, 'content', function(d) { return single(inner(d)); }],
  ['pop_zvdsreading_level2.tpl', clause, 'popup', function(d) { return single(inner(d)); }],
  ['zvdsreading_level2_ifm.tpl', clause, 'content', single],
  ['pop_zvdsreading_level2_ifm.tpl', clause, 'popup', single],
  ['pop_zvdstest_level2.tpl', ids + '&resId=9812&fileId=9812&uploadAudio=1&showScore=1', 'popup',
   function(d) {
     return ready(d, page(d)) && !d.getElementById('test-error') ?
         d.querySelectorAll('.test-item').length + ' ' + d.getElementById('title').textContent +
         ' ' + !!d.getElementById('show-answer').hidden : null; }]
];
var got = [];
function next(i) {
  if (i >= Math.min(to, rows.length)) return done(got);
  var row = rows[i], address = row[0] + (row[1] ? '?' + row[1] : '');
  var before = row[2] === 'content' ? content() : popup();
  if (row[2] === 'content') win().zavShell.show(address); else win().zavShell.open(address);
  var seen = null;
  when(function() {
    var d = row[2] === 'content' ? content() : popup();
    if (!d || d === before || page(d) !== row[0]) return false;
    try { seen = row[3](d); } catch (e) { seen = null; }
    return seen !== null && seen !== undefined;
  }, function() {
    got.push(row[0] + ': ' + seen);
    if (row[2] === 'popup') win().zavShell.close();
    next(i + 1);
  });
}
when(contestsDown, function() { next(from); });
)";
  std::vector<std::string> shown = Run("pages", "main.html", "var from = 0, to = 6;" + table);
  const std::vector<std::string> reading_pages =
      Run("reading_pages", "main.html", "var from = 6, to = 99;" + table);
  shown.insert(shown.end(), reading_pages.begin(), reading_pages.end());
  const std::string reading = "3 初赛训练 [朗读：My School Day]";
  const std::vector<std::string> wanted = {
      "content_contestlist.tpl: 英语朗读之星 选拔赛,春季英语口语大赛 初赛",
      "content_contestdetail.tpl: 英语朗读之星 选拔赛 进入训练,大赛介绍",
      "content_contestlist_history.tpl: 秋季英语演讲比赛 决赛",
      "content_contestdetail_history.tpl: 秋季英语演讲比赛 决赛 查看成绩",
      "main_trainingZvds.tpl: 朗读：My School Day,口语测试：Hello and Goodbye,配音：Breakfast Time "
      "初赛训练",
      "main_trainingZvds_ifm.tpl: 朗读：My School Day,口语测试：Hello and Goodbye,配音：Breakfast "
      "Time 初赛训练",
      "zvdsreading.tpl: " + reading,
      "pop_zvdsreading.tpl: " + reading,
      "zvdsreading_ifm.tpl: " + reading,
      "pop_zvdsreading_ifm.tpl: " + reading,
      "zvdsreading_level2.tpl: I go to school by bus.",
      "pop_zvdsreading_level2.tpl: I go to school by bus.",
      "zvdsreading_level2_ifm.tpl: I go to school by bus.",
      "pop_zvdsreading_level2_ifm.tpl: I go to school by bus.",
      "pop_zvdstest_level2.tpl: 2 口语测试：Hello and Goodbye false"};
  ASSERT_EQ(shown.size(), wanted.size()) << ::testing::PrintToString(shown);
  for (size_t i = 0; i < wanted.size(); ++i) EXPECT_EQ(shown[i], wanted[i]);
}

}  // namespace
}  // namespace zavenko
