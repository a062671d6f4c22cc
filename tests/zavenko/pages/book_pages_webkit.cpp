// The selection panels, the book pickers and the topic, phonics and phonetic pages for real:
// WebKitGTK under a display, the program's renderer in the web process and the query
// dispatcher over real SQLite files, so that a choice reaches the user's rows. Each test
// frames the real page in a harness, works it through its DOM and keeps the screenshot in
// build/page-shots/<page>.png.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/support/raw_sqlite.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/router_client.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

using engine::RefPtr;

// The harness's helpers: text(), count() and names() read the framed page, frameDoc() the
// document of a frame inside it, done() reports.
std::string Harness(const std::string& page, const std::string& checks) {
  return zavtest::HarnessPage(page, R"(
function text(sel, d) { var n = (d || doc()).querySelector(sel); return n ? n.textContent.trim() : '<none>'; }
function count(sel, d) { return (d || doc()).querySelectorAll(sel).length; }
function names(sel, d) {
  return [].map.call((d || doc()).querySelectorAll(sel), function(n) { return n.textContent.trim(); }).join(',');
}
function frameDoc(id) { var f = doc().getElementById(id); return f && f.contentDocument; }
function loaded(d) { return d && d.readyState === 'complete' && d.body && d.body.children.length > 0; }
function done(values) { app.sendMessage('Test.Done', values.map(String)); }
)" + checks);
}

// A lesson list of `lessons` lessons named "Lesson n" / `name` n, each with one unit of each
// type in `types`, unit ids lesson * 10 + place.
std::string LessonList(int lessons, const std::string& name, std::vector<int> types) {
  std::string out = "[";
  for (int n = 1; n <= lessons; ++n) {
    out += std::string(n > 1 ? "," : "") + "{\"lessonId\":" + std::to_string(n) +
           ",\"lessonNo\":\"Lesson " + std::to_string(n) + "\",\"lessonName\":\"" + name +
           std::to_string(n) + "\",\"unitList\":[";
    for (size_t k = 0; k < types.size(); ++k)
      out += std::string(k ? "," : "") + "{\"unitId\":" + std::to_string(n * 10 + k) +
             ",\"unitType\":" + std::to_string(types[k]) + ",\"unitName\":\"U" +
             std::to_string(n * 10 + k) + " </script><b>\",\"zipFile\":\"/z/" +
             std::to_string(n * 10 + k) + ".zip\"}";
    out += "]}";
  }
  return out + "]";
}

class BookPagesWebkit : public zavtest::PageWindowFixture<FixedWindowClient> {
 protected:
  void SetUp() override {
    ResetFolder(7);
    Exec("sys.db", "insert into zav_user (userId, username, gradeName) values (7, 't', '三年级')");
    Exec("sys.db", "insert into zav_user_ext (userId) values (7)");
  }
  void Exec(const std::string& db, const std::string& sql) {
    zavtest::RawSqlite raw(dir_->Join(db));
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
  }
  static std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
  void AddBook(const char* table, int id, const std::string& name, const std::string& grade,
               const std::string& lessons) {
    Exec("7.db", std::string("insert into ") + table +
                     " (bookId, bookName, picurl, gradeName, lessonList, isDel) values (" +
                     std::to_string(id) + ", " + Quote(name) + ", '', " + Quote(grade) + ", " +
                     Quote(lessons) + ", 0)");
  }
  // Textbooks 3 (with exercise questions) and 4 (with word exercises) of grade 3 and 9 of
  // grade 7, a topic book 5, a phonetic book 6 and a phonics book 8; `name` is the first
  // textbook's name.
  void AddBooks(const std::string& name) {
    AddBook("zav_bookcatalog", 3, name, "三年级", LessonList(2, "Text", {0, 1}));
    AddBook("zav_bookcatalog", 4, "英语三年级下册", "三年级", LessonList(2, "Text", {0, 1}));
    AddBook("zav_bookcatalog", 9, "英语七年级", "七年级", "[]");
    Exec("7.db", "insert into zav_bookexercise (bookId, isDel) values (3, 0)");
    Exec("sys.db", "insert into zav_wordExBookCatalog (bookId, bookName) values (4, 'w')");
    AddBook("zav_bookextcatalog", 5, "主题阅读 <i>三年级</i>", "三年级",
            LessonList(4, "Topic", {0, 1, 1}));
    AddBook("zav_phoneticcatalog", 6, "国际音标入门", "", LessonList(2, "Vowels", {0, 0, 5}));
    AddBook("zav_phonicscatalog", 8, "自然拼读 第一级", "",
            LessonList(5, "Letter", {14, 15, 16, 17, 3}));
  }
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& checks, std::function<bool()> stored = nullptr) {
    RefPtr<FixedWindowClient> client(new FixedWindowClient(dir_->path()));
    return OpenHarness(
        shot, Harness(page, checks), client, 1024, 640, true,
        [stored](const FixedWindowClient& c) { return c.done && (!stored || stored()); });
  }
};

