// The exam pages in the demo set-up: WebKitGTK under a display with the program's renderer,
// every request handler and the query dispatcher in this process, against the fake service on
// 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as demo/demo;
// the shell brings the demo's exams and scores down, the home page links the open exams, and
// the open list, the scored list, the scored exam's detail and the trial each show their
// content, not their empty state. Screenshots stay in build/page-shots/exam_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

class ExamRoadWebkit : public DemoRoadTest {
 protected:
  ExamRoadWebkit() : DemoRoadTest("exam_road_") {}
};

TEST_F(ExamRoadWebkit, TheDemoExamsReachEveryExamPage) {
  // The trial's media comes beside the program, as `make run` puts it there.
  ASSERT_TRUE(CopyDirectoryTree(std::string(ZAV_DEMO_DIR) + "/resources/pqbk_testing",
                                dir_->Join("pqbk_testing")));
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> shown = Run("pages", "main.html", R"(
var pages = [
  ['right_pqbkhistory.tpl', 'tr.exam', 'tr.exam .exam-name'],
  ['right_pqbklistdetail.tpl?testId=9502&paperId=9602&unitType=8&testType=0&mode=1',
   '#report-content', '#paper-name'],
  ['right_pqbktesting.tpl', '.trial-step', '.trial-step h2']
];
// On the trial, the greeting plays and a video loads from the demo's media.
function media(d) {
  var trial = d.getElementById('trial').dataset;
  d.getElementById('play-entrance').click();
  d.getElementById('video-flow').play().catch(function() {});
  when(function() {
    return (trial.sound === 'playing' || trial.sound === 'ended' || trial.sound === 'failed') &&
           (trial.video === 'loaded' || trial.video === 'failed');
  }, function() {
    got.push(trial.sound === 'failed' ? 'sound failed' : 'sound plays', 'video ' + trial.video,
             d.getElementById('sound-error').textContent + d.getElementById('video-error').textContent);
    done(got);
  });
}
var got = [];
function next() {
  if (!pages.length) return media(content());
  var p = pages.shift();
  win().zavShell.show(p[0]);
  var name = p[0].split('?')[0];
  when(function() {
    var d = content();
    return page(d) === name && loaded(d) && d.documentElement.dataset.ready === '1';
  }, function() {
    var d = content();
    var empty = d.querySelector('#empty:not([hidden]), #media-missing');
    got.push(name + ':' + d.querySelectorAll(p[1]).length + ':' + names(d, p[2]) +
             (empty ? ' empty:' + empty.textContent.trim() : ''));
    next();
  });
}
when(function() {
  var link = content() && content().getElementById('exams');
  return onShell() && doc().documentElement.dataset.exams === '1' && link && !link.hidden;
}, function() {
  nav('在线测试').click();
  when(function() {
    var d = content();
    return page(d) === 'right_pqbklist.tpl' && loaded(d) && d.documentElement.dataset.ready === '1';
  }, function() {
    var d = content(), row = d.querySelector('tr.exam');
    got.push(d.querySelectorAll('tr.exam').length, names(d, 'tr.exam .exam-name'),
             row ? row.dataset.testId + '/' + row.dataset.paperId + '/' + row.dataset.unitType : '',
             row ? row.dataset.zip.replace(/^http:\/\/[^/]+/, '') : '');
    next();
  });
});
)");
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "1", "英语听说测试（一）", "9501/9601/8", "/zip/8/9501.zip",
                       "right_pqbkhistory.tpl:1:英语听说测试（二）",
                       "right_pqbklistdetail.tpl:1:英语听说测试（二）",
                       "right_pqbktesting.tpl:3:第一步　试听,第二步　了解流程,第三步　试答",
                       "sound plays", "video loaded", ""}));
}

}  // namespace
}  // namespace zavenko
