// A contest's test resource and its answer frame: the contest's ids echoed as numbers, the
// earlier result under the negated stage, the joined flag, the test read from the resource's
// list.xml under its file id (and nothing read for a file id that could name another folder),
// how the page goes on after a database error, hostile texts through the real template, and
// which pages the answer frame is willing to frame.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavtest {
namespace {

// Prints the page's values as KEY=value pairs so a test can compare one slice at a time. The order
// matters: tests cut between neighbouring keys such as ";E=" and ";TS=", so moving a pair breaks
// them. AN and RP go through TMPL_IF, which tells an unset address from a given one, and the
// brackets round B keep an empty value visible.
const char kLevel2[] =
    "C=<TMPL_VAR _CALLER_>;S=<TMPL_VAR STAGE_ID>;A=<TMPL_VAR ACTIVITY_ID>;"
    "G=<TMPL_VAR RES_GROUP_ID>;R=<TMPL_VAR RES_ID>;F=<TMPL_VAR FILE_ID>;"
    "UA=<TMPL_VAR UPLOAD_AUDIO>;SS=<TMPL_VAR SHOW_SCORE>;K=<TMPL_VAR TEST_ID_MARK>;"
    "I=<TMPL_VAR IFLY_ACTIVITY_ENABLE>;LAST=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR RESULT_UUID>;"
    "J=<TMPL_VAR IS_JOINED>;E=<TMPL_VAR TEST_ERROR>;B=[<TMPL_VAR PLAY_BEEP>];"
    "V=<TMPL_VAR VIDEO_URL>;O=<TMPL_VAR OVERLAY_URL>;"
    "AN=<TMPL_IF ANSWER_URL>set:<TMPL_VAR ANSWER_URL><TMPL_ELSE>unset</TMPL_IF>;"
    "RP=<TMPL_IF REPORT_URL>set:<TMPL_VAR REPORT_URL><TMPL_ELSE>unset</TMPL_IF>;"
    "TS=<TMPL_VAR TOTAL_SCORE>;SEC=<TMPL_VAR JSON_SECTION>;RQ=<TMPL_VAR REQUIREMENT>;"
    "PR=<TMPL_VAR PROPOSAL>;N=<TMPL_VAR JSON_ZNODES>;P=<TMPL_VAR JSON_MP3RECS>;END";

// Compared whole, so no end marker is needed: a case that expects FR= with nothing after it also
// proves that nothing is framed.
const char kAnswer[] =
    "C=<TMPL_VAR _CALLER_>;S=<TMPL_VAR STAGE_ID>;A=<TMPL_VAR ACTIVITY_ID>;"
    "G=<TMPL_VAR RES_GROUP_ID>;R=<TMPL_VAR RES_ID>;F=<TMPL_VAR FILE_ID>;URL=<TMPL_VAR URL>;"
    "RE=<TMPL_VAR RESULT>;FR=<TMPL_VAR FRAME_URL>";

// Item ids 1 and 2 occur in both sections, so they identify an item only together with the section
// id. The times mix full, one-digit and two-part forms, the second section has none at all, and
// the item "Go" has no score.
const char kTwoSections[] =
    "<unitName>大赛测试</unitName><videoUrl>v.mp3</videoUrl><overlayUrl>o.html</overlayUrl>"
    "<answerUrl>a.html</answerUrl><reportUrl>r.html</reportUrl><playBeep>true</playBeep>"
    "<sections>"
    "<section><secId>S1</secId><secName>一</secName><stime>00:00:00</stime><etime>0:0:30</etime>"
    "<items><item><itemId>1</itemId><itemName>Hi</itemName><itemScore>10</itemScore>"
    "<stime>00:01:05</stime><etime>1:05</etime></item>"
    "<item><itemId>2</itemId><itemName>Bye</itemName><itemScore>15</itemScore>"
    "<mp3Recs><mp3Rec><recId>1</recId><stime>0:0:2</stime><etime>0:0:6</etime>"
    "<evalType>read</evalType></mp3Rec></mp3Recs></item></items></section>"
    "<section><secId>S2</secId><secName>二</secName>"
    "<items><item><itemId>1</itemId><itemName>Go</itemName></item>"
    "<item><itemId>2</itemId><itemName>On</itemName><itemScore>5</itemScore></item></items>"
    "</section></sections>"
    "<evaluation><requirement>读清楚</requirement><item><level>优秀</level><proposals>"
    "<proposal>说得\"好\"</proposal></proposals></item></evaluation>";

// Rows and resource files must be written before Level2 is called, because the page reads them
// while it renders.
class ZvdstestPages : public PageFixture {
 protected:
  std::string Level2(const std::string& query) {
    return Render("pop_zvdstest_level2.tpl", kLevel2, query);
  }
  // Returns the text after the first `from` up to the next `to`. An empty `from` matches at
  // position 0 and so cuts from the start of the page. A missing `from` gives a text naming the
  // marker, which makes the failed comparison readable; a missing `to` gives the rest of the page,
  // as substr clamps the length.
  static std::string Cut(const std::string& page, const std::string& from, const std::string& to) {
    size_t at = page.find(from);
    if (at == std::string::npos) return "<missing " + from + ">";
    at += from.size();
    return page.substr(at, page.find(to, at) - at);
  }
  // Keeps one earlier score. Callers pass the negated stage as obj, then the activity, the group
  // and the resource: stage 7 of activity 5 with group 2 and resource 3 is (-7, 5, 2, 3).
  void Result(const std::string& uuid, int obj, int unit, int type, int action, double score) {
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values (" +
        Quoted(uuid) + ", " + std::to_string(obj) + ", " + std::to_string(unit) + ", " +
        std::to_string(type) + ", " + std::to_string(action) + ", " + std::to_string(score) +
        ", '', 0, 1, 1, 0)");
  }
  // The activity comes first here but the stage comes first in the column list, so the values are
  // written the other way round: Stage(5, 7, true) is stage 7 of activity 5.
  void Stage(int activity, int stage, bool joined) {
    ExecUser(
        "insert into zav_activitylist (stageId, activityId, cityId, name, description, img, "
        "startTime, endTime, activityType, status, statusDesc, isHome, isHot, url, organizer, "
        "belongType, isJoined) values (" +
        std::to_string(stage) + ", " + std::to_string(activity) +
        ", '1', 'n', '', '', '', '', 0, 1, '', 0, 0, '', '', 0, " + (joined ? "1" : "0") + ")");
  }
  // `inside` goes in as markup, unescaped, under a single <xml> root. A second call for the same
  // folder replaces its test, and an empty folder name writes list.xml directly into unit_zip_dl.
  void Resource(const std::string& folder, const std::string& inside) {
    dir_.WriteFile("unit_zip_dl/" + folder + "/list.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml>" + inside + "</xml>");
  }
};

TEST_F(ZvdstestPages, TestShowsTheContestIdsItsEarlierResultJoinedFlagAndTree) {
  SignIn();
  // Another resource of the group, another stage, then the test's own rows: the first of
  // those wins.
  Result("other-res", -7, 5, 2, 4, 10);
  // Differs from the wanted rows only in its stage, so a lookup that left the stage out would show
  // 20 instead of 85.5.
  Result("other-stage", -8, 5, 2, 3, 20);
  Result("first", -7, 5, 2, 3, 85.5);
  Result("second", -7, 5, 2, 3, 99);
  // Two stages of one activity with opposite flags: J=1 has to come from the row of stage 7, not
  // from whichever row of activity 5 is found.
  Stage(5, 7, true);
  Stage(5, 8, false);
  Resource("AcitivityRes/t3", kTwoSections);
  const std::string page = Level2(
      "caller=zvds&stageId=7&activityId=5&resGroupId=2&resId=3&fileId=t3&uploadAudio=1&"
      "showScore=1");
  // K is the activity id with bit 30 set: 1073741824 + 5 = 1073741829.
  EXPECT_EQ(Cut(page, "", ";E="),
            "C=zvds;S=7;A=5;G=2;R=3;F=t3;UA=1;SS=1;K=1073741829;I=0;LAST=85.5/first;J=1");
  const std::string folder = "AcitivityRes/t3";
  EXPECT_EQ(Cut(page, ";E=", ";TS="),
            ";B=[1];V=vidavo://webapps/unit_zip_dl/AcitivityRes/t3/v.mp3;O=" +
                zavenko::DownloadedPageAddress(folder, "o.html") +
                ";AN=set:" + zavenko::DownloadedPageAddress(folder, "a.html") +
                ";RP=set:" + zavenko::DownloadedPageAddress(folder, "r.html"));
  // A missing itemScore counts 0; each section sums its own.
  EXPECT_EQ(Cut(page, ";TS=", ";RQ="),
            "30;SEC=[{\"secId\":\"S1\",\"secName\":\"一\",\"secScore\":25.0},"
            "{\"secId\":\"S2\",\"secName\":\"二\",\"secScore\":5.0}]");
  // The quotes round 好 must arrive escaped inside the JSON, or the proposal's string would end
  // early.
  EXPECT_EQ(Cut(page, ";RQ=", ";N="),
            "读清楚;PR=[{\"level\":\"优秀\",\"proposals\":[\"说得\\\"好\\\"\"]}]");
  // Root 1, section S1 2 with items 3 and 4, section S2 5 with items 6 and 7.
  const std::string nodes = Cut(page, ";N=", ";P=");
  // Ids are given depth first, each section before its items. "00:01:05" is 65 seconds, while
  // "1:05" lacks the hours and gives -1, as an absent time does. An itemId joins section and item,
  // as in S1.1. The shortened entries check only id, parent and name.
  for (const char* node :
       {"{\"id\":1,\"pId\":0,\"name\":\"大赛测试\",\"open\":true,\"canPlay\":false}",
        "{\"id\":2,\"pId\":1,\"name\":\"一\",\"open\":true,\"canPlay\":true,\"stime\":0,"
        "\"etime\":30}",
        "{\"id\":3,\"pId\":2,\"name\":\"Hi\",\"canPlay\":true,\"itemId\":\"S1.1\",\"stime\":65,"
        "\"etime\":-1,\"itemScore\":10.0}",
        "{\"id\":4,\"pId\":2,\"name\":\"Bye\"", "{\"id\":5,\"pId\":1,\"name\":\"二\"",
        "{\"id\":6,\"pId\":5,\"name\":\"Go\",\"canPlay\":true,\"itemId\":\"S2.1\",\"stime\":-1,"
        "\"etime\":-1,\"itemScore\":0.0}",
        "{\"id\":7,\"pId\":5,\"name\":\"On\""})
    EXPECT_NE(nodes.find(node), std::string::npos) << node << "\n" << nodes;
  // The recording's id chains section, item and recording: S1, 2 and 1 give S1.2.1, unique across
  // the whole test. The mp3 field is present even when it is empty.
  EXPECT_EQ(Cut(page, ";P=", ";END"),
            "[{\"recId\":\"S1.2.1\",\"stime\":2,\"etime\":6,\"evalType\":\"read\",\"mp3\":\"\"}]");
}

// Reading skips a leading space, stops at the first character that is no digit and clamps: "12abc"
// is 12, " 4" is 4, "x" is 0 and 99999999999 is 2147483647. Texts are echoed without
// percent-decoding. An activity of -3 leaves K at -3 because a negative number that small already
// has bit 30 set; adding would give 1073741821.
TEST_F(ZvdstestPages, QueryNumbersAreReadAsDecimalsAndTheStageAloneIsNegated) {
  SignIn();
  // With an empty query every id is 0, and negating stage 0 leaves 0, so this row is the one
  // found.
  Result("stage-zero", 0, 0, 0, 0, 40);
  // The stage -2147483648 has no positive counterpart in 32 bits. Its negation is expected to
  // clamp to 2147483647, the objId stored here, rather than overflow.
  Result("lowest", 2147483647, 1, 0, 0, 50);
  struct Case {
    std::string query, expected;
  } cases[] = {
      {"", "C=;S=0;A=0;G=0;R=0;F=;UA=0;SS=0;K=1073741824;I=0;LAST=40/stage-zero;J=0"},
      {"stageId=12abc&activityId=-3&resGroupId= 4&resId=x&uploadAudio=2&showScore=0",
       "C=;S=12;A=-3;G=4;R=0;F=;UA=2;SS=0;K=-3;I=0;LAST=0/;J=0"},
      {"stageId=-2147483648&activityId=1",
       "C=;S=-2147483648;A=1;G=0;R=0;F=;UA=0;SS=0;K=1073741825;I=0;LAST=50/lowest;J=0"},
      {"caller=a%22b&stageId=99999999999&fileId=%2e%2e",
       "C=a%22b;S=2147483647;A=0;G=0;R=0;F=%2e%2e;UA=0;SS=0;K=1073741824;I=0;LAST=0/;J=0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(Level2(c.query), "", ";E="), c.expected) << c.query;
}

// A file id is one folder name under the contest resources, or nothing is read.
TEST_F(ZvdstestPages, FileIdThatCouldNameAnotherFolderReadsNothing) {
  SignIn();
  const char kTest[] = "<unitName>elsewhere</unitName><videoUrl>v.mp3</videoUrl>";
  // The same test is planted where a bad id would lead: "." and "ok/.." to AcitivityRes itself,
  // ".." to unit_zip_dl, "../11/9301" to another unit. Without these copies a wrongly followed id
  // would find no file, and the test would pass for the wrong reason.
  Resource("AcitivityRes", kTest);
  Resource("", kTest);
  Resource("11/9301", kTest);
  Resource("AcitivityRes/ok", kTest);
  // Shows that a good id does read its test, so the missing title below means a refusal and not a
  // broken setup.
  ASSERT_NE(Level2("fileId=ok").find("elsewhere"), std::string::npos);
  // The explicit length 4 keeps the zero byte in "ok\0x". Without it the string would end at "ok",
  // a valid folder, and the test would be read.
  for (const std::string& id :
       {std::string(".."), std::string("."), std::string("../11/9301"), std::string("ok/.."),
        std::string("..\\AcitivityRes"), std::string("/abs"), std::string("c:x"),
        std::string("ok\0x", 4), std::string(""), std::string(100000, 'a'),
        std::string("<b>ok</b>")}) {
    const std::string page = Level2("fileId=" + id);
    EXPECT_EQ(Cut(page, ";E=", ";"), "测试内容还没有下载，请返回大赛训练页下载后再打开。") << id;
    EXPECT_EQ(page.find("elsewhere"), std::string::npos) << id;
    // Nothing read leaves B and TS empty, unlike a test that was read without a playBeep, which
    // shows B=[0].
    EXPECT_EQ(Cut(page, ";B=", ";SEC="), "[];V=;O=;AN=unset;RP=unset;TS=") << id;
    EXPECT_EQ(Cut(page, ";N=", ";END"), "[];P=[]") << id;
  }
}

TEST_F(ZvdstestPages, RefusedOrPlainTestsSayWhyOrShowWhatTheyName) {
  SignIn();
  // A name of 100000 characters is refused with a message of its own, apart from the one for
  // malformed XML below.
  Resource("AcitivityRes/t", "<unitName>" + std::string(100000, 'x') + "</unitName>");
  EXPECT_EQ(Cut(Level2("fileId=t"), ";E=", ";"),
            "测试内容中有过长的文字，无法读取，请重新下载后再试。");
  // Overwrites the same list.xml with an unclosed unitName, so the XML is not well formed.
  dir_.WriteFile("unit_zip_dl/AcitivityRes/t/list.xml", "<xml><unitName>a</xml>");
  EXPECT_EQ(Cut(Level2("fileId=t"), ";E=", ";"), "测试内容无法读取，请重新下载后再试。");
  // Media that would leave the folder are not addressed; an empty answer page stays unset
  // while the empty video is set, empty; no recording gives [] beside the tree.
  Resource("AcitivityRes/t",
           "<videoUrl>../../sys.db</videoUrl><overlayUrl>../x.html</overlayUrl>"
           "<answerUrl></answerUrl><reportUrl>r.html</reportUrl><sections><section>"
           "<secId>s</secId><items><item><itemId>1</itemId><itemName><![CDATA[</script><b>x</b>]]>"
           "</itemName></item></items></section></sections>");
  const std::string page = Level2("fileId=t");
  EXPECT_EQ(
      Cut(page, ";E=", ";TS="),
      ";B=[0];V=;O=;AN=unset;RP=set:" + zavenko::DownloadedPageAddress("AcitivityRes/t", "r.html"));
  EXPECT_EQ(page.find("</script>"), std::string::npos);
  EXPECT_NE(Cut(page, ";N=", ";P=").find("\\u003c/script>"), std::string::npos);
  EXPECT_EQ(Cut(page, ";P=", ";END"), "[]");
}

// A broken result or activity table ends only its own step; the test is still read.
TEST_F(ZvdstestPages, ActivityTableThatCannotBeReadStillShowsTheEarlierResult) {
  SignIn();
  Resource("AcitivityRes/t", "<unitName>T</unitName>");
  Result("kept", -7, 5, 2, 3, 70);
  // Two kinds of failure are tried: first the table is gone, then it exists without the expected
  // columns. Both must leave the flag at 0 and the score of 70 in place.
  ExecUser("drop table zav_activitylist");
  std::string page = Level2("stageId=7&activityId=5&resGroupId=2&resId=3&fileId=t");
  EXPECT_EQ(Cut(page, ";LAST=", ";E="), "70/kept;J=0");
  EXPECT_NE(page.find("\"name\":\"T\""), std::string::npos) << page;
  ExecUser("create table zav_activitylist (x int)");
  page = Level2("stageId=7&activityId=5&resGroupId=2&resId=3&fileId=t");
  EXPECT_EQ(Cut(page, ";LAST=", ";E="), "70/kept;J=0");
}

TEST_F(ZvdstestPages, ResultTableThatCannotBeReadStillShowsTheJoinedFlag) {
  SignIn();
  Resource("AcitivityRes/t", "<unitName>T</unitName>");
  Stage(5, 7, true);
  // The new table lacks the expected columns, so the lookup fails and LAST falls back to "0/". J=1
  // proves that the flag is still looked up.
  ExecUser("drop table zav_resultlist; create table zav_resultlist (x int)");
  const std::string page = Level2("stageId=7&activityId=5&resGroupId=2&resId=3&fileId=t");
  EXPECT_EQ(Cut(page, ";LAST=", ";E="), "0/;J=1");
  EXPECT_NE(page.find("\"name\":\"T\""), std::string::npos) << page;
  // Without a signed-in user the defaults show too, and the test is read.
  runner_.SetCurUserId(0);
  const std::string out = Level2("stageId=7&activityId=5&resGroupId=2&resId=3&fileId=t");
  EXPECT_EQ(Cut(out, ";LAST=", ";E="), "0/;J=0");
  EXPECT_NE(out.find("\"name\":\"T\""), std::string::npos);
}

TEST_F(ZvdstestPages, AnswerFrameEchoesItsQueryAndFramesOnlyOwnOrDownloadedPages) {
  const std::string unit = zavenko::DownloadedPageAddress("AcitivityRes/t3", "a.html");
  struct Case {
    std::string query, expected;
  } cases[] = {
      {"", "C=;S=0;A=0;G=0;R=0;F=;URL=;RE=;FR="},
      {"caller=z&stageId=7&activityId=5&resGroupId=2&resId=3&fileId=t3&url=" + unit +
           "&result=86.5",
       "C=z;S=7;A=5;G=2;R=3;F=t3;URL=" + unit + ";RE=86.5;FR=" + unit},
      {"url=report.tpl%3Fx&result=%3C/script%3E",
       "C=;S=0;A=0;G=0;R=0;F=;URL=report.tpl%3Fx;RE=%3C/script%3E;FR="},
      {"url=pop_zvdstest_answer.tpl",
       "C=;S=0;A=0;G=0;R=0;F=;URL=pop_zvdstest_answer.tpl;RE=;FR=pop_zvdstest_answer.tpl"},
      {"url=../unit_zip_dl/AcitivityRes/t3/a.html",
       "C=;S=0;A=0;G=0;R=0;F=;URL=../unit_zip_dl/AcitivityRes/t3/a.html;RE=;FR="},
      {"url=javascript:alert(1)", "C=;S=0;A=0;G=0;R=0;F=;URL=javascript:alert(1);RE=;FR="},
      {"url=http://evil.example/a.html",
       "C=;S=0;A=0;G=0;R=0;F=;URL=http://evil.example/a.html;RE=;FR="},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Render("pop_zvdstest_answer.tpl", kAnswer, c.query), c.expected) << c.query;
}

// The real templates escape every text from outside for where it stands.
TEST_F(ZvdstestPages, RealTemplatesEscapeHostileTexts) {
  SignIn();
  for (const char* name :
       {"pop_zvdstest_level2.tpl", "pop_zvdstest_answer.tpl", "timed_test_answer.inc"}) {
    // Copies the shipped templates byte for byte into the test's folder, where the controllers
    // below open them.
    std::ifstream in(std::string(ZAV_WEBAPPS_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened also gives an empty text. Stopping here keeps the searches
    // below from passing on a page without content.
    ASSERT_FALSE(text.str().empty()) << name;
    dir_.WriteFile(std::string("rorivivozu/") + name, text.str());
  }
  // One text for several contexts: a tag for HTML, a closing tag for script blocks, both quotes
  // for attributes and strings, and an ampersand for entities.
  const std::string hostile = "<img src=x onerror=alert(1)></script>\"'&";
  // Puts the text into the names, ids, types and evaluation alike. The requirement also ends in a
  // backslash, which would swallow the closing quote of a script string if it were written there
  // unescaped.
  Resource("AcitivityRes/t", "<unitName>" + hostile + "</unitName><sections><section><secId>" +
                                 hostile + "</secId><secName>" + hostile +
                                 "</secName><items><item><itemId>1</itemId>"
                                 "<itemName>" +
                                 hostile +
                                 "</itemName><mp3Recs><mp3Rec><recId>1</recId>"
                                 "<evalType>" +
                                 hostile +
                                 "</evalType></mp3Rec></mp3Recs></item></items>"
                                 "</section></sections><evaluation><requirement>" +
                                 hostile +
                                 "\\</requirement>"
                                 "<item><level>" +
                                 hostile + "</level><proposals><proposal>" + hostile +
                                 "</proposal></proposals></item></evaluation>");
  // Starts with a quote and a bracket, to leave an attribute value and its tag before opening a
  // script.
  const std::string attack = "x\"><script>alert(1)</script>";
  // The first query keeps fileId=t, since an altered id would be refused and the hostile resource
  // never rendered. The answer page reads no test, so there the text goes into every parameter
  // given.
  for (const auto& [name, query] :
       {std::pair<const char*, std::string>{"pop_zvdstest_level2.tpl",
                                            "caller=" + attack + "&fileId=t&stageId=1"},
        {"pop_zvdstest_answer.tpl",
         "caller=" + attack + "&fileId=" + attack + "&url=" + attack + "&result=" + attack}}) {
    SCOPED_TRACE(name);
    std::unique_ptr<zavenko::PageController> c =
        zavenko::createPageController(dir_.Join(std::string("rorivivozu/") + name));
    ASSERT_NE(c, nullptr);
    const std::string page = c->render(query);
    // An empty page would satisfy all the searches that follow.
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page.find("\"><script"), std::string::npos);
    // The only closing script tags are the page's own.
    size_t closings = 0;
    // A closing tag let through from the hostile text has no opening partner and makes the counts
    // differ. A complete pair would stay balanced, but the search for "<script>alert" above
    // catches that one.
    for (size_t at = page.find("</script>"); at != std::string::npos;
         at = page.find("</script>", at + 1))
      ++closings;
    // Searched without the ">" so that script tags with attributes are counted too.
    size_t openings = 0;
    for (size_t at = page.find("<script"); at != std::string::npos;
         at = page.find("<script", at + 1))
      ++openings;
    EXPECT_EQ(closings, openings);
  }
}

}  // namespace
}  // namespace zavtest
