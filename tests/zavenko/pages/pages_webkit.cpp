// The real templates of the selection, lesson unit, play-list and listen-and-say pages in
// WebKitGTK under a display: rendered by their controllers over fixture data, checked through
// script in the page, and photographed into page-shots/<template>.png of the build folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/bridge/zav_message_delegate_set.h"
#include "zavenko/bridge/zav_resource_manager.h"
#include "zavenko/db/database.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

using engine::Browser;
using engine::ProcessMessage;
using engine::RefPtr;

// Messages go to the delegate set first, and whatever it does not take ends up in `own`. That is
// how the harness page's `Test.Done` reaches the test without the set knowing about it.
class PageClient : public engine::ClientHandler {
 public:
  explicit PageClient(const std::string& app_dir) : manager_(new engine::ResourceManager()) {
    SetupResourceManager(manager_, app_dir);
  }
  bool OnProcessMessageReceived(RefPtr<Browser> browser, RefPtr<ProcessMessage> m) override {
    // Both paths answer true, so the browser counts each message as handled, including one that
    // nobody but a test will look at.
    if (set.OnProcessMessageReceived(browser, m)) return true;
    own.push_back(m);
    return true;
  }
  RefPtr<engine::ResourceManager> GetResourceManager() override { return manager_; }
  // Gives the first message of that name, or null while none has come, so it can serve as the end
  // condition of a message loop.
  RefPtr<ProcessMessage> Find(const std::string& name) const {
    for (auto& m : own)
      if (m->GetName() == name) return m;
    return nullptr;
  }

  MessageDelegateSet set;
  std::vector<RefPtr<ProcessMessage>> own;

 private:
  RefPtr<engine::ResourceManager> manager_;
};

// A failed assertion only leaves this function, marking the test as failed; the caller runs on.
// The pointer closes the database on that path too.
void Exec(const std::string& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// The unit name closes a script block and opens a tag, and the content holds quotes, so a page
// that writes either without escaping breaks visibly. Unit 21 alone has a remark, which the lesson
// test looks up as the single `.remark` text.
const char kLessons[] =
    R"([{"lessonId": 1, "lessonNo": "Lesson 1", "unitList": [
      {"unitId": 11, "unitType": 0, "unitName": "Words </script><b>1</b>", "content": "apple \"pear\"",
       "picurl": "", "zipFile": "/u/11.zip"},
      {"unitId": 12, "unitType": 0, "unitName": "Words 2", "content": "cat", "zipFile": "/u/12.zip"},
      {"unitId": 21, "unitType": 1, "unitName": "Story", "content": "A story", "remark": "短文"}]}])";

