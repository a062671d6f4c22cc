// The timed homework test and its answer frame: the test's query echo, whether the task sends
// its recordings, the last kept result (always under action type 0), the test read from the
// unit's list.xml, how the page goes on after a database error, and which answer pages the
// answer frame is willing to frame.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/homework/pop_tasktest_answer_controller.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavtest {
namespace {

// One letter per value keeps a rendered page short enough to compare in slices. The order matters
// to the tests: Cut takes runs of neighbouring fields, such as B to N for the beep, video, answer
// and total together. The two JSON lists stand last, and V and AN also show which branch TMPL_IF
// took, so an empty value can be told from a filled one.
const char kLevel2[] =
    "C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;M=<TMPL_VAR MODE>;"
    "O=<TMPL_VAR OBJ_ID>;A=<TMPL_VAR ACTION_TYPE>;S=<TMPL_VAR OBJ_UNIT_SENDWAV>;"
    "K=<TMPL_VAR TEST_ID_MARK>;I=<TMPL_VAR IFLY_ACTIVITY_ENABLE>;"
    "R=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR RESULT_UUID>;E=<TMPL_VAR TEST_ERROR>;"
    "B=[<TMPL_VAR PLAY_BEEP>];"
    "V=<TMPL_IF VIDEO_URL>set<TMPL_ELSE>unset</TMPL_IF>:<TMPL_VAR VIDEO_URL>;"
    "AN=<TMPL_IF ANSWER_URL>set<TMPL_ELSE>unset</TMPL_IF>;"
    "TS=<TMPL_VAR TOTAL_SCORE>;N=<TMPL_VAR JSON_ZNODES>;P=<TMPL_VAR JSON_MP3RECS>";

// Short enough to be compared whole, so a change here changes each expected text of the answer
// frame's test.
const char kAnswer[] =
    "C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;M=<TMPL_VAR MODE>;"
    "O=<TMPL_VAR OBJ_ID>;URL=<TMPL_VAR URL>;R=<TMPL_VAR RESULT>;F=<TMPL_VAR FRAME_URL>";

class TasktestPages : public PageFixture {
 protected:
  std::string Level2(const std::string& query) {
    return Render("pop_tasktest_level2.tpl", kLevel2, query);
  }
  // The text after the first `from` up to the next `to`. An empty `from` starts at the page's
  // beginning. When `to` is not found, the count is larger than what remains and substr stops at
  // the page's end, so the last field needs no terminator. A missing `from` gives a marker naming
  // it, which can't be mistaken for an empty value.
  static std::string Cut(const std::string& page, const std::string& from, const std::string& to) {
    size_t at = page.find(from);
    if (at == std::string::npos) return "<missing " + from + ">";
    at += from.size();
    return page.substr(at, page.find(to, at) - at);
  }
  void Task(int id, const std::string& send_dat) {
    ExecUser("insert into zav_tasklist (taskId, ftime, etime, sendDat, isSubmit) values (" +
             std::to_string(id) + ", '', '', " + Quoted(send_dat) + ", 0)");
  }
  // to_string writes the score with six decimals, so 86.5 is stored from 86.500000; the page is
  // expected to show 86.5 again.
  void Result(const std::string& uuid, int obj, int unit, int type, int action, double score) {
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values (" +
        Quoted(uuid) + ", " + std::to_string(obj) + ", " + std::to_string(unit) + ", " +
        std::to_string(type) + ", " + std::to_string(action) + ", " + std::to_string(score) +
        ", '', 0, 1, 1, 0)");
  }
  // `inside` goes in as raw XML, so the caller must keep it well-formed. Type 20 and unit 7 give
  // unit_zip_dl/20/7/list.xml, the folder that the page's unitType and unitId lead to.
  void Test(int type, int unit, const std::string& inside) {
    dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(unit) + "/list.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml>" + inside + "</xml>");
  }
};