// Each selection panel lists its books with their kind tab current, and choosing a book
// keeps it as the user's current book of that kind. The textbook panel's extension, exercise
// and phonics twins as rows.
TEST_F(BookPagesWebkit, SelectionPanelsListTheirBooksAndKeepTheChoice) {
  const std::string name = "英语三年级上册 </script><b>x</b> " + std::string(300, 'W');
  AddBooks(name);
  const std::string shown = "英语三年级上册 </script><b>x</b> W…";  // the long run shortened here
  const std::string checks = R"(
when(function() { return loaded(doc()) && doc().getElementById('empty'); }, function() {
  var first = doc().querySelector('.book-card');
  var got = [count('.book-card'), names('.book-card .name').replace(/W{10,}/g, 'W…'), text('#kinds a.current'),
             text('.grade-tabs a.current'), doc().getElementById('empty').hidden,
             first ? first.querySelector('.name').title === first.querySelector('.name').textContent : '',
             first ? first.getBoundingClientRect().right <= doc().documentElement.clientWidth : ''];
  if (first) first.click();
  done(got);
});
)";
  const struct {
    const char* shot;
    const char* page;
    std::vector<std::string> shown;
    std::function<int32_t(ZavRunner&)> chosen;
    int32_t id;
  } cases[] = {
      {"right_selectmaterial_books",
       "right_selectmaterial.tpl?stageId=3&gradeId=3",
       {"2", shown + ",英语三年级下册", "教材", "三年级", "true", "true", "true"},
       [](ZavRunner& r) { return r.GetUserCurBook(); },
       3},
      {"right_selectmaterialExt",
       "right_selectmaterialExt.tpl?stageId=3&gradeId=3",
       {"1", "英语三年级下册", "拓展教材", "三年级", "true", "true", "true"},
       [](ZavRunner& r) { return r.GetUserCurBookExt(); },
       4},
      {"right_selectmaterialExercise",
       "right_selectmaterialExercise.tpl?stageId=3&gradeId=3",
       {"1", shown, "练习册", "三年级", "true", "true", "true"},
       [](ZavRunner& r) { return r.GetUserCurBookExercise(); },
       3},
      {"right_selectmaterialPhonics",
       "right_selectmaterialPhonics.tpl",
       {"1", "自然拼读 第一级", "自然拼读", "<none>", "true", "true", "true"},
       [](ZavRunner& r) { return r.GetUserCurBookPhonics(); },
       8},
      // A grade without such books says so.
      {"right_selectmaterialExt_none",
       "right_selectmaterialExt.tpl?stageId=2&gradeId=1",
       {"0", "", "拓展教材", "七年级", "false", "", ""},
       nullptr,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto chosen = c.chosen;
    const int32_t id = c.id;
    EXPECT_EQ(Run(c.shot, c.page, checks,
                  chosen ? std::function<bool()>([&] { return chosen(runner_) == id; }) : nullptr),
              c.shown);
    if (chosen) EXPECT_EQ(chosen(runner_), id);
  }
}