class PagesWebkit : public ::testing::Test {
 protected:
  // Builds one folder, one runner and one page engine for the whole suite. The order matters: the
  // folder and user are set before the user database is opened, rows and unit files exist before
  // pages are rendered, and the engine starts last. A failed assertion returns early with `ok_`
  // still false, which SetUp then reports.
  static void SetUpTestSuite() {
    dir_ = new zavtest::TempDir();
    runner_ = new ZavRunner();
    runner_->SetAppDir(dir_->path());
    runner_->SetServerUrl("http://127.0.0.1:1/");
    // The id names the database file: user 7 has `7.db`, the file the rows below are written to.
    runner_->SetCurUserId(7);
    runner_->SetCurUserGradeName("三年级");
    // The templates are copied, so the harness pages that Check writes beside them land in the
    // temporary folder and not in the source tree.
    ASSERT_TRUE(CopyDirectoryTree(ZAV_WEBAPPS_DIR, dir_->Join("rorivivozu")));
    // The inserts below go into tables this code never creates, so the runner must have opened the
    // user's database before them.
    ASSERT_TRUE(runner_->GetUserDb()->isOpen());
    const std::string db = dir_->Join("7.db");
    std::string quoted;
    // Doubles each single quote for the SQL literal, as in it's becoming it''s. The present text
    // has none, but one added later would otherwise end the literal early.
    for (char c : std::string(kLessons)) {
      quoted += c;
      if (c == '\'') quoted += '\'';
    }
    // Book 3 has no picture and markup in its name, book 4 has a picture. The selection test
    // therefore expects two cards, one cover image and no `i` element.
    Exec(db,
         "insert into zav_bookcatalog (bookId, bookName, picurl, gradeName, lessonList, isDel)"
         " values (3, '英语三年级上册 <i>x</i>', '', '三年级', '" +
             quoted +
             "', 0),"
             " (4, '英语三年级下册', '/c/b.png', '三年级', '[]', 0)");
    Exec(db,
         "insert into zav_playlist (playListId, playListName) values ('p1', '晨读 <b>'), "
         "('p2', '复习')");
    // Of these two recordings only `r1.wav` is created below. The popup test expects a single
    // track, so the missing file must drop out of the list.
    Exec(db,
         "insert into zav_playwavlist (playListId, unitId, type, wavUrl) values "
         "('p1', 11, 0, 'r1.wav'), ('p1', 11, 0, 'gone.wav')");
    // Item 2 spells its markup in entities, so reading the XML yields real angle brackets that the
    // page has to escape again. Its phonogram is the text null and its annotation is two quote
    // characters.
    dir_->WriteFile(
        "unit_zip_dl/0/11/list.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><lessonNo>Lesson 1</lessonNo>"
        "<unitName>Words</unitName><data>d</data><items>"
        "<item><itemId>1</itemId><content>apple</content><phonogram>[ˈæpl]</phonogram>"
        "<annotate>苹果</annotate><playUrl>a1.mp3</playUrl></item>"
        "<item><itemId>2</itemId><content>&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;"
        "</content><phonogram>null</phonogram><annotate>'\"</annotate>"
        "<playUrl>a2.mp3</playUrl></item>"
        "<item><itemId>3</itemId><content>banana</content><phonogram>[bəˈnɑːnə]"
        "</phonogram><annotate>香蕉</annotate><playUrl>a3.mp3</playUrl></item>"
        "</items></xml>");
    // The list says `a1.mp3` while the file on disk is `a1.wav`; the listen-and-say test checks
    // that the page's script makes the same change of ending.
    zavtest::MakeWav(dir_->Join("unit_zip_dl/0/11/a1.wav"), 16000, 8000);
    zavtest::MakeWav(dir_->Join("unit_zip_dl/0/11/r1.wav"), 16000, 8000);
    dir_->WriteFile("unit_zip_dl/0/11/__zav__", "");
    // Unit 11 is the only one prepared, which is why the lesson test finds 练习 on the first unit
    // and 下载 on the other two.
    runner_->MarkUnitZipFileReady(0, 11);
    ASSERT_TRUE(runner_->LoadUnitTypeContentMap());
    mkdir(ZAV_PAGE_SHOTS_DIR, 0755);
    ok_ = zavtest::StartPageEngine(ZAV_TEST_WEBEXT_DIR, dir_->path());
  }
  // The engine stops before the runner and the folder go, because its pages are rendered from
  // both. After a setup that broke off, `ok_` is false and the engine is not shut down.
  static void TearDownTestSuite() {
    if (ok_) engine::Shutdown();
    delete runner_;
    delete dir_;
  }
  void SetUp() override { ASSERT_TRUE(ok_) << "no display: run under xvfb-run"; }

