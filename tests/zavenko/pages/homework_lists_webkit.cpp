// The homework lists for real: WebKitGTK under a display, the program's renderer in the web
// process, the query dispatcher and the handlers' delegate set over real databases, and the
// fake service on 127.0.0.1 for "刷新". A table of the five lists opens each over tasks with
// hostile names and over an empty database, checks the page through script and keeps its
// screenshot in build/page-shots/homework_<list>[_empty].png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/window.h"
#include "tests/fake_service/fake_service.h"
#include "tests/fake_service/fake_store.h"
#include "tests/support/page_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/zavenko/pages/service_page_fixture.h"
#include "tests/zavenko/pages/shell_client.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

constexpr uint64_t kSessionKey = 900007;

class HomeworkListsWebkit : public zavtest::ServicePageFixture {
 protected:
  static void SetUpTestSuite() {
    StartSuite();
    if (!ok_) return;
    AnswerFromStore();
    SignIn(kSessionKey);
    runner_->SetUserModuleList({"M_02@1"});
    Sys("insert into zav_user (userId, username) values (7, 't')");
  }

  static void AddTask(int id, int64_t end, bool submitted, const std::string& units) {
    User("insert into zav_tasklist (taskId, ftime, etime, unitList, isSubmit) values (" +
         std::to_string(id) + ", " + zavtest::SqlQuoted(Stamp(end - 5 * 86400)) + ", " +
         zavtest::SqlQuoted(Stamp(end)) + ", " + zavtest::SqlQuoted(units) + ", " +
         (submitted ? "1" : "0") + ")");
  }
  static std::string Unit(int id, int type, int action, const std::string& name,
                          const std::string& content) {
    return "{\"unitId\":" + std::to_string(id) + ",\"unitType\":" + std::to_string(type) +
           ",\"actionType\":" + std::to_string(action) + ",\"unitName\":\"" + name +
           "\",\"content\":\"" + content + "\"}";
  }

  // Tasks open and past, with names that try to leave their box and their script.
  static void FillTasks() {
    const int64_t now = time(nullptr);
    const std::string huge(3000, 'W');
    AddTask(31, now + 3600, false,
            "[" + Unit(3101, 0, 0, "Lesson 1 words", "hello / goodbye / teacher") + "," +
                Unit(3102, 1, 1, "<img src=x onerror=window.injected=1>", "</script><b>x</b>") +
                "]");
    AddTask(30, now + 86400, false, "[" + Unit(3001, 5, 0, huge, huge) + "]");
    AddTask(22, now - 3600, false,
            "[" + Unit(2201, 1, 2, "Lesson 2 text", "This is my father.") + "]");
    AddTask(21, now - 7200, true,
            "[" + Unit(2101, 0, 0, "Lesson 3 words", "cat / dog / bird") + "," +
                Unit(2102, 5, 0, "Listening", "Listen and answer.") + "]");
    User(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values "
        "('a', 21, 2101, 0, 1, 92, '20260901080000', 0, 1, 0, 0), "
        "('b', 21, 2101, 0, 2, 55, '20260901080000', 0, 1, 0, 0), "
        "('c', 21, 2102, 5, 0, 74.5, '20260901080000', 0, 1, 0, 0)");
    User(
        "insert into zav_taskremark (taskId, content, createTime) values "
        "(21, '<i>读得很好</i>，注意语调。', '20260901080000')");
  }
};

// What each list shows: its task rows, unit rows, the first task row's text, a score, and its
// empty state's text; checked over the tasks and over an empty database.
TEST_F(HomeworkListsWebkit, EveryListShowsItsTasksOrItsEmptyState) {
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  done([count('tr.hw-task'), count('tr.hw-unit'), text('#list-title'), text('tr.hw-task'),
        text('.result-score.score-high, .result-score.score-mid'), shown('#empty'),
        shown('#empty') ? text('#empty') : '', fits(), win().injected === undefined,
        text('#lists a.current'), shown('#refresh')]);
});)";
  // clang-format off
  const struct {
    const char* name;
    const char* page;
    int tasks, units;
    const char* title;
    const char* firstRowHas;  // a text of the first task row
    const char* score;        // the first coloured score, "<none>" when none
    const char* tab;
    const char* emptyText;
  } cases[] = {
      {"todo", "todohomework_list.tpl", 2, 3, "待完成作业", "作业 1", "<none>", "待完成",
       "暂无待完成的作业"},
      {"today", "todayhomework_list.tpl", 2, 0, "今日作业", "hello / goodbye", "<none>", "今日作业",
       "今天没有要完成的作业"},
      {"overdue", "overduehomework_list.tpl", 2, 0, "已过期作业", "This is my father.", "73.8",
       "已过期", "暂无已过期的作业"},
      {"rework", "overduehomework_rework.tpl?taskId=22", 2, 0, "补做作业", "去补做", "73.8",
       "已过期", "暂无需要补做的作业"},
      {"history", "historyhomework_list.tpl", 2, 3, "历史作业", "作业 1", "73.8", "历史作业",
       "暂无历史作业"},
  };
  // clang-format on
  for (bool filled : {true, false}) {
    User("delete from zav_tasklist; delete from zav_resultlist; delete from zav_taskremark;");
    if (filled) FillTasks();
    for (const auto& c : cases) {
      const std::string shot = std::string("homework_") + c.name + (filled ? "" : "_empty");
      SCOPED_TRACE(shot);
      const std::vector<std::string> got = Run(shot, c.page, kGather);
      ASSERT_EQ(got.size(), 11u);
      EXPECT_EQ(got[0], std::to_string(filled ? c.tasks : 0));
      EXPECT_EQ(got[1], std::to_string(filled ? c.units : 0));
      EXPECT_EQ(got[2], c.title);
      if (filled) {
        EXPECT_NE(got[3].find(c.firstRowHas), std::string::npos) << got[3];
        EXPECT_EQ(got[4], c.score);
      }
      EXPECT_EQ(got[5], filled ? "false" : "true");
      if (!filled) EXPECT_NE(got[6].find(c.emptyText), std::string::npos) << got[6];
      EXPECT_EQ(got[7], "true") << "the page is wider than its window";
      EXPECT_EQ(got[8], "true") << "markup of a name ran";
      EXPECT_EQ(got[9], c.tab);
      EXPECT_EQ(got[10], "true");
    }
  }
}

