// The custom homework popup for real: WebKitGTK under a display, the program's renderer in the
// web process and the query dispatcher over a runner on real SQLite files, with fixture unit
// folders. Each row of the table opens the outer frame (which frames the questions) in a
// harness, works it through its DOM and reports back; the screenshot stays in
// build/page-shots/<shot>.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_window_fixture.h"
#include "tests/zavenko/pages/router_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/base64.h"
#include "zavenko/util/unzip.h"

namespace zavenko {
namespace {

using engine::RefPtr;

std::string Base64(const std::string& text) {
  std::string out(Base64encodeLength(static_cast<int>(text.size())), '\0');
  Base64encode(&out[0], reinterpret_cast<const unsigned char*>(text.data()),
               static_cast<int>(text.size()));
  out.resize(out.find('\0'));
  return out;
}

std::string Harness(int unit_id, const std::string& checks) {
  return zavtest::HarnessPage("pop_customjob.tpl?caller=detail&unitId=" + std::to_string(unit_id) +
                                  "&unitType=10&objId=4711&bookId=0&lessonId=0",
                              std::string(zavtest::kReportWhenDrawn) + R"(
setTimeout(function() { report(['stopped']); }, 20000);
function inner() { var f = doc().getElementById('frame'); return f && f.contentDocument; }
function ready() {
  return doc().documentElement.dataset.ready === '1' && !!inner() &&
         inner().documentElement.dataset.ready === '1';
}
function all(d, sel) { return [].slice.call(d.querySelectorAll(sel)); }
function value(d, qid, ansid) {
  return all(d, '._uInput').filter(function(i) {
    return i.dataset.qid === qid && i.dataset.ansid === ansid;
  })[0];
}
function type(input, text) {
  input.value = text;
  input.dispatchEvent(new Event('input'));
}
)" + checks);
}

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

class CustomjobWebkit : public zavtest::PageWindowFixture<FixedWindowClient> {
 public:
  // Public: the rows of the table set themselves up through these.
  void SetUp() override {
    ResetFolder(7);
    std::filesystem::remove_all(dir_->Join("unit_zip_dl"));
    std::filesystem::create_directories(dir_->Join("unit_zip_dl"));
  }
  zavtest::TempDir& Folder() { return *dir_; }
  static std::string Unit(const std::string& relative) { return "unit_zip_dl/10/300/" + relative; }
  using PageWindowFixture::Exec;
  using PageWindowFixture::Query;
  void AddTask(bool submitted) {
    Exec(
        "insert into zav_tasklist (taskId, ftime, etime, isSubmit) values (4711, "
        "'20261201000000', '20261231000000', " +
        std::string(submitted ? "1" : "0") + ")");
  }
  // A unit of two questions: a text with formatting, a picture and a recording with a
  // fill-in, a single-choice, a true/false and a right/wrong answer; then a multiple choice.
  void WriteUnit(const std::string& text, const std::string& extra_items = "") {
    dir_->WriteFile(Unit("data.xml"),
                    std::string(kXmlHead) +
                        "<xml><questions><question><questionId>1</questionId><score>40</score>"
                        "<answers><answer><answerId>1</answerId><score>10</score></answer>"
                        "<answer><answerId>2</answerId><score>10</score></answer>"
                        "<answer><answerId>3</answerId><score>10</score></answer>"
                        "<answer><answerId>4</answerId><score>10</score></answer></answers>"
                        "</question><question><questionId>2</questionId><score>20</score>"
                        "<answers><answer><answerId>1</answerId><score>20</score></answer>"
                        "</answers></question></questions></xml>");
    dir_->WriteFile(Unit("1/text.txt"), text);
    std::filesystem::copy_file(dir_->Join("rorivivozu/images/muban_shu.png"),
                               dir_->Join(Unit("1/picture.png")));
    zavtest::MakeWav(dir_->Join(Unit("1/listen.wav")), 16000, 8000);
    dir_->WriteFile(
        Unit("1/question.xml"),
        std::string(kXmlHead) +
            "<xml><resource><item><itemUrl>text.txt</itemUrl><itemType>1</itemType></item>"
            "<item><itemUrl>picture.png</itemUrl><itemType>2</itemType></item>"
            "<item><itemUrl>listen.mp3</itemUrl><itemType>3</itemType></item>" +
            extra_items +
            "</resource><answers>"
            "<answer><answerId>1</answerId><answerTitle>My father is a ____.</answerTitle>"
            "<answerType>0</answerType><answerKey>doctor</answerKey></answer>"
            "<answer><answerId>2</answerId><answerTitle>Who is Lucy? A. mother B. sister"
            "</answerTitle><answerType>1</answerType><answerKey>" +
            Base64("b") +
            "</answerKey><answerTip>如 A</answerTip></answer>"
            "<answer><answerId>3</answerId><answerTitle>My mother is a teacher.</answerTitle>"
            "<answerType>3</answerType><answerKey>1</answerKey></answer>"
            "<answer><answerId>4</answerId><answerTitle>Lucy is my brother.</answerTitle>"
            "<answerType>4</answerType><answerKey>0</answerKey></answer>"
            "</answers></xml>");
    dir_->WriteFile(Unit("2/question.xml"),
                    std::string(kXmlHead) +
                        "<xml><resource/><answers><answer><answerId>1</answerId>"
                        "<answerTitle>Which two? A. cat B. dog C. bird</answerTitle>"
                        "<answerType>2</answerType><answerKey>" +
                        Base64("A，C") + "</answerKey></answer></answers></xml>");
  }

