// The books road through the real shell: WebKitGTK under a display with the program's
// renderer, every request handler and the query dispatcher in this process, against the fake
// service on 127.0.0.1 seeded with the demo data set (build/demo). The teacher signs in as
// demo/demo; on 单元练习 the book button's picker lists the grade's extension books and the
// chosen one shows with its lessons; the selection page's kind tabs list the extension,
// exercise and phonics books; each book page of the demo shows content, not its empty state.
// Screenshots stay in build/page-shots/books_road_<step>.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zavenko/pages/demo_road_fixture.h"

namespace zavenko {
namespace {

class BookRoadWebkit : public DemoRoadTest {
 protected:
  BookRoadWebkit() : DemoRoadTest("books_road_") {}
};

TEST_F(BookRoadWebkit, AnExtensionBookChosenOnTheUnitHomeShowsItsLessonsAndEachPanelItsBooks) {
  ASSERT_EQ(SignIn(), (std::vector<std::string>{
                          "首页,选择教材,同步训练,单元练习,专项训练,主题阅读,"
                          "自然拼读,音标,听力题库,词汇题库,语法题库,个人中心,消息中心,"
                          "卡通配音"}));
  // 单元练习: no exercise book yet; its button opens the extension picker on the user's grade,
  // and the book chosen there shows on the home with its lessons.
  const std::vector<std::string> unit = Run("unit", "main.html", R"(
when(onShell, function() {
  nav('单元练习').click();
  when(function() {
    return page(content()) === 'main_trainingUnit.tpl' && loaded(content()) &&
           content().getElementById('choose-book');
  }, function() {
    var got = [content().getElementById('no-book') ? 'no book' : 'a book'];
    content().getElementById('choose-book').click();
    when(function() {
      var list = frameDoc(popup(), 'list');
      return !doc().getElementById('overlay').hidden && loaded(list) &&
             page(list) === 'pop_selectbookExt_ifm.tpl' && list.querySelector('.book-card');
    }, function() {
      var list = frameDoc(popup(), 'list');
      got.push(popup().title, popup().querySelector('.grade-tabs a.current').textContent,
               names(list, '.book-card .name'));
      list.querySelector('.book-card').click();
      when(function() {
        return doc().getElementById('overlay').hidden && page(content()) === 'main_trainingUnit.tpl' &&
               loaded(content()) && content().querySelector('#lessons .lesson');
      }, function() {
        got.push(content().getElementById('book-name').textContent,
                 names(content(), '#lessons .lesson .name'));
        done(got);
      });
    });
  });
});
)");
  EXPECT_EQ(unit,
            (std::vector<std::string>{"no book", "选择拓展教材", "三年级", "快乐英语 三年级下册",
                                      "快乐英语 三年级下册", "Lesson 1 Animals,Lesson 2 Colours"}));
  EXPECT_EQ(runner_.GetUserCurBookExercise(), 3002);

  // 选择教材: each kind tab lists its books of the user's grade.
  const std::vector<std::string> panels = Run("panels", "main.html", R"(
when(onShell, function() {
  var got = [];
  var kinds = ['拓展教材', '练习册', '自然拼读'];
  function next() {
    if (!kinds.length) return done(got);
    var kind = kinds.shift();
    var link = [].filter.call(content().querySelectorAll('#kinds a'),
                              function(a) { return a.textContent === kind; })[0];
    var before = content();
    link.click();
    when(function() {
      return content() !== before && loaded(content()) && content().getElementById('empty') &&
             content().querySelector('#kinds a.current').textContent === kind;
    }, function() {
      got.push(kind + ':' + names(content(), '.book-card .name'));
      next();
    });
  }
  nav('选择教材').click();
  when(function() {
    return page(content()) === 'right_selectmaterial.tpl' && loaded(content()) &&
           content().querySelector('.book-card');
  }, function() {
    got.push('教材:' + names(content(), '.book-card .name'));
    next();
  });
});
)");
  EXPECT_EQ(panels,
            (std::vector<std::string>{"教材:快乐英语 三年级上册,快乐英语 三年级下册",
                                      "拓展教材:快乐英语 三年级下册", "练习册:快乐英语 三年级上册",
                                      "自然拼读:自然拼读 第一级"}));
}

// Every page of the books family, opened in the shell of the demo set-up, shows content and
// not its empty state: books on the panels and pickers, lessons and units on the book pages.
TEST_F(BookRoadWebkit, EachBookPageOfTheDemoShowsContent) {
  ASSERT_FALSE(SignIn().empty());
  ASSERT_TRUE(runner_.SetUserCurBookPhonics(6101));
  const std::vector<std::string> shown = Run("pages", "main.html", R"(
var pages = [
  ['content', 'right_selectmaterialExt.tpl?stageId=3&gradeId=3', '.book-card'],
  ['content', 'right_selectmaterialExercise.tpl?stageId=3&gradeId=3', '.book-card'],
  ['content', 'right_selectmaterialPhonics.tpl', '.book-card'],
  ['popup', 'pop_selectbook.tpl?caller=main_training.tpl', 'list .book-card'],
  ['popup', 'pop_selectbookExt.tpl?caller=main_training.tpl', 'list .book-card'],
  ['popup', 'pop_selectbookPhonics.tpl?caller=main_phonics.tpl', 'list .book-card'],
  ['content', 'main_topic.tpl', 'units .unit'],
  ['content', 'main_phonics.tpl', 'units .unit'],
  ['content', 'main_phonetic.tpl', 'units .unit']
];
var got = [];
function found(d, what) {
  var parts = what.split(' ');
  if (parts.length === 2) d = frameDoc(d, parts[0]);
  return loaded(d) && d.querySelectorAll(parts[parts.length - 1]).length;
}
function next() {
  if (!pages.length) return done(got);
  var p = pages.shift();
  var shell = win().zavShell;
  if (p[0] === 'popup') shell.open(p[1]); else { shell.close(); shell.show(p[1]); }
  var name = p[1].split('?')[0];
  when(function() {
    var d = p[0] === 'popup' ? popup() : content();
    return page(d) === name && found(d, p[2]) > 0;
  }, function() {
    var d = p[0] === 'popup' ? popup() : content();
    var empty = d.querySelector('#no-book, #empty:not([hidden])');
    got.push(name + ':' + found(d, p[2]) + (empty ? ' empty' : ''));
    next();
  });
}
when(onShell, next);
)");
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "right_selectmaterialExt.tpl:1", "right_selectmaterialExercise.tpl:1",
                       "right_selectmaterialPhonics.tpl:1", "pop_selectbook.tpl:2",
                       "pop_selectbookExt.tpl:1", "pop_selectbookPhonics.tpl:1", "main_topic.tpl:1",
                       "main_phonics.tpl:4", "main_phonetic.tpl:1"}));
}

}  // namespace
}  // namespace zavenko