// The tree grid keeps each unit under its task, the whole of a long name in its tooltip, the
// remark as text, and the held-back or shown scores as the history computes them.
TEST_F(HomeworkListsWebkit, TheGridsKeepNamesAsTextUnderTheirTask) {
  User("delete from zav_tasklist; delete from zav_resultlist; delete from zav_taskremark;");
  FillTasks();
  std::vector<std::string> got = Run("homework_todo_grid", "todohomework_list.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var units = doc().querySelectorAll('tr.hw-unit');
  var toggle = doc().querySelector('tr.hw-task .hw-toggle');
  toggle.click();
  var folded = units[0].hidden && units[1].hidden && !units[2].hidden;
  done([units[1].querySelector('.hw-unit-name').textContent,
        units[1].querySelector('.hw-unit-content').textContent,
        units[2].querySelector('.hw-unit-name').title.length, folded,
        doc().querySelectorAll('img').length]);
});)");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "<img src=x onerror=window.injected=1>");
  EXPECT_EQ(got[1], "</script><b>x</b>");
  EXPECT_EQ(got[2], "3000");
  EXPECT_EQ(got[3], "true");
  EXPECT_EQ(got[4], "0");
  got = Run("homework_history_grid", "historyhomework_list.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var task = doc().querySelectorAll('tr.hw-task')[1];
  done([task.querySelector('.hw-remark').textContent, task.querySelector('.result-score').textContent,
        doc().querySelectorAll('tr.hw-unit .hw-unit-score')[1].textContent,
        doc().querySelector('tr.hw-task .result-score').textContent,
        doc().querySelectorAll('i').length]);
});)");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "<i>读得很好</i>，注意语调。");
  EXPECT_EQ(got[1], "73.8");  // (92 + 55 + 74.5) / 3
  EXPECT_EQ(got[2], "92.0    55.0");
  EXPECT_EQ(got[3], "补做");
  EXPECT_EQ(got[4], "0");
}

// "刷新" brings the tasks from the service through the task sync, the list shows again with
// the new task and when it synced.
TEST_F(HomeworkListsWebkit, RefreshBringsNewTasksAndShowsWhenTheySynced) {
  User("delete from zav_tasklist; delete from zav_resultlist; delete from zav_taskremark;");
  zavtest::FakeTask task;
  task.taskId = 77;
  task.ftime = Stamp(time(nullptr) - 3600);
  task.etime = Stamp(time(nullptr) + 86400);
  task.unitList = "[" + Unit(7701, 0, 1, "New words", "red / blue") + "]";
  store_->AddTask(task);
  store_->SetStamp("20260909173000");
  const std::vector<std::string> got = Run("homework_refresh", "todohomework_list.tpl", R"(
var before = '';
when(function() { return ready(doc()); }, function() {
  before = text('#sync-time');
  var first = doc();
  doc().getElementById('refresh').click();
  when(function() { return doc() !== first && ready(doc()); }, function() {
    done([before, text('#sync-time'), count('tr.hw-task'), text('tr.hw-unit .hw-unit-name')]);
  });
});)");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "作业尚未同步");
  EXPECT_EQ(got[1], "上次同步：2026-09-09 17:30");
  EXPECT_EQ(got[2], "1");
  EXPECT_EQ(got[3], "New words");
}

// A sync the service refuses says so in place and leaves 刷新 to try again, which then works.
TEST_F(HomeworkListsWebkit, ARefusedRefreshSaysSoAndCanBeTriedAgain) {
  User("delete from zav_tasklist; delete from zav_resultlist; delete from zav_taskremark;");
  fake_->Script("index.do?action=tasklist",
                zavtest::FakeReply::Json(R"({"result":false,"msg":"busy"})"));
  const std::vector<std::string> got =
      Run("homework_refresh_refused", "historyhomework_list.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var first = doc(), button = doc().getElementById('refresh');
  button.click();
  when(function() { return text('#sync-error') !== '' && !button.disabled; }, function() {
    var failed = [text('#sync-error'), button.textContent, shown('#empty')];
    button.click();
    when(function() { return doc() !== first && ready(doc()); }, function() {
      done(failed.concat([text('#sync-error'), count('tr.hw-task')]));
    });
  });
});)");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "作业同步失败，请稍后再试");
  EXPECT_EQ(got[1], "刷新");
  EXPECT_EQ(got[2], "true");
  EXPECT_EQ(got[3], "");
  EXPECT_EQ(got[4], "0");  // the service has no task to list
}

}  // namespace
}  // namespace zavenko
