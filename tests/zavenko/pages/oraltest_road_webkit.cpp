// The oral tests in the demo set-up: WebKitGTK under a display with the program's renderer,
// every request handler and the query dispatcher in this process, against the fake service on
// 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as demo/demo and
// opens 口语测试: the list brings the catalogue down and shows the part A unit of the demo's
// grade and area; each part list shows its unit; the part B unit downloads and opens its oral
// test in the shell's popup with its items and schedule. Screenshots stay in
// build/page-shots/oraltest_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"

namespace zavenko {
namespace {

class OraltestRoadWebkit : public DemoRoadTest {
 protected:
  OraltestRoadWebkit() : DemoRoadTest("oraltest_road_") {}
};

TEST_F(OraltestRoadWebkit, TheDemoOralUnitsAreListedAndOneOpensItsTest) {
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> shown = Run("lists", "main.html", R"(
var got = [];
function listed(name) {
  var d = content();
  return page(d) === name && loaded(d) && d.location.search.indexOf('synced=1') >= 0 &&
         d.documentElement.dataset.ready === '1';
}
var parts = ['partA_list.tpl', 'partC_list.tpl', 'partB_list.tpl'];
function nextPart() {
  var p = parts.shift();
  win().zavShell.show(p);
  when(function() { return listed(p); }, function() {
    var d = content();
    got.push(p + ':' + names(d, '.oral-unit .name') + ':' + names(d, '.oral-unit .go'));
    if (parts.length) return nextPart();
    // The part B unit comes down and opens its test in the popup.
    var unit = d.querySelector('.oral-unit'), go = unit.querySelector('.go');
    go.click();
    when(function() {
      return unit.classList.contains('already_zipfile') || unit.querySelector('.error-text').textContent;
    }, function() {
      got.push(go.textContent, unit.querySelector('.error-text').textContent);
      go.click();
      when(function() {
        var p = popup(), f = p && p.getElementById('player'), inner = f && f.contentDocument;
        return page(p) === 'pop_oraltest.tpl' && inner && inner.documentElement.dataset.ready === '1';
      }, function() {
        var p = popup(), inner = p.getElementById('player').contentDocument;
        got.push(p.getElementById('unit-name').textContent, p.getElementById('item-total').textContent,
                 inner.querySelectorAll('#schedule tbody tr').length,
                 p.getElementById('show-answer').hidden);
        done(got);
      });
    });
  });
}
when(onShell, function() {
  nav('口语测试').click();
  when(function() { return listed('oraltest_list.tpl'); }, function() {
    var d = content();
    got.push(names(d, '.oral-unit .name'), names(d, '.oral-unit .go'));
    nextPart();
  });
});
)");
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "高一 口语 Part A 朗读", "下载",
                       "partA_list.tpl:高一 口语 Part A 朗读:下载",
                       "partC_list.tpl:高一 口语 Part C 话题简述:下载",
                       "partB_list.tpl:高一 口语 Part B 情景问答:下载", "开始测试", "",
                       "高一 口语 Part B 情景问答", "共 2 题", "2", "false"}));
  // The package unpacked where the test reads it, its video with it.
  EXPECT_TRUE(runner_.IsUnitZipFileReady(5, 9702));
  EXPECT_TRUE(std::filesystem::exists(dir_->Join("unit_zip_dl/5/9702/list.xml")));
}

}  // namespace
}  // namespace zavenko
