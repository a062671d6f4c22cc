// The contest stage pages for real: WebKitGTK under a display, the program's renderer in the
// web process, the query dispatcher and the handlers' delegate set over real databases. The
// two lists are rows of one table, and so are the two details; each opens over stages with
// hostile names and over an empty database, is checked through script and keeps its
// screenshot in build/page-shots/contest_<page>[_empty].png. Joining from the list keeps the
// join in the user's database.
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
#include "zavenko/eval/form_file.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

constexpr uint64_t kSessionKey = 900007;

// One group for grade g3 with an empty resource list, stored by AddInfo as each stage's
// resGroupList. The tests that need real resources bring their own groups through FillTraining.
const char kGroups[] = R"([{"id":1,"name":"G","gradeIds":"g3","resList":[]}])";

// The runner, the temp directory and the ok_ flag are static, so the whole suite shares them and
// what one test writes is there for the next; SetUp empties the stage tables in between. A test
// fills rows through User, then calls Run with a screenshot name, a page and a script, and gets
// back as strings the list the script hands to done(). State set on the runner itself, such as the
// grade, outlives a test and has to be put back by the test that changes it.
class ContestPagesWebkit : public zavtest::ServicePageFixture {
 protected:
  static void SetUpTestSuite() {
    // The ASSERT_TRUE in this callback returns from the callback only, not from SetUpTestSuite, so
    // the check of ok_ after it is what stops the rest of the setup.
    StartSuite([] {
      // The stages' picture, already in the picture cache.
      std::string picture;
      ASSERT_TRUE(ReadFileToString(std::string(ZAV_WEBAPPS_DIR) + "/images/jiaocai1.jpg", picture));
      // Its name matches the last part of the 'pic/stage.jpg' that AddStage stores as img. The
      // lists and the details both count the img.stage-pic elements, so they rely on this file.
      dir_->WriteFile("activity_img_dl/stage.jpg", picture);
    });
    if (!ok_) return;
    AnswerFromStore();
    runner_->SetSessionKey(kSessionKey);
    // City "1" is what the order of the lists depends on: FillStages adds one stage for "1", one
    // for "all" and one for "2,1".
    runner_->SetCurUserCityId("1");
    runner_->SetCurUserGradeName("三年级");
  }
  void SetUp() override {
    ServicePageFixture::SetUp();
    if (!ok_) return;
    // This runs after the base SetUp, which has to come first. The both-lists test calls SetUp
    // again by hand to get empty tables in the middle of the test.
    User(
        "delete from zav_activitylist; delete from zav_activityhistorylist; "
        "delete from zav_activitystageinfo; delete from zav_activityhistorystageinfo; "
        "delete from zav_initializeInfo;");
  }

  // Inserts one stage into the current or the history list, which take the same columns. The start
  // is put 20 days before end_ms (86400000 ms is one day), and both times are stored as
  // millisecond text. The table name goes into the SQL as it is, so it must be a constant of the
  // test; texts that vary pass through SqlQuoted. isJoined is not set here: a test joins through
  // the runner or the page.
  static void AddStage(const char* table, int activity, int stage, const std::string& city,
                       const std::string& name, int64_t end_ms, bool hot) {
    User(std::string("insert into ") + table +
         " (stageId, activityId, cityId, name, description, img, startTime, endTime, "
         "activityType, status, statusDesc, isHome, isHot, url, organizer, belongType) values (" +
         std::to_string(stage) + ", " + std::to_string(activity) + ", " + zavtest::SqlQuoted(city) +
         ", " + zavtest::SqlQuoted(name) + ", " +
         zavtest::SqlQuoted(
             "朗读一篇短文，再完成一次口语测试。</script><img src=x onerror=window.injected=1>") +
         ", 'pic/stage.jpg', '" + std::to_string(end_ms - 20LL * 86400000) + "', '" +
         std::to_string(end_ms) + "', 0, 1, " + zavtest::SqlQuoted("报名中<b>!</b>") + ", 0, " +
         (hot ? "1" : "0") + ", '', '演示市教研室', 0)");
  }
  // Adds the detail row that belongs to a stage of the same stageId. Only the two action addresses
  // vary, because they decide whether the detail page makes a link or a plain label; both titles
  // are fixed.
  static void AddInfo(const char* table, int stage, const std::string& one_url,
                      const std::string& two_url) {
    User(std::string("insert into ") + table +
         " (stageId, name, actionOneTitle, actionOneUrl, actionTwoTitle, actionTwoUrl, "
         "resGroupList, showScore, trainingType) values (" +
         std::to_string(stage) + ", 'n', '进入训练', " + zavtest::SqlQuoted(one_url) +
         ", '大赛介绍', " + zavtest::SqlQuoted(two_url) + ", " + zavtest::SqlQuoted(kGroups) +
         ", 1, 0)");
  }

