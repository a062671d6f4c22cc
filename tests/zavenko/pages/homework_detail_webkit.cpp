// The homework detail pages for real: WebKitGTK under a display, the program's renderer in
// the web process, the query dispatcher and the browser's delegate set with its download
// pool, and the fake service on 127.0.0.1 as the resource server and the result store. Each
// page of the pair downloads a missing unit, submits its task and finds the batch in the
// fake's store and the task gone from the to-do count; another task cannot be submitted yet
// and shows hostile names as text. Screenshots stay in build/page-shots/.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/page_engine.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_maker.h"
#include "tests/zavenko/pages/service_page_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

constexpr uint64_t kSessionKey = 700007;

// The two pages of a task, as rows of the tests' tables.
struct DetailPage {
  const char* tpl;
  const char* shot;
};
const DetailPage kPages[] = {{"homework_detail.tpl", "homework_detail"},
                             {"homework_detail_buz.tpl", "homework_detail_buz"}};

class HomeworkDetailWebkit : public zavtest::ServicePageFixture {
 protected:
  static void SetUpTestSuite() {
    StartSuite();
    if (!ok_) return;
    AnswerFromStore();
    SignIn(kSessionKey);
  }

  static void AddTask(int task_id, const std::string& remark, const std::string& units) {
    User(
        "insert into zav_tasklist (taskId, ftime, etime, remark, sendDat, unitList, isSubmit) "
        "values (" +
        std::to_string(task_id) + ", '20261229080000', '20991231235900', " +
        zavtest::SqlQuoted(remark) + ", 'N', " + zavtest::SqlQuoted(units) + ", 0)");
  }
  static std::string Unit(int id, int type, int action, const std::string& name) {
    return "{\"unitId\":" + std::to_string(id) + ",\"unitType\":" + std::to_string(type) +
           ",\"actionType\":" + std::to_string(action) + ",\"unitName\":\"" + name +
           "\",\"content\":\"hello / goodbye\",\"lessonNo\":\"Lesson 1\",\"picurl\":\"\","
           "\"zipFile\":\"/zip/" +
           std::to_string(type) + "/" + std::to_string(id) + ".zip\"}";
  }
  static void AddResult(const std::string& uuid, int task_id, int unit_id, int type, int action,
                        double score) {
    User(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, sendData, state, fileNo) values ('" +
        uuid + "', " + std::to_string(task_id) + ", " + std::to_string(unit_id) + ", " +
        std::to_string(type) + ", " + std::to_string(action) + ", " + std::to_string(score) +
        ", '20261229100000', 1, 0, '', 1, 0)");
  }