// Each picker opens on the user's grade, lists its books in its frame and keeps the chosen
// one as the current book of the home that opened it; the popup twins of one outer frame
// as rows.
TEST_F(BookPagesWebkit, PickersListTheGradesBooksAndKeepTheChoiceForTheirHome) {
  AddBooks("英语三年级上册 <i>x</i>");
  const std::string checks = R"(
when(function() {
  var list = frameDoc('list');
  return loaded(list) && list.getElementById('empty') && /_ifm\.tpl$/.test(list.location.pathname);
}, function() {
  var list = frameDoc('list');
  var got = [doc().title, text('.grade-tabs a.current'), list.location.pathname.split('/').pop(),
             count('.book-card', list), names('.book-card .name', list),
             list.getElementById('empty').hidden];
  var first = list.querySelector('.book-card');
  if (first) first.click();
  done(got);
});
)";
  const struct {
    const char* shot;
    const char* page;
    std::vector<std::string> shown;
    std::function<int32_t(ZavRunner&)> chosen;
    int32_t id;
  } cases[] = {
      {"pop_selectbook",
       "pop_selectbook.tpl?caller=main_training.tpl%3FbookType%3D0%26mode%3D0",
       {"选择教材", "三年级", "pop_selectbook_ifm.tpl", "2",
        "英语三年级上册 <i>x</i>,英语三年级下册", "true"},
       [](ZavRunner& r) { return r.GetUserCurBook(); },
       3},
      {"pop_selectbookExt",
       "pop_selectbookExt.tpl?caller=main_training.tpl%3FbookType%3D1%26mode%3D0",
       {"选择拓展教材", "三年级", "pop_selectbookExt_ifm.tpl", "1", "英语三年级下册", "true"},
       [](ZavRunner& r) { return r.GetUserCurBookExt(); },
       4},
      // From an exercise home the extension book becomes its exercise book.
      {"pop_selectbookExt_unit",
       "pop_selectbookExt.tpl?caller=main_trainingUnit.tpl%3FbookType%3D0%26mode%3D0",
       {"选择拓展教材", "三年级", "pop_selectbookExt_ifm.tpl", "1", "英语三年级下册", "true"},
       [](ZavRunner& r) { return r.GetUserCurBookExercise(); },
       4},
      {"pop_selectbookPhonics",
       "pop_selectbookPhonics.tpl?caller=main_phonics.tpl",
       {"选择自然拼读教材", "<none>", "pop_selectbookPhonics_ifm.tpl", "1", "自然拼读 第一级",
        "true"},
       [](ZavRunner& r) { return r.GetUserCurBookPhonics(); },
       8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto chosen = c.chosen;
    const int32_t id = c.id;
    EXPECT_EQ(Run(c.shot, c.page, checks, [&] { return chosen(runner_) == id; }), c.shown);
    EXPECT_EQ(chosen(runner_), id);
  }
  // A grade without books says so in the list.
  EXPECT_EQ(Run("pop_selectbook_ifm_none", "pop_selectbook_ifm.tpl?grade=g12",
                "when(function() { return loaded(doc()); }, function() {"
                "  done([count('.book-card'), doc().getElementById('empty').hidden]); });"),
            (std::vector<std::string>{"0", "false"}));
}

// The topic, phonics and phonetic pages show their book and lessons and, in the frame below,
// the units of the first lesson of the page's types; without a book each says what is
// missing.
TEST_F(BookPagesWebkit, BookPagesShowTheirLessonsAndTheUnitsOfTheFirst) {
  AddBooks("英语");
  Exec("sys.db", "update zav_user_ext set curBookPhonicsId = 8 where userId = 7");
  const std::string checks = R"(
when(function() {
  if (doc().getElementById('no-book')) return loaded(doc());
  var units = frameDoc('units');
  return loaded(units) && units.getElementById('lesson');
}, function() {
  if (doc().getElementById('no-book')) {
    return done([text('#home-title'), text('#no-book h2'), count('#choose-book')]);
  }
  var units = frameDoc('units');
  var frame = doc().getElementById('units');
  done([text('#home-title'), text('#book-name'), count('#lessons .lesson'),
        text('#lessons .lesson.active'), count('.unit', units), names('.unit .name', units),
        names('.unit .go', units), count('.empty', units),
        frame.getBoundingClientRect().height >= units.documentElement.scrollHeight - 1]);
});
)";
  const struct {
    const char* shot;
    const char* page;
    std::vector<std::string> shown;
  } cases[] = {
      {"main_topic",
       "main_topic.tpl",
       {"主题阅读", "主题阅读 <i>三年级</i>", "4", "Lesson 1 Topic1", "2",
        "U11 </script><b>,U12 </script><b>", "下载,下载", "0", "true"}},
      {"main_phonics",
       "main_phonics.tpl",
       {"自然拼读", "自然拼读 第一级", "5", "Lesson 1 Letter1", "4",
        "U10 </script><b>,U11 </script><b>,U12 </script><b>,U13 </script><b>",
        "下载,下载,下载,下载", "0", "true"}},
      {"main_phonetic",
       "main_phonetic.tpl",
       {"音标", "国际音标入门", "2", "Lesson 1 Vowels1", "2", "U10 </script><b>,U11 </script><b>",
        "下载,下载", "0", "true"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Run(c.shot, c.page, checks), c.shown);
  }
  Exec("7.db",
       "delete from zav_bookextcatalog; delete from zav_phonicscatalog;"
       "delete from zav_phoneticcatalog");
  const struct {
    const char* shot;
    const char* page;
    std::vector<std::string> shown;
  } empty[] = {
      {"main_topic_none", "main_topic.tpl", {"主题阅读", "暂无主题教材", "0"}},
      {"main_phonics_none", "main_phonics.tpl", {"自然拼读", "尚未选择自然拼读教材", "1"}},
      {"main_phonetic_none", "main_phonetic.tpl", {"音标", "暂无音标教材", "0"}},
  };
  for (const auto& c : empty) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Run(c.shot, c.page, checks), c.shown);
  }
}

}  // namespace
}  // namespace zavenko