  // Loads `address` in a frame of a harness page; once it has loaded, `check` (a function
  // body run with `doc` and `win` of the frame) answers a text, which this returns. The
  // window is photographed into page-shots/<shot>.png.
  std::string Check(const std::string& address, const std::string& check, const std::string& shot) {
    // The harness sits in the templates' own folder, so a relative `address` resolves there and
    // the frame shares its origin, which lets the script read the frame's document. Running
    // `check` inside a promise step turns a thrown error into an `error: ` text and lets a check
    // return a promise of its own. `address` and `check` are pasted in unescaped, so neither may
    // break the markup around it.
    dir_->WriteFile(
        "rorivivozu/harness_" + shot + ".html",
        R"(<!DOCTYPE html><meta charset="utf-8"><style>html,body,iframe{margin:0;border:0;width:100%;height:100%;display:block}</style>
<iframe id="f" src=")" +
            address + R"("></iframe><script>
document.getElementById('f').addEventListener('load', function() {
  var win = document.getElementById('f').contentWindow, doc = win.document;
  Promise.resolve().then(function() { return (function(doc, win) {)" +
            check + R"(})(doc, win); })
    .then(function(text) { app.sendMessage('Test.Done', [String(text)]); },
          function(e) { app.sendMessage('Test.Done', ['error: ' + e]); });
});
</script>)");
    RefPtr<PageClient> client(new PageClient(dir_->path()));
    engine::WindowInfo window;
    window.width = 1024;
    window.height = 640;
    RefPtr<Browser> b = engine::CreateBrowser(
        client, window, "http://webapps/rorivivozu/harness_" + shot + ".html");
    PageClient* c = client.get();
    // The loop ends on the answer or at its limit. In the second case the text becomes `<no
    // answer>`, which fails the caller's comparison with a readable message.
    engine::RunMessageLoopUntil([c] { return c->Find("Test.Done") != nullptr; }, 30000);
    RefPtr<ProcessMessage> done = client->Find("Test.Done");
    std::string text = done ? done->args().GetString(0) : "<no answer>";
    engine::Snapshot picture;
    bool have = false;
    // The picture arrives through a callback, so the loop is run again until `have` is set. It is
    // taken after the answer, and so shows the page as the check left it, clicks included.
    engine::TakeSnapshot(b, std::string(ZAV_PAGE_SHOTS_DIR) + "/" + shot + ".png",
                         [&](const engine::Snapshot& s) {
                           picture = s;
                           have = true;
                         });
    engine::RunMessageLoopUntil([&] { return have; }, 10000);
    EXPECT_TRUE(picture.ok()) << shot;
    if (picture.ok()) {
      // Not blank: the page painted more than its background.
      const uint32_t first = picture.at(0, 0);
      bool varied = false;
      // Samples every 97th pixel against the first and stops at a difference. As 97 does not
      // divide a width of 1024, the samples wander across the columns: pixel 970 is in the first
      // row, the next, 1067, is column 43 of the second.
      for (size_t i = 0; i < picture.pixels.size() && !varied; i += 97)
        varied = picture.pixels[i] != first;
      EXPECT_TRUE(varied) << shot << " is blank";
    }
    b->CloseBrowser();
    return text;
  }

  // Shared by all tests of the suite, so a changed row or unit file in the setup can alter the
  // expected texts of several tests.
  static zavtest::TempDir* dir_;
  static ZavRunner* runner_;
  static bool ok_;
};
zavtest::TempDir* PagesWebkit::dir_ = nullptr;
ZavRunner* PagesWebkit::runner_ = nullptr;
bool PagesWebkit::ok_ = false;

// The names are read through `textContent`: the tags in book 3's name appear there as characters,
// and the count of `i` elements stays 0 only if they were escaped.
TEST_F(PagesWebkit, TextbookSelectionShowsTheGradesBooks) {
  EXPECT_EQ(
      Check(
          "right_selectmaterial.tpl?stageId=3&gradeId=3",
          "var names = [].map.call(doc.querySelectorAll('.book-card .name'),"
          "  function(n) { return n.textContent; });"
          "return doc.querySelectorAll('.book-card').length + '|' + names.join(',') + '|' +"
          "  doc.querySelectorAll('.book-card i').length + '|' +"
          "  doc.querySelector('.grade-tabs a.current').textContent + '|' +"
          "  doc.querySelectorAll('img.cover').length + '|' + doc.getElementById('empty').hidden;",
          "right_selectmaterial"),
      "2|英语三年级上册 <i>x</i>,英语三年级下册|0|三年级|1|true");
}

// The unit name must come back whole as text while no `b` element exists in a unit; had the
// closing script tag been taken literally, the name would be cut short.
TEST_F(PagesWebkit, LessonUnitsShowTheirStateAndEscapeTheirTexts) {
  EXPECT_EQ(
      Check(
          "main_training_ifm.tpl?bookType=0&mode=0&bookId=3&lessonId=1",
          "var units = doc.querySelectorAll('.unit');"
          "var go = [].map.call(units, function(u) { return u.querySelector('.go').textContent; });"
          "return units.length + '|' + go.join(',') + '|' +"
          "  units[0].querySelector('.name').textContent + '|' +"
          "  doc.querySelectorAll('.unit b').length + '|' +"
          "  doc.querySelector('.remark').textContent + '|' + doc.querySelector('h1').textContent;",
          "main_training_ifm"),
      "3|练习,下载,下载|Words </script><b>1</b>|0|短文|Lesson 1");
}

// The popup shows the one playable track and the list's name, the panel shows both lists with
// their ids. In each the `<b>` of the first list's name has to stay text.
TEST_F(PagesWebkit, PlayListPopupAndPanel) {
  EXPECT_EQ(Check("pop_playlist.tpl?caller=x&playListId=p1",
                  "var tracks = doc.querySelectorAll('.track');"
                  "return tracks.length + '|' + tracks[0].textContent + '|' +"
                  "  doc.getElementById('list-name').textContent + '|' + doc.querySelectorAll('h2 "
                  "b').length;",
                  "pop_playlist"),
            "1|[单词]Words </script><b>1</b>-apple \"pear\"|晨读 <b>|0");
  EXPECT_EQ(Check("right_playlist.tpl",
                  "return [].map.call(doc.querySelectorAll('.playlist'), function(b) {"
                  "  return b.dataset.listId + ':' + b.textContent; }).join(',');",
                  "right_playlist"),
            "p1:晨读 <b>,p2:复习");
}

// The page plays its sounds through the frame's audio context: one made without a click runs
// at once, so the first word may play as the page opens.
TEST_F(PagesWebkit, ListenAndSayFrameShowsTheWordsAndMayPlayAtOnce) {
  // `playable` turns an mp3 address into its wav and answers an empty text for a bare folder. A
  // `resume` that the engine holds back may stay pending for good, so the timer settles the
  // promise after 5000 ms with the word undecided and the context's state.
  EXPECT_EQ(
      Check("listenandsay_ifm.tpl?unitId=11&unitType=0&objId=0&bookType=0&bookId=3&lessonId=1",
            "var words = doc.querySelectorAll('.word');"
            "var texts = [].map.call(words, function(w) { return "
            "w.querySelector('.learner').textContent; });"
            "var seen = words.length + '|' + texts.join(',') + '|' +"
            "  doc.querySelectorAll('.word img').length + '|' + "
            "  doc.getElementById('title').textContent + '|' +"
            "  win.zavListenAndSay.playable('../unit_zip_dl/0/11/a1.mp3').split('/').pop() + '|' +"
            "  win.zavListenAndSay.playable('../unit_zip_dl/0/11/').length + '|';"
            "var audio = new win.AudioContext();"
            "return new Promise(function(resolve) {"
            "  setTimeout(function() { resolve(seen + 'undecided ' + audio.state); }, 5000);"
            "  audio.resume().then(function() { resolve(seen + audio.state); },"
            "    function(e) { resolve(seen + e.name); });"
            "});",
            "listenandsay_ifm")
          .substr(0, 200),
      "3|apple,</script><img src=x onerror=alert(1)>,banana|0|Lesson 1 [Words]|a1.wav|0|running");
}

// "说" asks the browser for a recording under the request's plain name; without a microphone
// the failure shows in place.
TEST_F(PagesWebkit, SayingAWordReachesTheRecorder) {
  // The observer is attached after the click, so the test relies on the failure text being set
  // later than the click handler itself. The shot has a name of its own because it also names the
  // harness file and the picture, which would otherwise replace those of the test above.
  EXPECT_EQ(Check("listenandsay_ifm.tpl?unitId=11&unitType=0",
                  "var word = doc.querySelector('.word');"
                  "word.querySelector('.say').click();"
                  "return new Promise(function(resolve) {"
                  "  var error = word.querySelector('.error-text');"
                  "  new win.MutationObserver(function() {"
                  "    if (error.textContent) resolve(error.textContent);"
                  "  }).observe(error, {childList: true, characterData: true, subtree: true});"
                  "});",
                  "listenandsay_ifm_say"),
            "录音失败，请检查麦克风");
}

// The popup names of the listen-and-say pages show the same pages.
TEST_F(PagesWebkit, PopupNamesShowTheSamePages) {
  EXPECT_EQ(Check("pop_listenandsay_ifm.tpl?unitId=11&unitType=0",
                  "return doc.querySelectorAll('.word').length + '|' + doc.title;",
                  "pop_listenandsay_ifm"),
            "3|听说训练");
  // The words are in an inner frame that may or may not have loaded by now. An initial blank
  // document can also count as complete, so the check looks for `.learner` as well before
  // answering at once, and otherwise waits for the load. Word 3 is the last, hence the hidden next
  // button.
  EXPECT_EQ(
      Check("pop_listenandsay_level2.tpl?unitId=11&unitType=0&wId=3",
            "var frame = doc.getElementById('frame');"
            "return new Promise(function(resolve) {"
            "  var answer = function() {"
            "    resolve(frame.contentDocument.querySelector('.learner').textContent + '|' +"
            "            frame.contentDocument.getElementById('next-word').className); };"
            "  if (frame.contentDocument && frame.contentDocument.readyState === 'complete' &&"
            "      frame.contentDocument.querySelector('.learner')) answer();"
            "  else frame.addEventListener('load', answer);"
            "});",
            "pop_listenandsay_level2"),
      "banana|btn go_hidden");
}

TEST_F(PagesWebkit, ListenAndSayOuterAndLevelTwo) {
  // The fixture has two play lists, so the page offers one option beyond them.
  EXPECT_EQ(
      Check("listenandsay.tpl?caller=c&unitId=11&unitType=0&objId=0&bookType=0&bookId=3&lessonId=1",
            "return doc.querySelectorAll('#playlists option').length + '|' +"
            "  doc.getElementById('frame').getAttribute('src').split('?')[0];",
            "listenandsay"),
      "3|listenandsay_ifm.tpl");
  // Word 2 stands in the middle, so both neighbours are set, 1 and 3. The class is `btn ` with a
  // trailing blank because the hidden marker is empty here.
  EXPECT_EQ(Check("listenandsay_level2_ifm.tpl?unitId=11&unitType=0&wId=2",
                  "return doc.querySelector('.learner').textContent + '|' +"
                  "  doc.getElementById('previous-word').className + '|' +"
                  "  doc.getElementById('previous-word').dataset.word + '|' +"
                  "  doc.getElementById('next-word').dataset.word + '|' + "
                  "doc.querySelectorAll('img').length;",
                  "listenandsay_level2_ifm"),
            "</script><img src=x onerror=alert(1)>|btn |1|3|0");
}

}  // namespace
}  // namespace zavenko
