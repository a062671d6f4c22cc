// The contest stages in the demo set-up: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo; the shell brings the demo city's contests down; 竞赛活动 lists its two open stages,
// one of them is joined from its details, the past stage stands under 往届竞赛 with its
// details, and after signing in again the join is still there. Screenshots stay in
// build/page-shots/contest_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"

namespace zavenko {
namespace {

class ContestRoadWebkit : public DemoRoadTest {
 protected:
  ContestRoadWebkit() : DemoRoadTest("contest_road_") {}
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
  EXPECT_EQ(road, (std::vector<std::string>{"英语朗读之星 选拔赛,春季英语口语大赛 初赛", "2",
                                            "英语朗读之星 选拔赛", "进入训练,大赛介绍", "已报名",
                                            "false", "false", "1", "已报名", "秋季英语演讲比赛 决赛",
                                            "秋季英语演讲比赛 决赛", "查看成绩",
                                            "上一届比赛，成绩已公布。"}));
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
  EXPECT_EQ(again, (std::vector<std::string>{"1", "9803"}));
}

}  // namespace
}  // namespace zavenko