TEST_F(TasktestPages, TestShowsItsTaskFlagLastResultAndTree) {
  SignIn();
  Task(57, "Y");
  Result("u-action-2", 57, 7, 20, 2, 40);
  Result("u-test", 57, 7, 20, 0, 86.5);
  Test(20, 7,
       "<unitName>测验</unitName><videoUrl>v.mp4</videoUrl><playBeep>1</playBeep><sections>"
       "<section><secId>s1</secId><items><item><itemId>i2</itemId><itemScore>4</itemScore>"
       "<mp3Recs><mp3Rec><recId>r1</recId><stime>0:0:1</stime><etime>0:0:4</etime>"
       "</mp3Rec></mp3Recs></item></items></section></sections>");
  // The query's action type is echoed, but a test's result is the one under action type 0.
  const std::string page =
      Level2("caller=task&unitId=0007&unitType=20&mode=2&objId=57&actionType=2");
  // unitId=0007 is read as the number 7. The two results differ only in uuid, action type and
  // score, so 86.5/u-test rather than 40/u-action-2 shows that A=2 took no part in the lookup.
  EXPECT_EQ(Cut(page, "", ";E="), "C=task;U=7;T=20;M=2;O=57;A=2;S=Y;K=536870919;I=0;R=86.5/u-test");
  // The video address is built from the type, the unit and the file name in list.xml; the total of
  // 4 is the single item's score.
  EXPECT_EQ(Cut(page, "B=", ";N="),
            "[1];V=set:vidavo://webapps/unit_zip_dl/20/7/v.mp4;AN=unset;TS=4");
  // Ids count up from 1 in document order and pId names the parent, 0 for the root: test 1,
  // section 2, item 3. Times that the XML leaves out become -1, and the item's id is joined to its
  // section's as s1.i2.
  EXPECT_EQ(Cut(page, ";N=", ";P="),
            "[{\"id\":1,\"pId\":0,\"name\":\"测验\",\"open\":true,\"canPlay\":false},"
            "{\"id\":2,\"pId\":1,\"name\":\"\",\"open\":true,\"canPlay\":true,\"stime\":-1,"
            "\"etime\":-1},{\"id\":3,\"pId\":2,\"name\":\"\",\"canPlay\":true,\"itemId\":"
            "\"s1.i2\",\"stime\":-1,\"etime\":-1,\"itemScore\":4.0}]");
  // The recording's id carries its section and item in front, and 0:0:1 to 0:0:4 becomes seconds 1
  // to 4. Elements absent from the XML come out as empty strings.
  EXPECT_EQ(Cut(page, ";P=", "\n"),
            "[{\"recId\":\"s1.i2.r1\",\"stime\":1,\"etime\":4,\"evalType\":\"\",\"mp3\":\"\"}]");
}

TEST_F(TasktestPages, SendFlagIsYOnlyForATaskWhoseFlagIsExactlyY) {
  SignIn();
  struct Case {
    std::string query, send_dat, expected;
  } cases[] = {
      {"unitId=7&unitType=20&objId=5", "Y", "Y"},
      {"unitId=7&unitType=20&objId=5", "y", "N"},
      {"unitId=7&unitType=20&objId=5", "Y ", "N"},
      {"unitId=7&unitType=20&objId=6", "Y", "N"},  // no such task
      {"unitId=7&unitType=20", "Y", "N"},          // no task: not even looked up
  };
  for (const Case& c : cases) {
    // Each case needs a table of its own; otherwise the Y stored for task 5 by the first case
    // would still be there for the second.
    ExecUser("delete from zav_tasklist");
    Task(5, c.send_dat);
    // A bait row: a query without objId has task id 0, so looking it up would find this Y and the
    // last case would no longer give N.
    ExecUser(
        "insert into zav_tasklist (taskId, ftime, etime, sendDat, isSubmit) values "
        "(0, '', '', 'Y', 0)");
    EXPECT_EQ(Cut(Level2(c.query), ";S=", ";"), c.expected) << c.query << " " << c.send_dat;
  }
}

TEST_F(TasktestPages, WithoutATaskTheResultOfTheTestAloneShows) {
  SignIn();
  // Object and unit are both 0 because the query below names neither, and the lookup then matches
  // on those zeros.
  Result("alone", 0, 0, 20, 0, 70);
  const std::string page = Level2("unitType=20");
  EXPECT_EQ(Cut(page, ";O=", ";"), "0");
  // With unit 0 the mark is 536870912; unit 7 gives 7 more, 536870919, in the other tests.
  EXPECT_EQ(Cut(page, ";K=", ";"), "536870912");
  EXPECT_EQ(Cut(page, ";R=", ";"), "70/alone");
}

TEST_F(TasktestPages, MissingOrRefusedTestSaysWhyAndShowsNothingOfIt) {
  SignIn();
  const std::string missing = Level2("unitId=9&unitType=20&objId=1");
  EXPECT_EQ(Cut(missing, ";E=", ";"), "测验内容还没有下载，请返回作业详情下载后再打开。");
  // A test that could not be read leaves the beep and total empty, while one that was read without
  // them shows 0 for both, as the last check here expects.
  EXPECT_EQ(Cut(missing, ";B=", ";N="), "[];V=unset:;AN=unset;TS=");
  EXPECT_EQ(Cut(missing, ";N=", ";P="), "[]");
  EXPECT_EQ(Cut(missing, ";P=", "\n"), "[]");
  // The file now exists, so the message must change from not downloaded to text too long.
  Test(20, 9, "<unitName>" + std::string(100000, 'x') + "</unitName>");
  EXPECT_EQ(Cut(Level2("unitId=9&unitType=20"), ";E=", ";"),
            "测验内容中有过长的文字，无法读取，请重新下载后再试。");
  // Read, with its answer page named but empty, and no video: the video is set, empty.
  Test(20, 9, "<answerUrl></answerUrl>");
  const std::string plain = Level2("unitId=9&unitType=20");
  EXPECT_EQ(Cut(plain, ";E=", ";"), "");
  EXPECT_EQ(Cut(plain, ";B=", ";N="), "[0];V=unset:;AN=unset;TS=0");
}