  // Stages of the user's city and others, current and past, with names that try to leave
  // their box and their script.
  static void FillStages() {
    // The widening comes before the multiplication, so the milliseconds are computed in 64 bits.
    const int64_t now_ms = static_cast<int64_t>(time(nullptr)) * 1000;
    const char* lists[] = {"zav_activitylist", "zav_activityhistorylist"};
    for (const char* table : lists) {
      // This compares pointers, not text. It works because table is copied out of the lists array,
      // so the second round holds the very pointer in lists[1].
      const bool past = table == lists[1];
      // A past stage ended one hour ago and so began 20 days and one hour ago. A current one ends
      // in 20 days, which makes its start the present second.
      const int64_t end = past ? now_ms - 3600000 : now_ms + 20LL * 86400000;
      AddStage(table, 9801, 9802, "all", "春季英语口语大赛 初赛", end, true);
      AddStage(table, 9801, 9803, "1", "英语朗读之星 选拔赛", end, false);
      // The name is markup followed by 3000 letters, so one stage checks both that a name stays
      // text and that a long one does not widen the page. Its city is a list that contains the
      // user's city, not the city alone.
      AddStage(table, 9801, 9804, "2,1",
               "<img src=x onerror=window.injected=1>" + std::string(3000, 'W'), end, false);
    }
    // Stage 9802 has the two kinds of address that may open: a page of the program with its query,
    // and a web address.
    AddInfo("zav_activitystageinfo", 9802, "main_trainingZvds.tpl?activityId=9801&stageId=9802",
            "https://contest.example.com/spring");
    // Both addresses of 9803 must end as plain labels: a script, which would set window.injected
    // if it ran, and a local file.
    AddInfo("zav_activitystageinfo", 9803, "javascript:window.injected=2", "file:///etc/passwd");
    AddInfo("zav_activitystageinfo", 9804, "vidavo://webapps/7.db", "https://contest.example.com/");
    // The same stage id has other actions in the history table, so the history detail shows which
    // of the two tables it read. Its second address lies under the program's own scheme but points
    // into downloaded content, and is expected to be no link.
    AddInfo("zav_activityhistorystageinfo", 9802, "https://contest.example.com/results",
            "vidavo://webapps/unit_zip_dl/53/x/index.html");
  }
};