  // Opens a harness around `page` running `script` (zavtest::HarnessPage, with done(list)
  // and page() for the page once its script has run); answers the report and keeps the
  // screenshot as page-shots/<shot>.png.
  std::vector<std::string> Run(const std::string& shot, const std::string& page,
                               const std::string& script) {
    const std::string html(zavtest::HarnessPage(page, R"(
function done(values) { app.sendMessage('Test.Done', values.map(String)); }
function page() {
  var d = doc();
  return d && d.readyState === 'complete' && d.getElementById('homework') ? d : null;
}
function texts(d, selector) {
  return [].map.call(d.querySelectorAll(selector), function(n) { return n.textContent; }).join('/');
}
)" + script));
    return OpenHarness(shot, html);
  }
};

// A task due today with a words unit still to fetch and a text already here, both practised:
// the words come down with their progress, the task is submitted, its two results reach the
// fake as one batch, and the home page's to-do count drops by one.
TEST_F(HomeworkDetailWebkit, DownloadAUnitThenSubmitTheTask) {
  runner_->SetUserModuleList({"M_02@1"});
  int task = 9100;
  for (const DetailPage& p : kPages) {
    SCOPED_TRACE(p.tpl);
    ++task;
    const int words = task * 10 + 1, text = task * 10 + 2;
    AddTask(task, "第一课：单词跟读和课文背诵",
            "[" + Unit(words, 0, 1, "Words: Hello") + "," + Unit(text, 1, 2, "Text: Hello") + "]");
    const std::string tag = std::to_string(task);
    AddResult("w-" + tag, task, words, 0, 1, 86.5);
    AddResult("t-" + tag, task, text, 1, 2, 72);
    runner_->MarkUnitZipFileReady(1, text);
    CreateDirectoryTree(dir_->Join("res/zip/0"));
    zavtest::MakeZip(
        dir_->Join("res/zip/0/" + std::to_string(words) + ".zip"),
        {{"list.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><items/></xml>"}});
    const int32_t todo = runner_->GetTaskListNum();

    const std::vector<std::string> report = Run(p.shot, std::string(p.tpl) + "?taskId=" + tag, R"(
when(function() { return page(); }, function() {
  var d = page(), units = d.querySelectorAll('.hw-unit'), submit = d.getElementById('submit');
  var got = [units.length, texts(d, '.practice-label'), texts(d, '.hw-score'),
             units[0].querySelector('.download').hidden, units[0].querySelector('.go').hidden,
             units[1].querySelector('.download').hidden, submit.disabled,
             d.getElementById('submit-state').textContent];
  units[0].querySelector('.download').click();
  when(function() {
    return units[0].classList.contains('already_zipfile') ||
           units[0].querySelector('.error-text').textContent;
  }, function() {
    got.push(units[0].classList.contains('already_zipfile'), units[0].querySelector('.go').hidden,
             units[0].querySelector('.download').hidden, units[0].querySelector('.progress').hidden,
             units[0].querySelector('.progress > span').style.width,
             units[0].querySelector('.error-text').textContent);
    submit.click();
    when(function() { return d.getElementById('homework').dataset.uploaded; }, function() {
      got.push(d.getElementById('homework').dataset.uploaded, submit.hidden,
               d.getElementById('submit-state').textContent);
      done(got);
    });
  });
});
)");
    EXPECT_EQ(report, (std::vector<std::string>{"2", "跟读/背诵", "86.5/72.0", "false", "true",
                                                "true", "false", "单元练习都已完成，可以提交作业",
                                                "true", "false", "true", "true", "100%", "", "1",
                                                "true", "作业已提交，成绩已上传"}));
    // The words are unpacked where the page looks for them, the task is submitted, its results
    // went to the service as one batch and are no longer waiting.
    EXPECT_TRUE(runner_->IsUnitZipFileReady(0, words));
    EXPECT_TRUE(PathExists(dir_->Join("unit_zip_dl/0/" + std::to_string(words) + "/list.xml")));
    EXPECT_EQ(UserOne("select isSubmit from zav_tasklist where taskId = " + tag), "1");
    EXPECT_EQ(UserOne("select group_concat(isLocalOnly || isReady || isUploaded, ',') from "
                      "zav_resultlist where objId = " +
                      tag),
              "011,011");
    std::vector<std::string> sent;
    for (const zavtest::FakeSubmission& s : store_->Submissions())
      if (s.route == "index.do?action=sendBatchResult" && s.fields.at("objId") == tag)
        sent.push_back(s.fields.at("UUID") + "@" + s.fields.at("unitId") + ":" +
                       s.fields.at("fraction"));
    EXPECT_EQ(sent, (std::vector<std::string>{"w-" + tag + "@" + std::to_string(words) + ":86.5",
                                              "t-" + tag + "@" + std::to_string(text) + ":72"}));
    EXPECT_EQ(runner_->GetTaskListNum(), todo - 1);
  }
  // Opened again, the task that was submitted says so and offers no submission.
  const std::vector<std::string> again =
      Run("homework_detail_buz_submitted", "homework_detail_buz.tpl?taskId=9102", R"(
when(function() { return page(); }, function() {
  var d = page();
  done([d.getElementById('submit').hidden, d.getElementById('submit-state').textContent]);
});
)");
  EXPECT_EQ(again, (std::vector<std::string>{"true", "作业已提交"}));
}

// A task still missing a practice: it cannot be submitted, a unit whose files the server does
// not have says so in place, a kind without a training page shows as not yet available, and
// names and the remark are text however they are made. Without real-time evaluation a result
// reads "完成". A task that is not there says so.
TEST_F(HomeworkDetailWebkit, UnfinishedTaskHostileTextsAndMissingTask) {
  runner_->SetUserModuleList({});
  const std::string hostile = "<img src=x onerror=alert(1)></script>" + std::string(300, 'x');
  int task = 9200;
  for (const DetailPage& p : kPages) {
    SCOPED_TRACE(p.tpl);
    ++task;
    const std::string tag = std::to_string(task);
    AddTask(task, "<b>请</b>认真完成</script>" + std::string(2000, 'y'),
            "[" + Unit(task * 10 + 1, 0, 0, hostile) + "," +
                Unit(task * 10 + 2, 31, 0, "口语测试") + "]");
    AddResult("h-" + tag, task, task * 10 + 1, 0, 1, 50);
    const std::vector<std::string> report =
        Run(std::string(p.shot) + "_unfinished", std::string(p.tpl) + "?taskId=" + tag, R"(
when(function() { return page(); }, function() {
  var d = page(), units = d.querySelectorAll('.hw-unit'), name = units[0].querySelector('.name');
  var got = [units.length, texts(d, '.practice-label'), texts(d, '.hw-score'),
             d.getElementById('submit').disabled, d.getElementById('submit-state').textContent,
             d.querySelectorAll('.unit-text img, #task-remark b, script:not([src])').length,
             name.textContent === name.title, name.textContent.indexOf('<img src=x') === 0,
             name.scrollHeight > name.clientHeight + 1,
             d.getElementById('task-remark').textContent.indexOf('<b>请</b>') === 0,
             d.getElementById('eval-note').hidden];
  // The timed oral unit of type 31 has no page of its own yet.
  var last = units[units.length - 1];
  got.push(last.querySelector('.download').hidden,
           last.querySelector('.go').classList.contains('unavailable'));
  d.getElementById('submit').click();
  units[0].querySelector('.download').click();
  when(function() { return units[0].querySelector('.error-text').textContent; }, function() {
    got.push(units[0].querySelector('.error-text').textContent,
             units[0].querySelector('.download').disabled,
             d.getElementById('submit-error').textContent);
    done(got);
  });
});
)");
    // Units of type 31 bring no files to the detail page; the other page looks for them.
    const char* oral_here = p.tpl == std::string("homework_detail.tpl") ? "true" : "false";
    EXPECT_EQ(report, (std::vector<std::string>{"2", "跟读/听写/练习", "完成/未完成/未完成", "true",
                                                "完成全部单元的练习后才能提交作业", "0", "true",
                                                "true", "true", "true", "false", oral_here, "true",
                                                "下载失败，请重试", "false", ""}));
    EXPECT_EQ(UserOne("select isSubmit from zav_tasklist where taskId = " + tag), "0");
  }
  // A task without units says so and may be submitted as it is.
  AddTask(9203, "", "[]");
  const std::vector<std::string> empty =
      Run("homework_detail_no_units", "homework_detail.tpl?taskId=9203", R"(
when(function() { return page(); }, function() {
  var d = page();
  done([d.getElementById('no-units').textContent, d.getElementById('task-remark').textContent,
        d.getElementById('submit').disabled, d.getElementById('submit-state').textContent]);
});
)");
  EXPECT_EQ(empty, (std::vector<std::string>{"这份作业没有需要练习的单元", "老师没有留言", "false",
                                             "可以提交作业"}));
  // Results that cannot be read: the page says so and offers no submission.
  User("alter table zav_resultlist rename to zav_resultlist_kept");
  User("create table zav_resultlist (_ID integer primary key, unitId integer)");
  const std::vector<std::string> failed =
      Run("homework_detail_read_failed", "homework_detail.tpl?taskId=9201", R"(
when(function() { return page(); }, function() {
  var d = page();
  done([d.getElementById('read-failed').textContent, d.getElementById('submit').disabled]);
});
)");
  User("drop table zav_resultlist");
  User("alter table zav_resultlist_kept rename to zav_resultlist");
  EXPECT_EQ(failed, (std::vector<std::string>{"作业单元读取失败，请稍后再试", "true"}));
  for (const DetailPage& p : kPages) {
    const std::vector<std::string> missing =
        Run(std::string(p.shot) + "_missing", std::string(p.tpl) + "?taskId=77", R"(
when(function() { return page(); }, function() {
  var d = page();
  done([d.getElementById('no-task').textContent, !!d.getElementById('submit'),
        d.getElementById('back').textContent]);
});
)");
    EXPECT_EQ(missing, (std::vector<std::string>{"找不到这份作业，请返回作业列表刷新后再试",
                                                 "false", "返回"}));
  }
}

// Inside the shell: each practice opens its training in the popup for the unit and the task,
// and once the popup closes the task's page comes again with the score kept meanwhile.
TEST_F(HomeworkDetailWebkit, APracticeOpensItsTrainingAndTheScoreShowsWhenItCloses) {
  runner_->SetUserModuleList({"M_02@1"});
  AddTask(
      9301, "课文",
      "[" + Unit(93011, 0, 2, "Words: Numbers") + "," + Unit(93012, 1, 0, "Text: Numbers") + "]");
  runner_->MarkUnitZipFileReady(0, 93011);
  runner_->MarkUnitZipFileReady(1, 93012);
  const std::vector<std::string> report = Run("homework_detail_shell", "main.html", R"(
// The shell has settled: its start-up syncs, which may draw a page again, have all answered.
function shellReady() {
  var d = doc();
  return d && ['ready', 'menu', 'tasks', 'exams', 'films', 'contests', 'parts'].every(function(k) {
    return d.documentElement.dataset[k] === '1';
  });
}
when(shellReady, function() {
  var shell = win().zavShell, content = doc().getElementById('content');
  var popup = doc().getElementById('popup'), overlay = doc().getElementById('overlay');
  function task() {
    var c = content.contentDocument;
    return c && c.readyState === 'complete' && /homework_detail/.test(c.location.href) &&
           c.querySelector('.practice .go') ? c : null;
  }
  shell.show('homework_detail.tpl?taskId=9301');
  when(task, function() {
    var first = task(), got = [texts(first, '.practice-label'), texts(first, '.hw-score')];
    first.querySelectorAll('.practice .go')[2].click();
    when(function() {
      var p = popup.contentDocument;
      return !overlay.hidden && p && p.readyState === 'complete' && /pop_recite/.test(p.location.href);
    }, function() {
      var q = new URLSearchParams(popup.contentWindow.location.search);
      got.push(q.get('unitId'), q.get('unitType'), q.get('objId'), q.get('evalState'));
      // What the recitation keeps when the learner is done.
      popup.contentWindow.zav.query('Score.SaveEvalScore', {
        resultUuid: 'r-9301', objId: 9301, unitId: 93012, unitType: 1, actionType: 2, score: 66,
        state: 1, fileNo: 0
      }).then(function() {
        shell.close();
        when(function() { var t = task(); return t && t !== first; }, function() {
          got.push(overlay.hidden, texts(task(), '.hw-score'));
          done(got);
        });
      });
    });
  });
});
)");
  EXPECT_EQ(report, (std::vector<std::string>{"听写/朗读/背诵", "未完成/未完成/未完成", "93012",
                                              "1", "9301", "0", "true", "未完成/未完成/66.0"}));
}

}  // namespace
}  // namespace zavenko