// A broken task table or result table ends only its own step; the test is still read.
TEST_F(TasktestPages, DatabaseErrorsLeaveTheirDefaultsAndTheTestStillShows) {
  SignIn();
  Test(20, 7, "<unitName>T</unitName>");
  // The table still exists but lacks the columns the page asks for, so the query itself fails
  // instead of finding no row.
  ExecUser("drop table zav_tasklist; create table zav_tasklist (x int)");
  ExecUser("drop table zav_resultlist; create table zav_resultlist (x int)");
  const std::string page = Level2("unitId=7&unitType=20&objId=3");
  EXPECT_EQ(Cut(page, ";S=", ";"), "N");
  // The defaults are score 0 and an empty uuid on either side of the slash.
  EXPECT_EQ(Cut(page, ";R=", ";"), "0/");
  EXPECT_NE(page.find("\"name\":\"T\""), std::string::npos) << page;
  // Without a signed-in user the defaults show too.
  runner_.SetCurUserId(0);
  // The mark still ends in unit 7's value, since it comes from the query and needs no user.
  EXPECT_EQ(Cut(Level2("unitId=7&unitType=20&objId=3"), ";S=", ";E="), "N;K=536870919;I=0;R=0/");
}

TEST_F(TasktestPages, AnswerFrameEchoesItsQueryUndecoded) {
  // The address is built by the program's own helper, so the test follows its format without
  // spelling it out.
  const std::string unit = zavenko::DownloadedPageAddress("20/7", "answer.html");
  struct Case {
    std::string query, expected;
  } cases[] = {
      {"", "C=;U=0;T=0;M=0;O=0;URL=;R=;F="},
      {"caller=t&unitId=07&unitType=20&mode=1&objId=57&url=" + unit + "&result=86.5",
       "C=t;U=7;T=20;M=1;O=57;URL=" + unit + ";R=86.5;F=" + unit},
      {"url=a%2Fb.tpl&url=second.tpl", "C=;U=0;T=0;M=0;O=0;URL=a%2Fb.tpl;R=;F="},
      {"url=report.tpl&result=%3C/script%3E",
       "C=;U=0;T=0;M=0;O=0;URL=report.tpl;R=%3C/script%3E;F=report.tpl"},
  };
  // URL echoes whatever was asked, but F is filled only when the address may be framed: a%2Fb.tpl
  // is echoed and leaves F empty. Of two url parameters the first counts.
  for (const Case& c : cases)
    EXPECT_EQ(Render("pop_tasktest_answer.tpl", kAnswer, c.query), c.expected) << c.query;
}

// Only the program's own pages and a download's pages under their own origin are framed.
TEST(TasktestAnswerFrame, FramesOnlyOwnPagesAndDownloadedPages) {
  using zavenko::PopTasktestAnswerController;
  const std::string unit = zavenko::DownloadedPageAddress("20/7", "答案/index.html");
  for (const std::string& good :
       {unit, std::string("pop_tasktest_report.tpl"), std::string("pop_tasktest_report.tpl?x=1")})
    EXPECT_EQ(PopTasktestAnswerController::FramedAddress(good), good) << good;
  // A refused address gives an empty string, not a repaired one. Several of these begin like an
  // accepted address and are refused for what follows, such as a quote or a line break after
  // x.tpl, or /../../x after the unit's page.
  for (const std::string& bad :
       {std::string(""), std::string("http://evil.example/a.html"),
        std::string("javascript:alert(1)"), std::string("../unit_zip_dl/20/7/answer.html"),
        std::string("vidavo://webapps/sys.db"), std::string("vidavo-unit://zz/a.html"),
        std::string("vidavo-unit://3230/"), std::string("vidavo-unit://2e2e/a.html"),
        unit + "/../../x", std::string("a.txt"), std::string("data:text/html,<script>"),
        std::string("x.tpl\" onload=\"alert(1)"), std::string("/etc/passwd.html"),
        std::string("x.tpl\nnext"), std::string("main.html"), std::string("..%2Fsys.tpl")})
    EXPECT_EQ(PopTasktestAnswerController::FramedAddress(bad), "") << bad;
}

}  // namespace
}  // namespace zavtest