// Both lists: the user's city first, the join state of each stage, the tab, the whole of a
// long name in its tooltip, and the empty state.
TEST_F(ContestPagesWebkit, BothListsShowTheirStagesCityFirstOrTheirEmptyState) {
  // Returns ten values, checked by index below. A name whose tooltip exceeds 100 characters is
  // reported as 'long', which keeps the 3000-letter name out of the comparison and proves that the
  // title holds more than a shortened text. The year is '-' when the page shows no #year.
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  var names = [].map.call(doc().querySelectorAll('.stage-name'), function(n) { return n.title.length > 100 ? 'long' : n.textContent; });
  done([count('.stage'), names.join(','), count('.stage .join'), count('.stage .stage-tag.joined'),
        text('#lists a.current'), shown('#empty'), fits(), win().injected === undefined,
        count('.stage img.stage-pic'), shown('#year') ? doc().getElementById('year').value : '-']);
});)";
  // Of three stages one is joined, so the current list offers 3 - 1 = 2 join buttons. The history
  // list offers none, whether a stage is joined or not.
  const struct {
    const char* name;
    const char* page;
    int joinButtons;
    const char* tab;
    const char* emptyText;
  } cases[] = {
      {"list", "content_contestlist.tpl", 2, "进行中", "暂无进行中的竞赛"},
      {"history", "content_contestlist_history.tpl", 0, "往届竞赛", "这一年没有结束的竞赛"},
  };
  std::tm now{};
  const time_t clock = time(nullptr);
  localtime_r(&clock, &now);
  // tm_year counts from 1900, so 125 gives "2025". The history page is expected to start with the
  // current local year selected.
  const std::string year = std::to_string(now.tm_year + 1900);
  for (bool filled : {true, false}) {
    // The framework has already called SetUp once; this call makes sure that the second, empty
    // round sees no rows of the filled one.
    SetUp();
    if (filled) {
      FillStages();
      // The join comes after the rows are in place. It is made once, yet both lists are expected
      // to show one joined stage, since both hold activity 9801 with stage 9803.
      ASSERT_TRUE(runner_->SetUserJoined(9801, 9803));
    }
    for (const auto& c : cases) {
      const std::string shot = std::string("contest_") + c.name + (filled ? "" : "_empty");
      SCOPED_TRACE(shot);
      const std::vector<std::string> got = Run(shot, c.page, kGather);
      // The size is asserted before any index is used, so a script that returned fewer values ends
      // the test instead of reading past the vector.
      ASSERT_EQ(got.size(), 10u);
      EXPECT_EQ(got[0], filled ? "3" : "0");
      if (filled) {
        // Stage 9803 of city "1" comes before 9802 although 9802 was inserted first, is for all
        // cities and is marked hot. The stage for "2,1" comes last.
        EXPECT_EQ(got[1], "英语朗读之星 选拔赛,春季英语口语大赛 初赛,long");
      }
      EXPECT_EQ(got[2], std::to_string(filled ? c.joinButtons : 0));
      EXPECT_EQ(got[3], filled ? "1" : "0");
      EXPECT_EQ(got[4], c.tab);
      EXPECT_EQ(got[5], filled ? "false" : "true");
      EXPECT_EQ(got[6], "true") << "the page is wider than its window";
      EXPECT_EQ(got[7], "true") << "markup of a name ran";
      EXPECT_EQ(got[8], filled ? "3" : "0");
      // Only the history page has a year to choose, so the page's name decides between the year
      // and the '-' of the script.
      EXPECT_EQ(got[9], std::string(c.page).find("history") != std::string::npos ? year : "-");
    }
  }
}

// Both details: the stage's texts as text, its two actions (a web address opens in a window
// of its own, a page of the program opens in place, anything else is no link),
// and the join button or the joined state.
TEST_F(ContestPagesWebkit, BothDetailsShowTheStageAndLinkOnlyWhatMayOpen) {
  FillStages();
  // action() joins tag, href, target and the unavailable flag with single spaces, and empty parts
  // leave their spaces behind. A link that opens in place therefore reads "A <href>  false" with
  // two spaces, and a label without href and target reads "SPAN   true" with three. The expected
  // strings below depend on these spaces.
  const char kGather[] = R"(
when(function() { return ready(doc()); }, function() {
  function action(id) {
    var a = doc().getElementById(id);
    if (!a) return '<none>';
    return a.tagName + ' ' + (a.getAttribute('href') || '') + ' ' + (a.target || '') + ' ' +
           a.classList.contains('unavailable');
  }
  done([text('#stage-name'), text('#stage-desc'), text('#stage-status'), action('action-one'),
        action('action-two'), shown('#join'), shown('#joined'), shown('#training') ? action('training') : '-',
        fits(), win().injected === undefined, count('#stage-card img.stage-pic')]);
});)";
  // The rows cover three states: a current stage not yet joined offers the join and no training; a
  // joined one offers the training link even though both of its actions are labels; a past one
  // shows neither the join nor the joined state.
  const struct {
    const char* shot;
    const char* page;
    const char* one;
    const char* two;
    const char* join;
    const char* joined;
    const char* training;
  } cases[] = {
      {"detail", "content_contestdetail.tpl?activityId=9801&stageId=9802",
       "A main_trainingZvds.tpl?activityId=9801&stageId=9802  false",
       "A https://contest.example.com/spring _blank false", "true", "false", "-"},
      {"detail_unsafe", "content_contestdetail.tpl?activityId=9801&stageId=9803", "SPAN   true",
       "SPAN   true", "false", "true",
       "A main_trainingZvds.tpl?activityId=9801&stageId=9803  false"},
      {"detail_history", "content_contestdetail_history.tpl?activityId=9801&stageId=9802",
       "A https://contest.example.com/results _blank false", "SPAN   true", "false", "false", "-"},
  };
  // Only 9803 is joined, so 9802 keeps its join button in the first case.
  ASSERT_TRUE(runner_->SetUserJoined(9801, 9803));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    const std::vector<std::string> got = Run(std::string("contest_") + c.shot, c.page, kGather);
    ASSERT_EQ(got.size(), 11u);
    EXPECT_FALSE(got[0].empty());
    // The text read back equals the stored description character for character, which holds only
    // if the page escaped it once: markup taken as elements would vanish from the text, and double
    // escaping would show entities.
    EXPECT_EQ(got[1],
              "朗读一篇短文，再完成一次口语测试。</script><img src=x onerror=window.injected=1>");
    EXPECT_EQ(got[2], "报名中<b>!</b>");
    EXPECT_EQ(got[3], c.one);
    EXPECT_EQ(got[4], c.two);
    EXPECT_EQ(got[5], c.join);
    EXPECT_EQ(got[6], c.joined);
    EXPECT_EQ(got[7], c.training);
    EXPECT_EQ(got[8], "true");
    EXPECT_EQ(got[9], "true");
    EXPECT_EQ(got[10], "1");
  }
  // No row has stage 0, so the page has to come up with its own notice and without actions instead
  // of failing.
  const std::vector<std::string> missing =
      Run("contest_detail_missing", "content_contestdetail.tpl?activityId=1&stageId=0", R"(
when(function() { return ready(doc()); }, function() {
  done([shown('#no-stage'), text('#no-stage'), shown('#no-actions')]);
});)");
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_EQ(missing[0], "true");
  EXPECT_NE(missing[1].find("未找到这个赛段"), std::string::npos);
  EXPECT_EQ(missing[2], "true");
}

