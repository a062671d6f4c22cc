// The homework lists in the demo set-up: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo; the shell brings the demo's four tasks down, the start page counts them, and
// each homework list shows its tasks, not its empty state; the task due today shows its words
// unit and its text unit, both download, and each practice opens its training with the
// unit's content. Screenshots stay in build/page-shots/homework_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"

namespace zavenko {
namespace {

class HomeworkRoadWebkit : public DemoRoadTest {
 protected:
  HomeworkRoadWebkit() : DemoRoadTest("homework_road_") {}
};

// The start page counts the demo's tasks once the shell has brought them down: three to do
// (today's, the timed test and the custom task) and one overdue; each homework list then shows
// its tasks with their units, the newest task first.
TEST_F(HomeworkRoadWebkit, TheDemoTasksAreCountedAndEachListShowsThem) {
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> shown = Run("lists", "main.html", R"(
var pages = [
  ['todohomework_list.tpl', 'tr.hw-task', 'tr.hw-unit .hw-unit-name'],
  ['todayhomework_list.tpl', 'tr.hw-task', 'tr.hw-task .hw-content'],
  ['overduehomework_list.tpl', 'tr.hw-task', 'tr.hw-task .hw-content'],
  ['overduehomework_rework.tpl?taskId=9002', 'tr.hw-task.current', 'tr.hw-task .hw-content'],
  ['historyhomework_list.tpl', 'tr.hw-task', 'tr.hw-unit .hw-unit-name']
];
var got = [];
function next() {
  if (!pages.length) return done(got);
  var p = pages.shift();
  win().zavShell.show(p[0]);
  var name = p[0].split('?')[0];
  when(function() {
    var d = content();
    return page(d) === name && loaded(d) && d.documentElement.dataset.ready === '1';
  }, function() {
    var d = content();
    var empty = d.querySelector('#empty:not([hidden])');
    got.push(name + ':' + d.querySelectorAll(p[1]).length + ':' + names(d, p[2]) +
             (empty ? ' empty' : ''));
    next();
  });
}
when(function() {
  var d = content();
  return onShell() && doc().documentElement.dataset.tasks === '1' &&
         d.querySelector('#todo .value').textContent.trim() === '3';
}, function() {
  got.push(content().querySelector('#todo .value').textContent.trim(),
           content().querySelector('#overdue .value').textContent.trim());
  win().zavShell.show('todohomework_list.tpl');
  when(function() {
    return page(content()) === 'todohomework_list.tpl' && content().documentElement.dataset.ready === '1';
  }, function() {
    got.push(content().getElementById('sync-time').textContent.replace(/\d/g, '9'));
    next();
  });
});
)");
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "3", "1", "上次同步：9999-99-99 99:99",
                "todohomework_list.tpl:3:自定义作业：家庭成员,三年级 听说测验,Words: Hello,"
                "Text: Hello",
                "todayhomework_list.tpl:3:看图读文，回答两道题。,听录音，按要求限时作答。,"
                "hello / goodbye / teacher",
                "overduehomework_list.tpl:1:This is my father. / This is my mother. / I love my "
                "family.",
                "overduehomework_rework.tpl:1:This is my father. / This is my mother. / I love my "
                "family.",
                "historyhomework_list.tpl:1:Text: My Family"}));
}

TEST_F(HomeworkRoadWebkit, TheTaskDueTodayDownloadsAndOpensEachPractice) {
  ASSERT_FALSE(SignIn().empty());
  const std::vector<std::string> shown = Run("task", "main.html", R"(
function task() {
  var d = content();
  return loaded(d) && page(d) === 'homework_detail.tpl' && d.querySelector('.hw-unit') ? d : null;
}
// Opens the practice `n` of the task and reports what its training frame shows.
function practise(n, frame, selector, then) {
  var first = task();
  first.querySelectorAll('.practice .go')[n].click();
  when(function() {
    var f = frameDoc(popup(), 'frame');
    return !doc().getElementById('overlay').hidden && loaded(f) && page(f) === frame &&
           f.querySelectorAll(selector).length;
  }, function() {
    var count = frameDoc(popup(), 'frame').querySelectorAll(selector).length;
    win().zavShell.close();
    when(function() { var t = task(); return t && t !== first; }, function() { then(count); });
  });
}
when(onShell, function() {
  var got = [];
  win().zav.request('SyncTaskList').then(function(reply) {
    got.push(reply[0]);
    win().zavShell.show('homework_detail.tpl?taskId=9001&caller=todohomework_list.tpl');
    when(task, function() {
      var d = task();
      got.push(names(d, '.hw-unit .name'), names(d, '.practice-label'));
      d.querySelectorAll('.download:not([hidden])').forEach(function(b) { b.click(); });
      when(function() { return d.querySelectorAll('.hw-unit.already_zipfile').length === 2; }, function() {
        practise(0, 'listenandsay_ifm.tpl', '.word', function(words) {
          got.push(words);
          practise(1, 'reading_ifm.tpl', '.clause', function(clauses) {
            got.push(clauses, task().getElementById('submit').disabled);
            done(got);
          });
        });
      });
    });
  });
});
)");
  // Three words; the text's three items less the closing one the frames keep apart.
  EXPECT_EQ(shown, (std::vector<std::string>{"true", "Words: Hello,Text: Hello", "跟读,朗读", "3",
                                             "2", "true"}));
}

}  // namespace
}  // namespace zavenko
