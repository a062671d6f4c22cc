// The exam paper frames: the paper taken against its clock (its query echo, the test's time
// row, the two one-time flags with their table made when missing, the paper read from the
// folder its test id names, hostile papers refused with the reason in the exam's words, and
// how it goes on after a database error), its answer frame (which pages it frames), its
// fixed report page and its trial run (a fixed length, the time row also for test 0, and the
// defaults rather than a blank page after a database error).
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavtest {
namespace {

const char kLevel2[] =
    "C=<TMPL_VAR _CALLER_>;P=<TMPL_VAR PAPER_ID>;T=<TMPL_VAR UNIT_TYPE>;M=<TMPL_VAR EVAL_MODE>;"
    "I=<TMPL_VAR TEST_ID>;K=<TMPL_VAR TEST_ID_MARK>;L=<TMPL_VAR TEST_LONG>;"
    "TIP=<TMPL_VAR SHOW_OPERATION_TIP>;EXIT=<TMPL_VAR ONCE_EXIT_TEST>;S=<TMPL_VAR SEND_DAT>;"
    "R=<TMPL_VAR SHOW_RESULT>;E=<TMPL_VAR TEST_ERROR>;"
    "V=<TMPL_IF VIDEO_URL>set<TMPL_ELSE>unset</TMPL_IF>:<TMPL_VAR VIDEO_URL>;"
    "AN=<TMPL_IF ANSWER_URL>set:<TMPL_VAR ANSWER_URL><TMPL_ELSE>unset</TMPL_IF>;"
    "TS=<TMPL_VAR TOTAL_SCORE>;N=<TMPL_VAR JSON_ZNODES>;REC=<TMPL_VAR JSON_MP3RECS>";

const char kAnswer[] =
    "C=<TMPL_VAR _CALLER_>;I=<TMPL_VAR TEST_ID>;P=<TMPL_VAR PAPER_ID>;T=<TMPL_VAR UNIT_TYPE>;"
    "URL=<TMPL_VAR URL>;R=<TMPL_VAR RESULT>;F=<TMPL_VAR FRAME_URL>";

const char kTesting[] =
    "C=<TMPL_VAR _CALLER_>;P=<TMPL_VAR PAPER_ID>;T=<TMPL_VAR UNIT_TYPE>;M=<TMPL_VAR EVAL_MODE>;"
    "Y=<TMPL_VAR TEST_TYPE>;I=<TMPL_VAR TEST_ID>;K=<TMPL_VAR TEST_ID_MARK>;S=<TMPL_VAR SEND_DAT>;"
    "R=<TMPL_VAR SHOW_RESULT>;L=<TMPL_VAR TEST_LONG>;TIP=<TMPL_VAR SHOW_OPERATION_TIP>;"
    "EXIT=<TMPL_VAR ONCE_EXIT_TEST>";

class ExamPaperPages : public PageFixture {
 protected:
  std::string Level2(const std::string& query) {
    return Render("pop_pqbk_level2.tpl", kLevel2, query);
  }
  static std::string Cut(const std::string& page, const std::string& from, const std::string& to) {
    size_t at = page.find(from);
    if (at == std::string::npos) return "<missing " + from + ">";
    at += from.size();
    return page.substr(at, page.find(to, at) - at);
  }
  void TimeRow(int test, const std::string& send_dat, int length, int show_result) {
    ExecUser(
        "insert into zav_testTimeInfo (testId, ftime, etime, sendDat, testLong, isDel, "
        "testType, showResult) values (" +
        std::to_string(test) + ", '', '', " + Quoted(send_dat) + ", " + std::to_string(length) +
        ", 0, 1, " + std::to_string(show_result) + ")");
  }
  void Flag(const std::string& name) {
    ExecUser("insert into zav_initializeInfo (initItem, initValue) values (" + Quoted(name) +
             ", 'true')");
  }
  void Paper(int type, int test, const std::string& inside) {
    dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(test) + "/list.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml>" + inside + "</xml>");
  }
};

TEST_F(ExamPaperPages, PaperShowsItsTimeRowFlagsAndTheTreeOfItsTestsFolder) {
  SignIn();
  TimeRow(12, "Y", 45, 1);
  TimeRow(12, "N", 99, 0);  // a second row for the same test is never read
  Flag("showTestOperationTip");
  // The paper's folder is named by the test id; a folder named by the paper id is not read.
  Paper(8, 7, "<unitName>wrong folder</unitName>");
  Paper(8, 12,
        "<unitName>期末口语</unitName><videoUrl>v.mp3</videoUrl><answerUrl>a.html</answerUrl>"
        "<sections><section><secId>s1</secId><secName>朗读</secName><items><item><itemId>i1"
        "</itemId><itemScore>5</itemScore><mp3Recs><mp3Rec><recId>r1</recId><stime>0:0:2"
        "</stime><etime>0:0:6</etime><evalType>read</evalType></mp3Rec></mp3Recs></item>"
        "</items></section></sections>");
  const std::string page = Level2("caller=pqbk&paperId=0007&unitType=8&mode=1&testId=12");
  EXPECT_EQ(Cut(page, "", ";E="),
            "C=pqbk;P=7;T=8;M=1;I=12;K=-2147483636;L=45;TIP=0;EXIT=1;S=Y;R=1");
  EXPECT_EQ(Cut(page, ";E=", ";TS="), ";V=set:vidavo://webapps/unit_zip_dl/8/12/v.mp3;AN=set:" +
                                          zavenko::DownloadedPageAddress("8/12", "a.html"));
  EXPECT_NE(Cut(page, ";N=", ";REC=").find("\"name\":\"期末口语\""), std::string::npos);
  // A paper's recordings carry no evaluation kind.
  EXPECT_EQ(Cut(page, ";REC=", "\n"),
            "[{\"recId\":\"s1.i1.r1\",\"stime\":2,\"etime\":6,\"mp3\":\"\"}]");

  // Once this test and paper have been left, the one exit is used up; another paper of the
  // same test still has its own.
  Flag("testOnceExit12paperId7");
  EXPECT_EQ(Cut(Level2("paperId=7&unitType=8&testId=12"), ";EXIT=", ";"), "0");
  EXPECT_EQ(Cut(Level2("paperId=70&unitType=8&testId=12"), ";EXIT=", ";"), "1");
}

TEST_F(ExamPaperPages, TestZeroSkipsTheTimeRowAndAMissingFlagTableIsMade) {
  SignIn();
  TimeRow(0, "Y", 30, 1);
  ExecUser("drop table zav_initializeInfo");
  const std::string page = Level2("");
  EXPECT_EQ(Cut(page, "", ";E="), "C=;P=0;T=0;M=0;I=0;K=-2147483648;L=0;TIP=1;EXIT=1;S=N;R=0");
  EXPECT_EQ(Cut(page, ";E=", ";V="), "试卷内容还没有下载，请返回试卷列表下载后再打开。");
  EXPECT_EQ(Cut(page, ";N=", ";REC="), "[]");
  // The table is there now, so the script's acknowledgements are kept.
  Flag("showTestOperationTip");
  EXPECT_EQ(Cut(Level2("testId=5"), ";TIP=", ";"), "0");
  EXPECT_EQ(Cut(Level2("testId=5"), ";K=", ";"), "-2147483643");
}

// Each paper from a download that no test has the shape of is refused whole, with the
// reason in the exam's words; markup and "</script>" stay data of the JSON.
TEST_F(ExamPaperPages, HostilePapersAreRefusedOrStayData) {
  SignIn();
  std::string deep;
  for (int i = 0; i < 1000000; ++i) deep += "<a>";
  struct Case {
    const char* what;
    std::string inside;
    std::string error;
  } cases[] = {
      {"a text of 100,000 characters", "<unitName>" + std::string(100000, 'x') + "</unitName>",
       "试卷内容中有过长的文字，无法读取，请重新下载后再试。"},
      {"a million deep", deep, "试卷内容无法读取，请重新下载后再试。"},
      {"NUL inside", "<unitName>a" + std::string(1, '\0') + "b</unitName>",
       "试卷内容无法读取，请重新下载后再试。"},
      {"not XML", "<sections><section>", "试卷内容无法读取，请重新下载后再试。"},
  };
  for (const Case& c : cases) {
    Paper(8, 3, c.inside);
    const std::string page = Level2("testId=3&unitType=8");
    const std::string error = Cut(page, ";E=", ";V=");
    // Unclosed nesting is not well-formed; closed nesting is too deep: both are refusals.
    if (std::string(c.what) == "a million deep")
      EXPECT_TRUE(error == c.error || error == "试卷内容的层次过深，无法读取，请重新下载后再试。")
          << error;
    else
      EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(Cut(page, ";N=", ";REC="), "[]") << c.what;
  }
  Paper(8, 3,
        "<unitName>&lt;/script&gt;&lt;b&gt;x</unitName><answerUrl>../../../sys.db</answerUrl>"
        "<overlayUrl>/etc/passwd</overlayUrl>");
  const std::string page = Level2("testId=3&unitType=8");
  EXPECT_EQ(Cut(page, ";E=", ";V="), "");
  EXPECT_NE(page.find("\\u003c/script>\\u003cb>x"), std::string::npos) << page;
  EXPECT_EQ(page.find("</script>"), std::string::npos);
  // An answer page outside the paper's folder is never addressed.
  EXPECT_EQ(Cut(page, ";AN=", ";"), "unset");
}

// A broken time table ends the database step there: the flags read before it stay, the
// time settings keep their defaults, and the paper still shows.
TEST_F(ExamPaperPages, DatabaseErrorKeepsWhatWasReadAndThePaperStillShows) {
  SignIn();
  Paper(8, 4, "<unitName>P</unitName>");
  ExecUser("drop table zav_testTimeInfo; create table zav_testTimeInfo (x int)");
  const std::string page = Level2("testId=4&unitType=8&paperId=2");
  EXPECT_EQ(Cut(page, ";L=", ";E="), "0;TIP=1;EXIT=1;S=N;R=0");
  EXPECT_NE(page.find("\"name\":\"P\""), std::string::npos) << page;
  // Without a signed-in user there is no database step at all.
  runner_.SetCurUserId(0);
  EXPECT_EQ(Cut(Level2("testId=4&unitType=8"), ";L=", ";E="), "0;TIP=0;EXIT=0;S=N;R=0");
}

TEST_F(ExamPaperPages, AnswerFrameEchoesItsQueryAndFramesOnlyOwnOrDownloadedPages) {
  const std::string unit = zavenko::DownloadedPageAddress("8/12", "answer.html");
  struct Case {
    std::string query, expected;
  } cases[] = {
      {"", "C=;I=0;P=0;T=0;URL=;R=;F="},
      {"caller=pqbk&testId=012&paperId=7&unitType=8&url=" + unit + "&result=86.5",
       "C=pqbk;I=12;P=7;T=8;URL=" + unit + ";R=86.5;F=" + unit},
      {"url=pop_pqbk_report.tpl&result=%3C/script%3E",
       "C=;I=0;P=0;T=0;URL=pop_pqbk_report.tpl;R=%3C/script%3E;F=pop_pqbk_report.tpl"},
      {"url=http://evil.example/a.html", "C=;I=0;P=0;T=0;URL=http://evil.example/a.html;R=;F="},
      {"url=../unit_zip_dl/8/12/answer.html",
       "C=;I=0;P=0;T=0;URL=../unit_zip_dl/8/12/answer.html;R=;F="},
      {"url=" + unit + "/../../x", "C=;I=0;P=0;T=0;URL=" + unit + "/../../x;R=;F="},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Render("pop_pqbk_answer.tpl", kAnswer, c.query), c.expected) << c.query;
}

TEST_F(ExamPaperPages, ReportIsAFixedPage) {
  EXPECT_EQ(Render("pop_pqbk_report.tpl", "report<TMPL_VAR RESULT>", "result=9"), "report");
}

TEST_F(ExamPaperPages, TrialRunsThirtyMinutesWithTheTestsSendAndShowSettings) {
  SignIn();
  TimeRow(12, "Y", 90, 1);
  TimeRow(0, "Y", 5, 2);
  EXPECT_EQ(Render("pop_pqbk_testing.tpl", kTesting,
                   "caller=t&paperId=7&unitType=8&mode=1&testId=12&testType=2"),
            "C=t;P=7;T=8;M=1;Y=2;I=12;K=-2147483636;S=Y;R=1;L=30;TIP=0;EXIT=0");
  // Test 0 is looked up too.
  EXPECT_EQ(Cut(Render("pop_pqbk_testing.tpl", kTesting, ""), ";K=", ";L="), "-2147483648;S=Y;R=2");
  EXPECT_EQ(Cut(Render("pop_pqbk_testing.tpl", kTesting, "testId=13"), ";S=", ";L="), "N;R=0");
  // A database error leaves the defaults rather than a blank page.
  ExecUser("drop table zav_testTimeInfo; create table zav_testTimeInfo (x int)");
  EXPECT_EQ(Render("pop_pqbk_testing.tpl", kTesting, "testId=12&paperId=7"),
            "C=;P=7;T=0;M=0;Y=0;I=12;K=-2147483636;S=N;R=0;L=30;TIP=0;EXIT=0");
}

}  // namespace
}  // namespace zavtest