// 报名参加 on the list keeps the join in the user's database: the page shows the stage joined
// and no longer offers the join.
TEST_F(ContestPagesWebkit, JoiningFromTheListKeepsTheStageJoined) {
  FillStages();
  // The counts before the click are taken first, because the click replaces the page. Waiting for
  // a document other than the first keeps the second pair of counts from being read off the old
  // page. The last value is the id of the stage now shown as joined.
  const std::vector<std::string> got = Run("contest_list_joined", "content_contestlist.tpl", R"(
when(function() { return ready(doc()); }, function() {
  var first = doc(), before = [count('.stage .join'), count('.stage .stage-tag.joined')];
  doc().querySelector('.stage .join').click();
  when(function() { return doc() !== first && ready(doc()); }, function() {
    done(before.concat([count('.stage .join'), count('.stage .stage-tag.joined'),
                        doc().querySelector('.stage .stage-tag.joined').closest('.stage').dataset.stageId]));
  });
});)");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "3");
  EXPECT_EQ(got[1], "0");
  EXPECT_EQ(got[2], "2");
  EXPECT_EQ(got[3], "1");
  // The stage is taken from the page's answer, so the check does not depend on which stage the
  // list put first. Asking the runner shows that the join was stored and not just drawn.
  EXPECT_TRUE(runner_->IsUserJoined(9801, std::stoi(got[4])));
}