  std::vector<std::string> Run(const std::string& shot, int unit_id, const std::string& checks) {
    RefPtr<FixedWindowClient> client(new FixedWindowClient(dir_->path()));
    return OpenHarness(shot, Harness(unit_id, checks), client, 1280, 800, true);
  }
  // The demo data set's custom unit, unpacked as the client's download does: into its type
  // folder, each recording made a WAV beside its MP3.
  void UnpackDemoUnit() {
    const std::string root = dir_->Join("unit_zip_dl/10");
    std::filesystem::create_directories(root);
    ASSERT_EQ(UnzipToFolder(std::string(ZAV_DEMO_DIR) + "/resources/zip/10/900401.zip", root), 0);
    ASSERT_EQ(runner_.DecodeMp3ToWav(root + "/900401/2/listen.mp3", root + "/900401/2/listen.wav"),
              0);
  }
};

// Each row sets up the task, its unit and its stored result, works the popup and reads back
// what it shows; `after` checks what the database holds afterwards.
TEST_F(CustomjobWebkit, ThePopupShowsTheQuestionsKeepsTheAnswersAndHonoursASubmission) {
  const std::string long_word(100000, 'w');
  const struct Case {
    const char* shot;
    int unit;
    std::function<void(CustomjobWebkit*)> setup;
    const char* script;
    std::vector<std::string> expected;
    std::function<void(CustomjobWebkit*)> after;
  } cases[] = {
      // Saved answers come back; answering the rest and saving keeps them with their score.
      {"pop_customjob",
       300,
       [](CustomjobWebkit* t) {
         t->AddTask(false);
         t->WriteUnit("Read the text.\n<b>This is my family.</b> My father is a doctor.");
         t->Exec(
             "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, "
             "fraction, taskTime, isLocalOnly, isReady, sendData, state, fileNo) values "
             "('r-1', 4711, 300, 10, 0, 10, '', 1, 0, '1@1@10@doctor$1@3@0@0', 1, 5)");
       },
       R"(
when(ready, function() {
  var o = doc(), d = inner();
  var got = [o.getElementById('job-score').textContent, o.getElementById('answered').textContent,
             all(d, '.question').length, d.querySelector('.question-no').textContent,
             all(d, '.material b').length, all(d, '.cnt_img img').length,
             value(d, '1', '1').value, value(d, '1', '3').value, value(d, '1', '4').value,
             o.getElementById('save').disabled];
  d.querySelector('.cnt_mp3').click();
  when(function() { return d.querySelector('.cnt_mp3').dataset.played === '1' ||
                           d.querySelector('.sound-error').textContent; }, function() {
    got.push(d.querySelector('.cnt_mp3').dataset.played === '1' ? 'played' : 'silent');
    type(value(d, '1', '2'), 'b ');
    value(d, '1', '3').value = '1';
    value(d, '1', '3').dispatchEvent(new Event('change'));
    value(d, '1', '4').value = '0';
    value(d, '1', '4').dispatchEvent(new Event('change'));
    type(value(d, '2', '1'), 'a, c');
    got.push(o.getElementById('answered').textContent, o.getElementById('save').disabled);
    // Closing with unsaved answers asks first; cancelled, the popup stays.
    var closed = 0;
    got.push(o.defaultView.zavConfirmClose(function() { closed++; }),
             o.getElementById('leave-dialog').hidden, o.getElementById('leave-text').textContent);
    o.getElementById('leave-cancel').click();
    got.push(o.getElementById('leave-dialog').hidden, closed);
    o.getElementById('save').click();
    when(function() { return o.getElementById('status').textContent === '答案已保存'; }, function() {
      got.push(o.getElementById('job-score').textContent, o.getElementById('max-score').textContent,
               o.getElementById('save').disabled,
               o.defaultView.zavConfirmClose(function() { closed++; }));
      done(got);
    });
  });
});
)",
       {"10",    "已答 2 / 5", "2",      "第 1 题",
        "1",     "1",          "doctor", "0",
        "-1",    "true",       "played", "已答 5 / 5",
        "false", "true",       "false",  "还有未保存的答案，关闭后将丢失。确定关闭吗？",
        "true",  "0",          "60",     "满分 60",
        "true",  "false"},
       [](CustomjobWebkit* t) {
         EXPECT_EQ(t->Query("select resultUuid, fraction, fileNo, sendData from zav_resultlist"),
                   "r-1|60.0|5|1@1@10@doctor$1@2@10@b $1@3@10@1$1@4@10@0$2@1@20@a, c;");
       }},
      // A submitted task shows its answers but takes no more.
      {"pop_customjob_submitted",
       300,
       [](CustomjobWebkit* t) {
         t->AddTask(true);
         t->WriteUnit("Read the text.");
         t->Exec(
             "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, "
             "fraction, taskTime, isLocalOnly, isReady, sendData, state, fileNo) values "
             "('r-2', 4711, 300, 10, 0, 100, '', 0, 1, '2@1@20@A,C', 1, 5)");
       },
       R"(
when(ready, function() {
  var o = doc(), d = inner();
  done([o.getElementById('locked').hidden, o.getElementById('save').disabled,
        all(d, '._uInput').every(function(i) { return i.disabled; }), value(d, '2', '1').value,
        o.getElementById('job-score').textContent]);
});
)",
       {"false", "true", "true", "A,C", "100"},
       nullptr},
      // Before the unit is downloaded the frame says so and nothing can be saved.
      {"pop_customjob_empty",
       300,
       [](CustomjobWebkit* t) { t->AddTask(false); },
       R"(
when(ready, function() {
  var o = doc(), d = inner();
  done([d.getElementById('no-questions').textContent, o.getElementById('save').disabled,
        o.getElementById('job-score').textContent, o.getElementById('answered').textContent]);
});
)",
       {"暂无题目，请先下载本单元", "true", "--", ""},
       nullptr},
      // Hostile material and answers stay text, names that leave the folder read nothing,
      // and a long word wraps inside its card.
      {"pop_customjob_hostile",
       300,
       [long_word](CustomjobWebkit* t) {
         t->AddTask(false);
         t->Folder().WriteFile("secret.txt", "SECRET");
         t->WriteUnit(
             "</pre></div><script>parent.hacked=1</script><img src=x onerror=parent."
             "hacked=2> <i>ok</i>\n" +
                 long_word,
             "<item><itemUrl>../../../../secret.txt</itemUrl><itemType>1</itemType>"
             "</item><item><itemUrl>/etc/hostname</itemUrl><itemType>1</itemType>"
             "</item>");
         t->Exec(
             "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, "
             "fraction, taskTime, isLocalOnly, isReady, sendData, state, fileNo) values "
             "('r-3', 4711, 300, 10, 0, 0, '', 1, 0, "
             "'1@1@0@\"><script>parent.hacked=3</script>', 1, 5)");
       },
       R"(
when(ready, function() {
  var o = doc(), d = inner(), card = d.querySelector('.question');
  done([all(d, 'script').length, all(d, 'img[onerror]').length, String(win().hacked),
        d.body.textContent.indexOf('SECRET'), all(d, '.cnt_text').length,
        all(d, '.material i').length, value(d, '1', '1').value,
        card.scrollWidth <= card.clientWidth, d.documentElement.scrollWidth <= d.documentElement.clientWidth]);
});
)",
       {"2", "0", "undefined", "-1", "1", "1", "\"><script>parent.hacked=3</script>", "true",
        "true"},
       nullptr},
      // The demo data set's custom homework, as `make run` shows it.
      {"pop_customjob_demo",
       900401,
       [](CustomjobWebkit* t) {
         t->AddTask(false);
         t->UnpackDemoUnit();
       },
       R"(
when(ready, function() {
  var o = doc(), d = inner();
  done([all(d, '.question').length, all(d, '.material b').length, all(d, '.cnt_img img').length,
        all(d, '.cnt_mp3').length, all(d, '._uInput').length, all(d, '.missing:not([hidden])').length,
        o.getElementById('answered').textContent]);
});
)",
       {"2", "2", "1", "1", "5", "0", "已答 0 / 5"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    ResetFolder(7);
    std::filesystem::remove_all(dir_->Join("unit_zip_dl"));
    std::filesystem::create_directories(dir_->Join("unit_zip_dl"));
    c.setup(this);
    EXPECT_EQ(Run(c.shot, c.unit, c.script), c.expected);
    if (c.after) c.after(this);
  }
}

}  // namespace
}  // namespace zavenko
