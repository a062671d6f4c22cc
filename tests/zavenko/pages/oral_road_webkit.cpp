// The oral-practice road through the real shell: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo, whose account grants the four oral-practice modules, opens 口语练习 from the
// navigation and finds the demo's mock exam under 模拟考试 with its three parts.
// Screenshots stay in build/page-shots/oral_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"

namespace zavenko {
namespace {

class OralRoadWebkit : public DemoRoadTest {
 protected:
  OralRoadWebkit() : DemoRoadTest("oral_road_") {}
};

TEST_F(OralRoadWebkit, TheDemoAccountFindsItsMockExamOnTheOralPracticeHome) {
  const std::vector<std::string> labels = SignIn();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_NE(labels[0].find("口语练习"), std::string::npos) << labels[0];
  for (const char* module : {"M_02", "M_04", "M_05", "M_06", "M_07"})
    EXPECT_EQ(runner_.GetUserModuleMaskByMId(module), 1) << module;
  const std::vector<std::string> got = Run("home", "main.html", R"(
function home() { return content(); }
function inner() { return frameDoc(home(), 'frame'); }
when(onShell, function() {
  nav('口语练习').click();
  when(function() {
    return page(home()) === 'right_simulation.tpl' && home().documentElement.dataset.ready === '1';
  }, function() {
    var tabs = [].filter.call(home().querySelectorAll('#tabs a'), function(a) {
      return a.offsetHeight > 0;
    }).map(function(a) { return a.textContent; });
    home().getElementById('tab-mnks').click();
    when(function() {
      return page(inner()) === 'simulation_list.tpl' && inner().documentElement.dataset.ready === '1';
    }, function() {
      var exam = inner().querySelector('.exam');
      done([tabs.join(','), names(inner(), '.exam .name'),
            exam ? exam.querySelectorAll('.exam-part').length : 0,
            exam ? exam.querySelector('.exam-state').textContent : '',
            String(!!inner().getElementById('empty') && inner().getElementById('empty').hidden)]);
    });
  });
});
)");
  ASSERT_EQ(got.size(), 5u) << (got.empty() ? "" : got[0]);
  EXPECT_NE(got[0].find("模拟考试"), std::string::npos) << got[0];
  EXPECT_EQ(got[1], "高一 口语模拟考试（一）");
  EXPECT_EQ(got[2], "3");
  EXPECT_NE(got[3].find("已下载"), std::string::npos) << got[3];
  EXPECT_EQ(got[4], "true");
}

}  // namespace
}  // namespace zavenko