// The training of a stage: one group of the user's grade with a reading that is here, a test
// that is not and a resource whose name is markup. The reading's clauses hold markup and
// "</script>".
void FillTraining(zavtest::TempDir* dir) {
  // Group 7 is for g3 and holds three resources; group 8 is for g7 and must not appear. Resource
  // 43 has a name of more than 300 characters for the tooltip check, and its path ends in "..",
  // which names no folder of its own.
  const std::string groups =
      R"([{"id":7,"name":"朗读组 <img src=x onerror=window.injected=3>","uploadAudio":1,)"
      R"("gradeIds":"g3","resList":[{"id":41,"resName":"My Day","resPath":"zip/activity/r41.zip",)"
      R"("resType":53},{"id":42,"resName":"口语测试","resPath":"zip/activity/t42.zip","resType":55},)"
      R"({"id":43,"resName":"<img src=x onerror=window.injected=4>)" +
      std::string(300, 'N') +
      R"(","resPath":"pack/..","resType":53}]},{"id":8,"name":"七年级","gradeIds":"g7","resList":[]}])";
  // The folder carries the base name of "zip/activity/r41.zip". No folder is written for 42 or 43,
  // so resource 41 is the only one that can show as present.
  const std::string folder = "unit_zip_dl/AcitivityRes/r41/";
  dir->WriteFile(folder + "__zav__", "");
  // The entities become real markup once the XML is parsed, so the page receives "<img
  // ...></script>" as a clause. There are four items but three clauses to show, because the last
  // item closes the list and is not displayed.
  dir->WriteFile(
      folder + "list.xml",
      "<xml><data>r.form</data><items>"
      "<item><itemId>0</itemId><content>Good morning</content><isblock>Y</isblock></item>"
      "<item><itemId>1</itemId><content>&lt;img src=x onerror=window.injected=5&gt;"
      "&lt;/script&gt;</content></item>"
      "<item><itemId>2</itemId><content>Hello world</content></item>"
      "<item><itemId>3</itemId><content>The end.</content></item></items></xml>");
  // One sentence for each clause shown. The words give the number of spans the reading test
  // expects: 2 + 1 + 2 = 5, the markup clause counting as the single word X.
  ASSERT_TRUE(WriteFormFile(
      dir->Join(folder + "r.form"),
      {{"GOOD MORNING", {"GOOD", "MORNING"}}, {"X", {"X"}}, {"HELLO WORLD", {"HELLO", "WORLD"}}}));
  // The result is stored under the keys of a contest: objId is the negated stage, unitId the
  // activity, type the group and actionType the resource. With these the training page finds 86.5
  // for resource 41.
  zavtest::ExecSql(
      dir->Join("7.db"),
      "insert into zav_activitylist (stageId, activityId, cityId, name, description, img, "
      "startTime, endTime, activityType, status, statusDesc, isHome, isHot, url, organizer, "
      "belongType, isJoined) values (9802, 9801, 'all', 'S', '', '', '', '', 0, 1, '', 0, 0, '', "
      "'', 0, 1);"
      "insert into zav_activitystageinfo (stageId, name, resGroupList, areaTips, noneAreaTips, "
      "showScore, trainingType) values (9802, 'n', " +
          zavtest::SqlQuoted(groups) + ", " + zavtest::SqlQuoted("本市学生<b>可参加</b>") +
          ", '外地', 1, 0);"
          "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
          "taskTime, isLocalOnly, isReady, state, fileNo) values ('u1', -9802, 9801, 7, 41, 86.5, "
          "'', 0, 0, 1, 0)");
}

// The training home and its group frame, filled and for a stage without a group of the user's
// grade: the frame sits in the home at its content's height, the names are text inside their
// box, the reading that is here opens and the test downloads.
TEST_F(ContestPagesWebkit, TrainingHomeShowsTheGroupOfTheUsersGradeInItsFrame) {
  FillTraining(dir_);
  // Waits for the frame's document as well when there is a frame; without one the home alone is
  // enough, and the frame's values become '-' or empty. The name check wants the last name to
  // overflow its box while its tooltip keeps the whole text. The height check allows one pixel for
  // rounding. Markup could run in either window, so both are looked at.
  const char kGather[] = R"(
when(function() {
  var f = ready(doc()) && doc().querySelector('iframe.group-frame');
  return ready(doc()) && (!f || ready(f.contentDocument));
}, function() {
  var f = doc().querySelector('iframe.group-frame'), g = f ? f.contentDocument : null;
  function gq(sel) { return g ? [].slice.call(g.querySelectorAll(sel)) : []; }
  var box = g && g.querySelector('.res:last-child .name');
  done([count('iframe.group-frame'), text('#tips'), shown('#empty') ? text('#empty') : '-',
        gq('.res').map(function(r) { return r.dataset.resId + ':' + r.className.split(' ').pop() + ':' +
                                             r.querySelector('.go').textContent + ':' +
                                             r.querySelector('.res-score').textContent; }).join(','),
        g ? g.getElementById('group-name').textContent : '-',
        box ? (box.scrollWidth > box.clientWidth && box.title.length > 300) : '-',
        f ? (f.offsetHeight >= g.body.scrollHeight - 1) : '-',
        fits(), win().injected === undefined && (!g || g.defaultView.injected === undefined)]);
});)";
  const struct {
    const char* shot;
    const char* grade;
  } cases[] = {{"training", "三年级"}, {"training_empty", "五年级"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    // The grade is set before the page is opened, since it selects the group to show. No group of
    // FillTraining is for the second grade, so that page has no frame.
    runner_->SetCurUserGradeName(c.grade);
    const std::vector<std::string> got =
        Run(std::string("contest_") + c.shot, "main_trainingZvds.tpl?activityId=9801&stageId=9802",
            kGather);
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[1], "本市学生<b>可参加</b>");
    if (std::string(c.grade) == "五年级") {
      EXPECT_EQ(got[0], "0");
      EXPECT_EQ(got[2], "暂无适合你所在年级的训练内容");
    } else {
      EXPECT_EQ(got[0], "1");
      EXPECT_EQ(got[2], "-");
      // Each entry is id, last class, button text and score. Resources 42 and 43 have no result,
      // so their entries end in a bare colon.
      EXPECT_EQ(got[3],
                "41:already_zipfile:开始训练:得分 86.5,42:none_zipfile:下载:,"
                "43:none_zipfile:下载:");
      EXPECT_EQ(got[4], "朗读组 <img src=x onerror=window.injected=3>");
      EXPECT_EQ(got[5], "true");
      EXPECT_EQ(got[6], "true");
    }
    EXPECT_EQ(got[7], "true");
    EXPECT_EQ(got[8], "true") << "markup of a name ran";
  }
  // SetUp does not touch the grade, and the later tests of the suite expect a group for it.
  runner_->SetCurUserGradeName("三年级");
}

