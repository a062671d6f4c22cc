// The oral-practice road through the real shell: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo, whose account grants the four oral-practice modules, opens 口语练习 from the
// navigation and finds the demo's mock exam under 模拟考试 with its three parts.
// Screenshots stay in build/page-shots/oral_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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
// The part catalogue comes down as the shell starts and redraws the home; the road waits
// for it, so that the tab it clicks stays.
when(function() { return onShell() && doc().documentElement.dataset.parts === '1'; }, function() {
  nav('口语练习').click();
  when(function() {
    return page(home()) === 'right_simulation.tpl' && home().documentElement.dataset.ready === '1';
  }, function() {
    var tabs = [].filter.call(home().querySelectorAll('#tabs a'), function(a) {
      return a.offsetHeight > 0;
    }).map(function(a) { return a.textContent; });
    // Each part the catalogue holds: its menu with the grade of the demo's units selected.
    var parts = [];
    var visit = function(ids) {
      if (!ids.length) return exams();
      var tab = home().getElementById('tab-' + ids[0]), rest = ids.slice(1);
      if (!tab || tab.offsetHeight === 0) return visit(rest);
      tab.click();
      when(function() {
        return page(inner()) === tab.dataset.page && inner().documentElement.dataset.ready === '1';
      }, function() {
        var current = inner().querySelector('#tabs a.current');
        parts.push(page(inner()) + ' ' + (current ? current.textContent : '') + ' ' +
                   String(!inner().getElementById('empty')));
        visit(rest);
      });
    };
    var exams = function() {
      home().getElementById('tab-mnks').click();
      when(function() {
        return page(inner()) === 'simulation_list.tpl' && inner().documentElement.dataset.ready === '1';
      }, function() {
        var exam = inner().querySelector('.exam');
        done([tabs.join(','), names(inner(), '.exam .name'),
              exam ? exam.querySelectorAll('.exam-part').length : 0,
              exam ? exam.querySelector('.exam-state').textContent : '',
              String(!!inner().getElementById('empty') && inner().getElementById('empty').hidden),
              parts.join(';')]);
      });
    };
    visit(['mfld', 'jsby', 'ktzw']);
  });
});
)");
  ASSERT_EQ(got.size(), 6u) << (got.empty() ? "" : got[0]);
  EXPECT_NE(got[0].find("模拟考试"), std::string::npos) << got[0];
  EXPECT_EQ(got[1], "高一 口语模拟考试（一）");
  EXPECT_EQ(got[2], "3");
  EXPECT_NE(got[3].find("已下载"), std::string::npos) << got[3];
  EXPECT_EQ(got[4], "true");
  // Every part tab the home offers opens its menu on 高一, the grade of the demo's units.
  const std::string tabs = got[0], parts = got[5];
  for (const auto& [label, menu] :
       std::vector<std::pair<std::string, std::string>>{{"模仿朗读", "right_partA.tpl"},
                                                        {"角色扮演", "right_partB.tpl"},
                                                        {"口头作文", "right_partC.tpl"}})
    EXPECT_EQ(tabs.find(label) != std::string::npos,
              parts.find(menu + " 高一 true") != std::string::npos)
        << label << ": " << parts;
}

}  // namespace
}  // namespace zavenko