// The reading task and its single clause, each page and its popup twin: the clauses in word
// spans with markup as text, the title, and the neighbours of a clause.
TEST_F(ContestPagesWebkit, ReadingPagesShowTheClausesInWordSpans) {
  FillTraining(dir_);
  // The clauses are either in the page itself or in its #frame, so the script picks the document
  // once and all queries go there. The neighbour counts are 1 only for a link that exists and is
  // not hidden; a page without such links gives 0 just like one that hides them.
  const char kReading[] = R"(
when(function() {
  var f = doc() && doc().getElementById('frame');
  var d = f ? f.contentDocument : doc();
  return ready(d);
}, function() {
  var f = doc().getElementById('frame'), d = f ? f.contentDocument : doc();
  function n(sel) { return d.querySelectorAll(sel).length; }
  var title = d.getElementById('title');
  done([n('.clause'), n('.clause-text span[dcn]'), title ? title.textContent : '-',
        [].map.call(d.querySelectorAll('.clause-text'), function(t) { return t.textContent; }).join('|'),
        n('#previous-clause:not(.go_hidden)') + ',' + n('#next-clause:not(.go_hidden)'),
        d.documentElement.scrollWidth <= d.documentElement.clientWidth,
        (f ? f.contentWindow : win()).injected === undefined && win().injected === undefined]);
});)";
  // The ids match the rows of FillTraining: stage 9802, activity 9801, group 7 and resource 41.
  const std::string task =
      "stageId=9802&activityId=9801&resGroupId=7&resId=41&uploadAudio=1&showScore=1";
  // The full pages show three clauses and offer no neighbours. Clause 1 alone has clause 0 before
  // it and clause 2 after it, hence "1,1". Clause 2 is followed only by the closing item, which is
  // not offered, hence "1,0".
  const struct {
    const char* shot;
    std::string page;
    const char* clauses;
    const char* spans;
    const char* texts;
    const char* neighbours;
  } cases[] = {
      {"zvdsreading", "zvdsreading.tpl?caller=x&" + task, "3", "5",
       "Good morning|<img src=x onerror=window.injected=5></script>|Hello world", "0,0"},
      {"pop_zvdsreading", "pop_zvdsreading.tpl?caller=x&" + task, "3", "5",
       "Good morning|<img src=x onerror=window.injected=5></script>|Hello world", "0,0"},
      {"zvdsreading_level2", "zvdsreading_level2.tpl?fileId=r41&cId=1&" + task, "1", "1",
       "<img src=x onerror=window.injected=5></script>", "1,1"},
      {"pop_zvdsreading_level2", "pop_zvdsreading_level2.tpl?fileId=r41&cId=2&" + task, "1", "2",
       "Hello world", "1,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    const std::vector<std::string> got = Run(std::string("contest_") + c.shot, c.page, kReading);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], c.clauses);
    EXPECT_EQ(got[1], c.spans);
    EXPECT_EQ(got[2], "朗读组 <img src=x onerror=window.injected=3> [My Day]");
    EXPECT_EQ(got[3], c.texts);
    EXPECT_EQ(got[4], c.neighbours);
    EXPECT_EQ(got[5], "true");
    EXPECT_EQ(got[6], "true") << "markup of a text ran";
  }
}

}  // namespace
}  // namespace zavenko
