// The contest stage lists and details over a real user database in Asia/Shanghai: the user's
// city first, who may join a stage, past stages by the year they ended, the stage's actions
// and which addresses a page may link, how each page ends without a user or after a database
// error, hostile stored texts through the real templates, and the shared contest rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/db/database.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/contest/content_contestlist_controller.h"
#include "zavenko/pages/contest/group_grade_answers.h"
#include "zavenko/pages/contest/stage_list.h"
#include "zavenko/pages/contest_rules.h"
#include "zavenko/pages/page_kit.h"

namespace zavtest {
namespace {

using namespace zavenko::page_kit;

// The past list's rows, cell by cell.
const char kListTemplate[] =
    "<TMPL_VAR BELONG_TYPE>|<TMPL_VAR CUR_STAGE_ID>|<TMPL_VAR FILTER_YEAR>"
    "<TMPL_LOOP STAGE_INFO>[<TMPL_VAR ACTIVITY_ID>|<TMPL_VAR STAGE_ID>|<TMPL_VAR STAGE_STATUS>|"
    "<TMPL_VAR STAGE_STATUSDESC>|<TMPL_VAR STAGE_NAME>|<TMPL_VAR STAGE_ORGANIZER>|"
    "<TMPL_VAR STAGE_TIMELINE>|<TMPL_VAR STAGE_IS_HOT>|<TMPL_VAR STAGE_HAS_PIC>|"
    "<TMPL_VAR STAGE_IMG_LOCAL>|<TMPL_VAR STAGE_IMG_WEB>|<TMPL_VAR IS_LOADED>|"
    "<TMPL_VAR STAGE_COULD_JOIN>|<TMPL_VAR STAGE_IS_JOINED>]</TMPL_LOOP>";
// The ids form: the page's first stage, the year, then one bracket per stage in page order, so
// "6|2017[6][2]" says that stage 6 leads the list for 2017.
const char kIdsTemplate[] =
    "<TMPL_VAR CUR_STAGE_ID>|<TMPL_VAR FILTER_YEAR><TMPL_LOOP STAGE_INFO>[<TMPL_VAR "
    "STAGE_ID>]</TMPL_LOOP>";
// The current list writes its stages' cards as markup.
const char kCardsTemplate[] =
    "<TMPL_VAR BELONG_TYPE>|<TMPL_VAR CUR_STAGE_ID>|<TMPL_VAR FILTER_YEAR>#<TMPL_VAR STAGE_CARDS>";

// What a test reads of the current list's cards: all a card shows, the stage with its two join
// states, or only the stages.
enum class Cards { kShown, kJoin, kIds };

// The text from after `open` to `close`, the first `open` found at or after `from` in `text`;
// "?" when either is missing.
std::string Between(const std::string& text, const std::string& open, const std::string& close,
                    size_t from = 0) {
  const size_t start = text.find(open, from);
  // A missing mark gives "?" rather than an empty text, so a cell the page failed to write can't
  // pass for one that is meant to be empty.
  if (start == std::string::npos) return "?";
  const size_t end = text.find(close, start + open.size());
  if (end == std::string::npos) return "?";
  return text.substr(start + open.size(), end - start - open.size());
}

// An element's text, from the first tag of `marker` to its end.
std::string ElementText(const std::string& card, const std::string& marker) {
  // The marker stands inside the tag's class, so the search goes on from there to the ">" that
  // ends the tag: class="stage-name">Stage</span> gives "Stage".
  const size_t at = card.find(marker);
  return at == std::string::npos ? "?" : Between(card, ">", "</span>", at);
}

// A flag shown twice, as a data attribute and as a tag: "1" or "0" when the two agree.
std::string ShownFlag(const std::string& card, const std::string& attribute,
                      const std::string& tag) {
  const std::string flag = Between(card, attribute + "=\"", "\"");
  const bool has_tag = card.find(tag) != std::string::npos;
  // When the attribute and the tag disagree the result is "?(1)" or "?(0)", which equals no
  // expected cell, so the comparison in the test fails and shows what the attribute held.
  return flag == (has_tag ? "1" : "0") ? flag : "?(" + flag + ")";
}

// The rendered current list as "<belongType>|<first stage>|" and a "[...]" for each card, in
// the page's order; "" for an empty page.
std::string CardsText(const std::string& page, Cards form) {
  const size_t hash = page.find('#');
  // kCardsTemplate writes a '#' before the cards. A page without one is handed back as it is,
  // which lets the tests after a database error compare with "".
  if (hash == std::string::npos) return page;
  std::string text = page.substr(0, hash);
  // Drops the belong type in front: "0|2|" becomes "2|". The join form keeps nothing of the head,
  // since its tests compare the cards alone.
  if (form == Cards::kIds) text = text.substr(text.find('|') + 1);
  if (form == Cards::kJoin) text.clear();
  const std::string opening = "<div class=\"card stage\"";
  for (size_t at = page.find(opening, hash); at != std::string::npos;) {
    // Searching from at + 1 steps past the opening just found. The card then runs up to the next
    // opening, or to the end of the page when there is none.
    const size_t next = page.find(opening, at + 1);
    const std::string card = page.substr(at, next == std::string::npos ? next : next - at);
    // Moved on before the two continue statements below; after them, the short forms would read
    // the same card forever.
    at = next;
    const std::string stage = Between(card, "data-stage-id=\"", "\"");
    const std::string could = ShownFlag(card, "data-could-join", "btn primary join");
    const std::string joined = ShownFlag(card, "data-joined", "stage-tag joined");
    if (form == Cards::kIds) {
      text += "[" + stage + "]";
      continue;
    }
    if (form == Cards::kJoin) {
      text += "[" + stage + ":" + could + joined + "]";
      continue;
    }
    // The source is read only for a card with a picture element. Without this test Between would
    // give "?" where the expected cell of a stage without a picture is empty.
    const bool has_picture = card.find("<img class=\"stage-pic\"") != std::string::npos;
    text += "[" + Between(card, "data-activity-id=\"", "\"") + "|" + stage + "|" +
            Between(card, "data-status=\"", "\"") + "|" + ElementText(card, "stage-status") +
            "|" + ElementText(card, "stage-name") + "|" + Between(card, "主办：", "</span>") +
            "|" + ElementText(card, "stage-dates") + "|" +
            (card.find("stage-tag hot") != std::string::npos ? "1" : "0") + "|" +
            (has_picture ? Between(card, "src=\"", "\"") : "") + "|" + could + "|" + joined + "]";
  }
  return text;
}
// Fifteen cells, then the two actions as title=address. A variable the page leaves unset shows as
// nothing between its bars, so the expected texts also tell unset from "0".
const char kDetailTemplate[] =
    "<TMPL_VAR STAGE_ID>|<TMPL_VAR ACTIVITY_ID>|<TMPL_VAR STAGE_STATUS>|<TMPL_VAR "
    "STAGE_STATUSDESC>|<TMPL_VAR STAGE_NAME>|<TMPL_VAR STAGE_ORGANIZER>|<TMPL_VAR "
    "STAGE_TIMELINE>|<TMPL_VAR STAGE_STAGEDESC>|<TMPL_VAR STAGE_IS_HOT>|<TMPL_VAR "
    "STATE_BELONG_TYPE>|<TMPL_VAR STAGE_IS_JOINED>|<TMPL_VAR STAGE_COULD_JOIN>|<TMPL_VAR "
    "STAGE_HAS_PIC>|<TMPL_VAR STAGE_IMG_LOCAL>|<TMPL_VAR STAGE_IMG_WEB>|"
    "<TMPL_VAR ACTION_ONE_TITLE>=<TMPL_VAR ACTION_ONE_URL>|"
    "<TMPL_VAR ACTION_TWO_TITLE>=<TMPL_VAR ACTION_TWO_URL>";

// The length is spelled out because the literal holds zero bytes; built from the pointer alone,
// the string would end at the first of them.
const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Local midnight of a day in Shanghai, in milliseconds.
int64_t LocalMs(int year, int month, int day) {
  // mktime reads the fields in the process's time zone, so this is right only after SetUpTestSuite
  // has set it. LocalMs(2017, 1, 1) is 1483200000000, eight hours before midnight UTC.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_isdst = 0;
  return static_cast<int64_t>(mktime(&t)) * 1000;
}

// A stage row's columns, with what most cases want.
struct Stage {
  int activity = 1, stage = 1;
  std::string city = "all";
  std::string name = "Stage";
  int activityType = 0, status = 1, belongType = 0;
  std::string img, statusDesc = "进行中", organizer = "教研室", description = "About";
  // The end is midnight of 20 April in Shanghai but still 19 April in UTC, so the dates the tests
  // expect hold only in the suite's time zone.
  std::string start = "1488700800000", end = "1492617600000";  // 2017.03.5 - 2017.04.20
  // The stage's own address. The detail page uses it for the first action when activityType is 1,
  // in place of the address in the stage information.
  std::string url;
  bool hot = false;
};

// Each test gets a signed-in user in city "1" and the third grade, fills the user's tables with
// AddStage and AddStageInfo, and renders through List, History, Detail or HistoryDetail with the
// small templates above. Pages come back as one line of cells, so a single comparison covers
// order, count and content.
class ContestPages : public PageFixture {
 protected:
  static void SetUpTestSuite() {
    // Set for the whole process before the suite's first test. The day texts on the pages and the
    // edges of a year on the past list both depend on it.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  void SetUp() override {
    SignIn();
    // The city takes part in two separate rules: stages stored with exactly this city come first,
    // and a stage must admit it to be joinable. The grade word below is what group lists write as
    // "g3".
    runner_.SetCurUserCityId("1");
    runner_.SetCurUserGradeName("三年级");
  }

  // Rows are stored in the order of the calls, which is the order the lists fall back on. isJoined
  // is written as 0 here, so a joined state in a test comes from SetUserJoined.
  void AddStage(const Stage& s, const char* table = "zav_activitylist") {
    ExecUser(std::string("insert into ") + table +
             " (stageId, activityId, cityId, name, description, img, startTime, endTime, "
             "activityType, status, statusDesc, isHome, isHot, url, organizer, belongType, "
             "isJoined) values (" +
             std::to_string(s.stage) + ", " + std::to_string(s.activity) + ", " + Quoted(s.city) +
             ", " + Quoted(s.name) + ", " + Quoted(s.description) + ", " + Quoted(s.img) + ", " +
             Quoted(s.start) + ", " + Quoted(s.end) + ", " + std::to_string(s.activityType) + ", " +
             std::to_string(s.status) + ", " + Quoted(s.statusDesc) + ", 0, " +
             (s.hot ? "1" : "0") + ", " + Quoted(s.url) + ", " + Quoted(s.organizer) + ", " +
             std::to_string(s.belongType) + ", 0)");
  }
  // Stage information is keyed by the stage alone, without an activity, so rows of several
  // activities with the same stage id share it.
  void AddStageInfo(int stage, const std::string& groups, const std::string& one_title = "",
                    const std::string& one_url = "", const std::string& two_title = "",
                    const std::string& two_url = "", const char* table = "zav_activitystageinfo") {
    ExecUser(std::string("insert into ") + table +
             " (stageId, name, actionOneTitle, actionOneUrl, actionTwoTitle, actionTwoUrl, "
             "resGroupList, showScore, trainingType) values (" +
             std::to_string(stage) + ", 'n', " + Quoted(one_title) + ", " + Quoted(one_url) + ", " +
             Quoted(two_title) + ", " + Quoted(two_url) + ", " + Quoted(groups) + ", 0, 0)");
  }
  // Renders the current list and reduces its card markup to the asked form. The query is what
  // would follow the page's name, such as "belongType=1".
  std::string List(const std::string& query = "", Cards form = Cards::kShown) {
    return CardsText(Render("content_contestlist.tpl", kCardsTemplate, query), form);
  }
  // The past list writes its rows through a template loop rather than as markup, so its text is
  // compared directly, without CardsText.
  std::string History(const std::string& query, const char* tpl = kIdsTemplate) {
    return Render("content_contestlist_history.tpl", tpl, query);
  }
  std::string Detail(const std::string& query) {
    return Render("content_contestdetail.tpl", kDetailTemplate, query);
  }
  // Uses the same template as Detail, so the same cells can be compared; the page's name is all
  // that differs.
  std::string HistoryDetail(const std::string& query) {
    return Render("content_contestdetail_history.tpl", kDetailTemplate, query);
  }
};

// Meant for the third and the fourth grade, so a change of the user's grade from three to four
// leaves a stage with this text joinable.
const char kGradeThree[] = R"([{"id":1,"name":"G","gradeIds":"g3,g4","resList":[]}])";

TEST_F(ContestPages, ListShowsTheUsersCityFirstThenTheOthersInStoredOrder) {
  // Puts the picture of stage 2 in the download folder. It is looked up by the last part of the
  // stored path, so "img/s2.png" is found as "s2.png".
  dir_.WriteFile("activity_img_dl/s2.png", kPngBytes);
  Stage s;
  // One Stage is changed and stored again and again, so a field set for one row stays for the
  // next; that is why img and hot are reset further down.
  s.stage = 1, s.city = "2,1";
  AddStage(s);
  s.stage = 2, s.city = "1", s.img = "img/s2.png", s.hot = true;
  AddStage(s);
  s.stage = 3, s.city = "all", s.img = "/img/s3.png", s.hot = false;
  AddStage(s);
  s.stage = 4, s.city = "", s.img = "";
  AddStage(s);
  s.stage = 5, s.city = "1";
  AddStage(s);
  // Still has city "1" from stage 5 but another belong type, so it must be missing from the
  // default list and stand alone under belongType=1.
  s.stage = 6, s.belongType = 1;
  AddStage(s);
  const std::string page = List();
  // The bracket's "1" is the first card's activity; the first stage is the "2" before it.
  EXPECT_EQ(page.substr(0, 6), "0|2|[1") << page;
  // The picture kept, the one on the service, none.
  const std::string row2 =
      "[1|2|1|进行中|Stage|教研室|2017.03.5-2017.04.20|1|../activity_img_dl/s2.png|0|0]";
  // The stored path starts with a slash here and must not lead to a doubled one in the address.
  // None of these rows is joinable, because no stage information was stored.
  const std::string row3 =
      "[1|3|1|进行中|Stage|教研室|2017.03.5-2017.04.20|0|http://127.0.0.1:1/img/s3.png|0|0]";
  const std::string row4 = "[1|4|1|进行中|Stage|教研室|2017.03.5-2017.04.20|0||0|0]";
  EXPECT_NE(page.find(row2), std::string::npos) << page;
  EXPECT_NE(page.find(row3), std::string::npos) << page;
  EXPECT_NE(page.find(row4), std::string::npos) << page;
  // Stages 2 and 5 have exactly the user's city and come first; then 1, 3 and 4 follow as stored.
  // "2,1" contains the city but is no exact match, so stage 1 gets no precedence.
  EXPECT_EQ(List("", Cards::kIds), "2|[2][5][1][3][4]");
  EXPECT_EQ(List("belongType=1", Cards::kIds), "6|[6]");
  // A type that no stage has gives -1 as the first stage and no cards. Were the text read as 0,
  // the five stages above would show.
  EXPECT_EQ(List("belongType=7abc", Cards::kIds), "-1|");
}

TEST_F(ContestPages, ListSaysWhoMayJoinEachStage) {
  // Nested past the parser's depth after a group that matches.
  const std::string deep =
      R"([{"gradeIds":"g3"},)" + std::string(70, '[') + std::string(70, ']') + "]";
  // Each row differs from case 1 in what it tests. activityType 1 or status 2 bars joining
  // whatever the groups say (3, 4). City lists are compared piece by piece between commas with
  // blanks kept, so "3,1" holds city 1 but "3, 1" holds " 1" (5, 6), and an empty city works like
  // "all" (8). Grade lists go the same way: "g30" is not "g3", and "g30, g3" has no piece equal to
  // "g3" (15, 16).
  const struct {
    int stage;
    int activityType, status;
    const char* city;
    const char* groups;  // nullptr: no stage information
    bool joined;
    const char* cells;  // could join, joined
  } cases[] = {
      {1, 0, 1, "all", kGradeThree, false, "10"},
      {2, 0, 1, "all", kGradeThree, true, "01"},
      {3, 1, 1, "all", kGradeThree, false, "00"},
      {4, 0, 2, "all", kGradeThree, false, "00"},
      {5, 0, 1, "3,1", kGradeThree, false, "10"},
      {6, 0, 1, "3, 1", kGradeThree, false, "00"},
      {7, 0, 1, "2", kGradeThree, false, "00"},
      {8, 0, 1, "", kGradeThree, false, "10"},
      {9, 0, 1, "all", R"({"gradeIds":"g3"})", false, "00"},
      {10, 0, 1, "all", "[]", false, "00"},
      {11, 0, 1, "all", "not json", false, "00"},
      {12, 0, 1, "all", nullptr, false, "00"},
      {13, 0, 1, "all", R"([{"gradeIds":"g1,,g3"}])", false, "10"},
      {14, 0, 1, "all", R"([{"gradeIds":""}])", false, "00"},
      {15, 0, 1, "all", R"([1, {"gradeIds":5}, null, {"gradeIds":"g30"}, {"gradeIds":"g3"}])",
       false, "10"},
      {16, 0, 1, "all", R"([{"gradeIds":"g30, g3"}])", false, "00"},
      {17, 0, 1, "all", "", false, "00"},
      // Only a group's own first "gradeIds" counts, and only in a text that is JSON to its end.
      {18, 0, 1, "all", R"([{"gradeIds":7,"gradeIds":"g3"}])", false, "00"},
      {19, 0, 1, "all", R"([{"gradeIds":"g1","gradeIds":"g3"}])", false, "00"},
      {20, 0, 1, "all", R"([{"x":{"gradeIds":"g3"}}, [{"gradeIds":"g3"}]])", false, "00"},
      {21, 0, 1, "all", R"([{"gradeIds":"g3"}, oops])", false, "00"},
      {22, 0, 1, "all", R"([{"gradeIds":"g3"}, "\u0000"])", false, "00"},
      {23, 0, 1, "all", R"([{"grade\u0049ds":"g\u0033"}])", false, "10"},
      {24, 0, 1, "all", R"([{"gradeIds":"g3"}] [])", false, "00"},
      {25, 0, 1, "all", R"([{"gradeIds":"g3"}, 1e999])", false, "00"},
      {26, 0, 1, "all", R"([{"gradeIds":"g3","resList":[{"gradeIds":"g1"}]}])", false, "10"},
      {27, 0, 1, "all", deep.c_str(), false, "00"},
      {28, 0, 1, "all", R"({"groups":{"gradeIds":"g3"}})", false, "00"},
  };
  std::string want;
  for (const auto& c : cases) {
    Stage s;
    // Every case has its own activity, so joining 102 with stage 2 leaves the other rows
    // untouched.
    s.stage = c.stage, s.activity = 100 + c.stage, s.activityType = c.activityType;
    s.status = c.status, s.city = c.city;
    AddStage(s);
    // No row at all (12) and a row with an empty text (17) are different states in the table; both
    // must leave the stage closed.
    if (c.groups) AddStageInfo(c.stage, c.groups);
    if (c.joined) {
      ASSERT_TRUE(runner_.SetUserJoined(100 + c.stage, c.stage));
    }
    // Builds the expected line as the loop goes, "[1:10][2:01][3:00]" and so on, so a card missing
    // or out of place fails as well as a wrong flag.
    want += "[" + std::to_string(c.stage) + ":" + c.cells + "]";
  }
  // The user's city "1" is no exact match for any of them: the stored order stands.
  EXPECT_EQ(List("", Cards::kJoin), want);
  // The same rule called directly, without a render. The two calls differ in the stage alone:
  // stage 1 has a group for the third grade, stage 12 has no stage information.
  EXPECT_TRUE(zavenko::ContentContestlistController::couldJoinStage(1, 1, "all", 0));
  EXPECT_FALSE(zavenko::ContentContestlistController::couldJoinStage(12, 1, "all", 0));
  // A grade outside the twelve words, or one with a trailing blank, matches no group.
  for (const char* grade : {"三年级 ", "学前班", ""}) {
    runner_.SetCurUserGradeName(grade);
    // The join flag comes right after the colon, so ":1" appears if some stage is joinable; the
    // joined stage 2 reads ":01" and does not match.
    EXPECT_EQ(List("", Cards::kJoin).find(":1"), std::string::npos) << grade;
  }
}

// Stages in turn share their texts or not, well-formed or not: each card shows its own, the
// malformed ones repaired.
TEST_F(ContestPages, ListCardsShowEachStagesOwnTexts) {
  // A whole character followed by a byte that cannot occur in UTF-8. The repair must keep the
  // character and turn just that byte into U+FFFD, whose three bytes end the text below.
  const std::string bad = "教\xFF";
  const std::string repaired = "教\xEF\xBF\xBD";
  // Neighbouring rows repeat both texts, one of them or neither, so a text carried over from the
  // card before would show up in the wrong place.
  const struct {
    std::string organizer, state, city;
  } stages[] = {{bad, bad, "1"}, {bad, bad, "1"}, {"教研室", "进行中", "1"},
                {"教研室", bad, "2"}, {bad, "进行中", "1,2"}, {"", "", "1"}};
  std::string want = "0|1|";
  int n = 0;
  for (const auto& t : stages) {
    Stage s;
    // Stage numbers start at 1 and follow the array, which is why the loop below reads
    // stages[stage - 1].
    s.stage = ++n, s.organizer = t.organizer, s.statusDesc = t.state, s.city = t.city;
    AddStage(s);
    // The stage of city "2" gets no groups, so the join flag changes between cards along with the
    // texts.
    AddStageInfo(n, t.city == "2" ? "[]" : kGradeThree);
  }
  // The user's city "1" first.
  for (int stage : {1, 2, 3, 6, 4, 5}) {
    // Stages 1, 2, 3 and 6 have exactly city "1". Stage 5 has "1,2", which makes it joinable but
    // gives it no precedence, so it stays behind stage 4.
    const auto& t = stages[stage - 1];
    auto shown = [&](const std::string& text) { return text == bad ? repaired : text; };
    want += "[1|" + std::to_string(stage) + "|1|" + shown(t.state) + "|Stage|" +
            shown(t.organizer) + "|2017.03.5-2017.04.20|0||" + (t.city == "2" ? "0" : "1") +
            "|0]";
  }
  EXPECT_EQ(List(), want);
}

TEST_F(ContestPages, AChangedGroupListDecidesTheNextRender) {
  Stage s;
  s.stage = 31;
  AddStage(s);
  s.stage = 32;
  AddStage(s);
  AddStageInfo(31, kGradeThree);
  // Both stages start with the same text. The edits below touch stage 31 alone, so an answer kept
  // for the shared text must go on serving stage 32.
  AddStageInfo(32, kGradeThree);
  EXPECT_EQ(List("", Cards::kJoin), "[31:10][32:10]");
  // Each edit of one stage's text, even of a byte the grade test skips, is read anew.
  const struct {
    const char* groups;
    const char* want;
  } edits[] = {
      {R"([{"gradeIds":"g4"}])", "[31:00][32:10]"},   {R"([{"gradeIds":"g3"}])", "[31:10][32:10]"},
      {R"([{"gradeIds":"g3"}] x)", "[31:00][32:10]"}, {"", "[31:00][32:10]"},
      {R"([{"gradeIds":"g3"}])", "[31:10][32:10]"},
  };
  for (const auto& e : edits) {
    // The stored text goes to a joinable list, to a closed one and back, so an answer kept by
    // stage instead of by text would be caught in either direction.
    ExecUser("update zav_activitystageinfo set resGroupList = " + Quoted(e.groups) +
             " where stageId = 31");
    EXPECT_EQ(List("", Cards::kJoin), e.want) << e.groups;
  }
  // The same texts under another grade.
  runner_.SetCurUserGradeName("四年级");
  // Stage 31 now names "g3" alone and closes for the fourth grade; stage 32 still has "g3,g4" and
  // stays open.
  EXPECT_EQ(List("", Cards::kJoin), "[31:00][32:10]");
}

// The lists keep what they read with the file's state: any commit, from the page's own
// connection or another, shows at the next render, and so do the user's city, grade and the
// picture folder, which are not the file's.
TEST_F(ContestPages, ARenderAfterAnyChangeShowsTheChange) {
  Stage s;
  s.stage = 40, s.city = "2";
  AddStage(s);
  // Keeps city "2" from the line above, so the matching group stored for 41 doesn't make it
  // joinable until its city changes.
  s.stage = 41;
  AddStage(s);
  s.stage = 42, s.city = "1";
  AddStage(s);
  AddStageInfo(41, kGradeThree);
  AddStageInfo(42, kGradeThree);
  EXPECT_EQ(List("", Cards::kJoin), "[42:10][40:00][41:00]");
  // Nothing changed since the render before, so this one may be answered from what was kept, and
  // it must read the same.
  EXPECT_EQ(List("", Cards::kJoin), "[42:10][40:00][41:00]");
  ExecUser("update zav_activitylist set name = 'Renamed' where stageId = 42");  // another connection
  EXPECT_NE(List().find("|Renamed|"), std::string::npos);
  // The handle the pages themselves use. Writes through own_write come from the same connection,
  // unlike those through ExecUser, and must be noticed too.
  sql::Database* db = runner_.GetUserDb();
  auto own_write = [db](const std::string& statement) {
    // The record set is a temporary that ends with this statement, so none is left open when the
    // next render or the rollback comes.
    sql::RecordSet(db->getHandle()).query(statement);
  };
  // The change of city affects both rules: 41 becomes joinable and moves ahead of 42, since the
  // two now match the user's city and 41 was stored first.
  own_write("update zav_activitylist set cityId = '1' where stageId = 41");
  EXPECT_EQ(List("", Cards::kJoin), "[41:10][42:10][40:00]");
  {
    // Inside the thread's own transaction the list shows what it wrote so far.
    sql::Transaction writing(*db);
    own_write("delete from zav_activitylist where stageId = 41");
    // The render inside the transaction must not leave its rows behind for later ones: once the
    // scope ends without a commit, stage 41 has to be back.
    EXPECT_EQ(List("", Cards::kJoin), "[42:10][40:00]");
  }
  EXPECT_EQ(List("", Cards::kJoin), "[41:10][42:10][40:00]");  // rolled back
  own_write("update zav_activitystageinfo set resGroupList = '' where stageId = 41");
  EXPECT_EQ(List("", Cards::kJoin), "[41:00][42:10][40:00]");
  // 1 is the activity that Stage gives by default, so this joins the row of stage 42.
  ASSERT_TRUE(runner_.SetUserJoined(1, 42));
  EXPECT_EQ(List("", Cards::kJoin), "[41:00][42:01][40:00]");
  // Without a condition this rewrites the information of both 41 and 42. Stage 41 opens again, 42
  // stays closed because it is joined, and 40 has no row to change.
  own_write("update zav_activitystageinfo set resGroupList = '[{\"gradeIds\":\"g3\"}]'");
  EXPECT_EQ(List("", Cards::kJoin), "[41:10][42:01][40:00]");
  // Not the file's: the user's grade and city, and a picture fetched since.
  runner_.SetCurUserGradeName("四年级");
  EXPECT_EQ(List("", Cards::kJoin), "[41:00][42:01][40:00]");
  runner_.SetCurUserCityId("2");
  // With city "2" the precedence turns around: 40 is now the exact match, and 41 and 42, both of
  // city "1", follow as stored.
  EXPECT_EQ(List("", Cards::kIds), "40|[40][41][42]");
  own_write("update zav_activitylist set img = 'img/p.png' where stageId = 41");
  // The row names a picture that is not in the folder yet, so the card must not point there.
  EXPECT_EQ(List().find("activity_img_dl/p.png"), std::string::npos);
  // Adds a file without touching the database. A list kept purely by the database's state would go
  // on without the local picture.
  dir_.WriteFile("activity_img_dl/p.png", kPngBytes);
  EXPECT_NE(List().find("activity_img_dl/p.png"), std::string::npos);
  // The past list, and a stage added to it under its year.
  EXPECT_EQ(History("filterYear=2017"), "-1|2017");
  // The default end lies in April 2017, so the new row belongs under 2017 and must not appear
  // under 2018.
  Stage past;
  past.stage = 43;
  AddStage(past, "zav_activityhistorylist");
  EXPECT_EQ(History("filterYear=2017"), "43|2017[43]");
  EXPECT_EQ(History("filterYear=2018"), "-1|2018");
}

TEST(ContestRules, KeptGroupAnswersStayRightPastTheirBounds) {
  using zavenko::contest::KeptGroupListMeantForGrade;
  // Blanks after the closing bracket leave the text valid JSON with the same answer; they just
  // make it long.
  const std::string filler(4000, ' ');
  const std::string big =
      R"([{"gradeIds":"g3"}])" + std::string(zavenko::contest::kLargestKept, ' ');
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(KeptGroupListMeantForGrade(big, "g3"));
    // The same text under another grade: an answer kept by text alone would wrongly repeat the one
    // above.
    EXPECT_FALSE(KeptGroupListMeantForGrade(big, "g4"));
    // Enough distinct texts to start the kept answers over more than once.
    for (size_t i = 0; i < 3 * zavenko::contest::kKeptBytes / filler.size(); ++i) {
      // The number makes each text distinct, and the grades run from g1 to g12 in turn. i = 2 and
      // i = 14 both give "g3", hence the remainder 2 expected below. At over 4000 bytes each, the
      // texts add up to about three times kKeptBytes.
      const std::string text = R"([{"n":)" + std::to_string(i) + R"(,"gradeIds":"g)" +
                               std::to_string(i % 12 + 1) + R"("}])" + filler;
      ASSERT_EQ(KeptGroupListMeantForGrade(text, "g3"), i % 12 == 2) << i;
    }
    // Differs from the next text by a final zero byte, which makes it no valid JSON. Taken as C
    // strings the two would be equal and one would get the other's answer.
    EXPECT_FALSE(KeptGroupListMeantForGrade(std::string(R"([{"gradeIds":"g3"}])") + '\0', "g3"));
    EXPECT_TRUE(KeptGroupListMeantForGrade(R"([{"gradeIds":"g3"}])", "g3"));
    // No grade matches no group, even for a text just answered with true.
    EXPECT_FALSE(KeptGroupListMeantForGrade(R"([{"gradeIds":"g3"}])", ""));
  }
}

TEST_F(ContestPages, JoiningKeepsTheStageJoinedAndNoLongerJoinable) {
  Stage s;
  s.activity = 9801, s.stage = 9802;
  AddStage(s);
  AddStageInfo(9802, kGradeThree);
  EXPECT_EQ(List("", Cards::kJoin), "[9802:10]");
  ASSERT_TRUE(runner_.SetUserJoined(9801, 9802));
  // Joining swaps the two flags: a joined stage can't be joined again, though its groups, city and
  // status still allow it.
  EXPECT_EQ(List("", Cards::kJoin), "[9802:01]");
  // Signed out and in again, the database opened anew: the join was kept in it.
  runner_.SetCurUserId(-1);
  runner_.SetCurUserId(7);
  EXPECT_EQ(List("", Cards::kJoin), "[9802:01]");
}

TEST_F(ContestPages, HistoryListsTheStagesThatEndedInTheYearNewestFirst) {
  Stage s;
  const struct {
    int stage;
    // In milliseconds, as the tables store times.
    int64_t end;
  } ends[] = {
      {1, LocalMs(2017, 1, 1)},      // the year's first millisecond
      {2, LocalMs(2018, 1, 1) - 1},  // its last
      {3, LocalMs(2018, 1, 1)},      // the next year
      {4, LocalMs(2017, 1, 1) - 1},  // the year before
      {5, LocalMs(2017, 6, 1)},
  };
  for (const auto& e : ends) {
    s.stage = e.stage, s.end = std::to_string(e.end);
    AddStage(s, "zav_activityhistorylist");
  }
  // Ended in March, earlier than 2 and 5, yet leads the expected order: an exact match of the
  // user's city goes before the order by end.
  s.stage = 6, s.city = "1", s.end = std::to_string(LocalMs(2017, 3, 1));
  AddStage(s, "zav_activityhistorylist");
  // A count of another length still falls in its own year.
  s.stage = 7, s.city = "all", s.end = std::to_string(LocalMs(2001, 5, 1));
  // Makes sure the case tests what it should: the ends in 2017 have 13 digits, this one 12.
  // Compared as text, "988646400000" would stand after "1483200000000" although it is earlier.
  ASSERT_EQ(s.end.size(), 12u);
  AddStage(s, "zav_activityhistorylist");
  EXPECT_EQ(History("filterYear=2017"), "6|2017[6][2][5][1]");
  EXPECT_EQ(History("filterYear=2001"), "7|2001[7]");
  // Stage 3 ended in 2018 but has belong type 0, so the two filters together leave nothing.
  EXPECT_EQ(History("filterYear=2018&belongType=1"), "-1|2018");
  // A year that is no number reads as 0, not as a missing one, which would mean the current year.
  EXPECT_EQ(History("filterYear=abc"), "-1|0");
  // A year too large is held at the largest 32-bit value. Cut to 32 bits instead, it would read
  // 1215752191.
  EXPECT_EQ(History("filterYear=99999999999"), "-1|2147483647");
  // No year: this one. Rows of the current list only are not set on the history list.
  std::tm now{};
  // The time is read once, so the expected year and the end of stage 8 come from the same moment.
  const time_t clock = time(nullptr);
  localtime_r(&clock, &now);
  const std::string year = std::to_string(now.tm_year + 1900);
  s.stage = 8, s.end = std::to_string(static_cast<int64_t>(clock) * 1000);
  AddStage(s, "zav_activityhistorylist");
  EXPECT_EQ(History(""), "8|" + year + "[8]");
  const std::string row = History("", kListTemplate);
  // The status cell between the stage id and its description is empty, since the past list sets no
  // status.
  EXPECT_NE(row.find("|8||进行中|"), std::string::npos) << row;
  // Reading from the end: joined is "0", while the join flag and IS_LOADED before it are unset.
  EXPECT_EQ(row.substr(row.size() - 5), "|||0]") << row;
}

TEST_F(ContestPages, ListsEndEmptyAfterADatabaseErrorAndWithDefaultsWithoutAUser) {
  // An empty table is no error: the page still renders, with -1 for the first stage.
  EXPECT_EQ(List(), "0|-1|");
  EXPECT_EQ(History("filterYear=2017"), "-1|2017");
  Stage s;
  AddStage(s);
  ExecUser("drop table zav_activitystageinfo");
  // The stage's own row is still there, but the list also needs the information table; failing to
  // read it empties the whole page instead of showing the stage as closed.
  EXPECT_EQ(List(), "");
  ExecUser("drop table zav_activitylist");
  ExecUser("drop table zav_activityhistorylist");
  EXPECT_EQ(History(""), "");
  runner_.SetCurUserId(-1);
  // Without a user the page keeps its head and the belong type from the query, which sets this
  // state apart from the empty page after an error.
  EXPECT_EQ(List("belongType=3"), "3|-1|");
}

TEST_F(ContestPages, DetailShowsTheStageAndItsTwoActions) {
  dir_.WriteFile("activity_img_dl/cached.png", kPngBytes);
  Stage s;
  s.activity = 5, s.stage = 6, s.img = "x/cached.png", s.hot = true, s.belongType = 2;
  s.url = "https://contest.example/stage6";
  AddStage(s);
  AddStageInfo(6, kGradeThree, "进入训练", "main_trainingZvds.tpl?activityId=5&stageId=6", "排行榜",
               "https://contest.example/rank");
  // After the description come hot 1, belong type 2, joined 0, joinable 1 and picture 1. The
  // picture is at hand, so its web address stays empty.
  EXPECT_EQ(Detail("activityId=5&stageId=6"),
            "6|5|1|进行中|Stage|教研室|2017.03.5-2017.04.20|About|1|2|0|1|1|"
            "../activity_img_dl/cached.png||进入训练=main_trainingZvds.tpl?activityId=5&stageId=6|"
            "排行榜=https://contest.example/rank");
  ASSERT_TRUE(runner_.SetUserJoined(5, 6));
  // Belong type 2, now joined 1 and joinable 0, then the picture flag.
  EXPECT_NE(Detail("activityId=5&stageId=6").find("|2|1|0|1|"), std::string::npos);
  // A contest of kind 1 opens its own address; its second action goes.
  ExecUser("update zav_activitylist set activityType = 1, img = 'y/new.png'");
  // The new picture is not in the folder: its flag is 0, but both its local path and its web
  // address are given. The first action keeps its title and takes the stage's url, and the second
  // loses title and address.
  EXPECT_EQ(Detail("activityId=5&stageId=6"),
            "6|5|1|进行中|Stage|教研室|2017.03.5-2017.04.20|About|1|2|1|0|0|"
            "../activity_img_dl/new.png|http://127.0.0.1:1/y/new.png|"
            "进入训练=https://contest.example/stage6|=");
  // Stage information without a stage record: the first caption only.
  AddStageInfo(8, "[]", "看看", "https://a.example", "再看", "https://b.example");
  // The ids come from the query, the cells of the missing record stay unset, and the picture flag
  // is 0. The stored address is dropped even though it is one that could be linked.
  EXPECT_EQ(Detail("activityId=5&stageId=8"), "8|5|||||||||||0|||看看=|=");
  // Missing ids read as 0 and still give a page; a negative one, as in the next two checks, gives
  // none.
  EXPECT_EQ(Detail(""), "0|0|||||||||||0|||=|=");
  EXPECT_EQ(Detail("activityId=5&stageId=-1"), "");
  EXPECT_EQ(Detail("activityId=-5&stageId=6"), "");
}

TEST_F(ContestPages, DetailLinksOnlyWebAddressesAndProgramPages) {
  Stage s;
  s.stage = 6;
  AddStage(s);
  const struct {
    // The address as stored, and below it what the page may link: the same text, the bare page
    // name once the vidavo prefix is taken off, or nothing.
    const char* url;
    const char* linked;
  } cases[] = {
      {"https://contest.example/a?b=1", "https://contest.example/a?b=1"},
      {"HTTP://contest.example", "HTTP://contest.example"},
      {"main_trainingZvds.tpl?activityId=1&stageId=6",
       "main_trainingZvds.tpl?activityId=1&stageId=6"},
      {"vidavo://webapps/rorivivozu/content_contestlist.tpl", "content_contestlist.tpl"},
      {"javascript:alert(1)", ""},
      {"JavaScript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"vidavo://webapps/unit_zip_dl/53/x/index.html", ""},
      {"vidavo://webapps/7.db", ""},
      {"vidavo-unit://00/x.html", ""},
      {"zav:open", ""},
      {"../main.html", ""},
      {"main.tpl#x", ""},
      {" https://contest.example", ""},
      {"https://", ""},
      {"data:text/html,<script>alert(1)</script>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(LinkableActionAddress(c.url), c.linked);
    // The first stored row of a stage decides, so without clearing the table the first case would
    // answer for all later ones.
    ExecUser("delete from zav_activitystageinfo");
    AddStageInfo(6, "[]", "甲", c.url, "乙", c.url);
    const std::string page = Detail("activityId=1&stageId=6");
    // Both actions carry the same address and end the template, so the text from the first title
    // on checks the rule for each of them.
    EXPECT_EQ(page.substr(page.find("甲=")), std::string("甲=") + c.linked + "|乙=" + c.linked);
  }
  // The length 20 keeps the zero byte and the "x" after it in the string; a constructor without it
  // would stop at the valid address in front.
  EXPECT_EQ(LinkableActionAddress(std::string("https://a.example/\0x", 20)), "");
  // A web address of over 100000 characters is refused, while the page name with its 4024
  // characters below is accepted whole.
  EXPECT_EQ(LinkableActionAddress("https://a.example/" + std::string(100000, 'a')), "");
  // A page with a long query is read without a pattern that recurses per character.
  const std::string query = "main_trainingZvds.tpl?x=" + std::string(4000, 'a');
  EXPECT_EQ(LinkableActionAddress(query), query);
  // A page needs a name before ".tpl", and after it the address must end or go on with a query.
  EXPECT_EQ(LinkableActionAddress(".tpl?x=1"), "");
  EXPECT_EQ(LinkableActionAddress("main.tplx"), "");
}

TEST_F(ContestPages, HistoryDetailReadsThePastTablesWithoutAStatus) {
  Stage s;
  s.activity = 3, s.stage = 4, s.name = "Past";
  AddStage(s, "zav_activityhistorylist");
  // The current list gets activity 1 with stage 1, so it is not empty, yet has no row for the ids
  // asked below.
  AddStage(Stage{}, "zav_activitylist");
  AddStageInfo(4, "[]", "回顾", "https://a.example", "成绩", "https://b.example",
               "zav_activityhistorystageinfo");
  // The status and the join flag are unset, but joined is "0". Both actions keep their own
  // addresses.
  EXPECT_EQ(HistoryDetail("activityId=3&stageId=4"),
            "4|3||进行中|Past|教研室|2017.03.5-2017.04.20|About|0|0|0||0|||"
            "回顾=https://a.example|成绩=https://b.example");
  // The same ids on the current page find nothing, which shows that the two pages read separate
  // tables.
  EXPECT_EQ(Detail("activityId=3&stageId=4"), "4|3|||||||||||0|||=|=");
  ExecUser("drop table zav_activityhistorystageinfo");
  EXPECT_EQ(HistoryDetail("activityId=3&stageId=4"), "");
  runner_.SetCurUserId(-1);
  // Without a user the page looks like one whose record was not found, not like the empty one
  // after an error.
  EXPECT_EQ(HistoryDetail("activityId=3&stageId=4"), "4|3|||||||||||0|||=|=");
}

// The real templates: hostile stored texts stay text, and no address the page may not open
// becomes a link.
TEST_F(ContestPages, RealTemplatesKeepHostileTextsAsText) {
  for (const char* name : {"content_contestlist.tpl", "content_contestlist_history.tpl",
                           "content_contestdetail.tpl", "content_contestdetail_history.tpl",
                           "contest_head.inc", "contest_stage_picture.inc", "contest_detail.inc"}) {
    // Copies the installed templates, with the .inc parts they include, into the test's folder, so
    // that they render over the test's database.
    std::ifstream in(std::string(ZAV_WEBAPPS_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that can't be opened also reads as an empty text, so this stops the test before it
    // renders a copy with nothing in it.
    ASSERT_FALSE(text.str().empty()) << name;
    dir_.WriteFile(std::string("rorivivozu/") + name, text.str());
  }
  // Holds a tag, the end of a script element and both kinds of quote, to cover a text placed in
  // markup, in an attribute or in a script.
  const std::string hostile = "<img src=x onerror=alert(1)></script><b>\"'&";
  Stage s;
  s.activity = 1, s.stage = 2, s.name = hostile + std::string(100000, 'N');
  s.description = hostile, s.statusDesc = hostile, s.organizer = hostile, s.img = "../../x\"'<.png";
  // The end is now because the past list is asked without a year and would otherwise leave the row
  // out.
  s.end = std::to_string(static_cast<int64_t>(time(nullptr)) * 1000);
  AddStage(s);
  AddStage(s, "zav_activityhistorylist");
  // Puts a zero byte into the middle of the stored name, so that the markup comes after the point
  // where a C string would end.
  ExecUser("update zav_activityhistorylist set name = 'a' || char(0) || '</script><b>x'");
  for (const char* table : {"zav_activitystageinfo", "zav_activityhistorystageinfo"})
    AddStageInfo(2, kGradeThree, hostile, "javascript:alert(1)", hostile, "vidavo://webapps/x.db",
                 table);
  for (const auto& [name, query] :
       {std::pair<const char*, const char*>{"content_contestlist.tpl", ""},
        {"content_contestlist_history.tpl", ""},
        {"content_contestdetail.tpl", "activityId=1&stageId=2"},
        {"content_contestdetail_history.tpl", "activityId=1&stageId=2"}}) {
    SCOPED_TRACE(name);
    std::unique_ptr<zavenko::PageController> c =
        zavenko::createPageController(dir_.Join(std::string("rorivivozu/") + name));
    ASSERT_NE(c, nullptr);
    const std::string page = c->render(query);
    // The checks for absent texts below would all pass on an empty page.
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    EXPECT_EQ(page.find("</script><b>"), std::string::npos);
    EXPECT_EQ(page.find("javascript:"), std::string::npos);
    EXPECT_EQ(page.find("x.db"), std::string::npos);
    // The escaped form has to be there: the text was shown as text, not left out.
    EXPECT_NE(page.find("&lt;img src=x"), std::string::npos);
  }
}

TEST(ContestRules, ResourceFileIds) {
  const struct {
    // The expected id is the last part of the path, after a slash, backslash or both, without its
    // last extension: "x.zip.bak" gives "x.zip". A leading dot starts no extension, so ".zip"
    // stays. Names that would come out as dots, or that hold a zero byte or a colon, give an empty
    // id.
    std::string path, id;
  } cases[] = {
      {"pkg.ZIP", "pkg"},
      {"x.zip.bak", "x.zip"},
      {"a.zip", "a"},
      {".zip", ".zip"},
      {"abc", "abc"},
      {"http://res.example/zip/53/abc.zip", "abc"},
      {"dir\\abc.zip", "abc"},
      {"", ""},
      {"a/..", ""},
      {"..zip", ""},
      {"../", ""},
      {"x/", ""},
      {std::string("x\0y.zip", 7), ""},
      {"c:abc.zip", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResourceFileId(c.path), c.id) << c.path;
}

TEST(ContestRules, ResourcePackageState) {
  TempDir dir;
  // The __zav__ file marks a complete package. "spoken" also has the allSen.dat that training type
  // 1 asks for, and "half" has content but no marker.
  dir.WriteFile("unit_zip_dl/AcitivityRes/plain/__zav__", "");
  dir.WriteFile("unit_zip_dl/AcitivityRes/spoken/__zav__", "");
  dir.WriteFile("unit_zip_dl/AcitivityRes/spoken/allSen.dat", "x");
  dir.WriteFile("unit_zip_dl/AcitivityRes/half/list.xml", "<xml/>");
  // A marker one folder up. The id ".." would reach it if joined to the path, so its case shows
  // that the id itself is refused, not merely not found.
  dir.WriteFile("unit_zip_dl/__zav__", "");
  const struct {
    // A negative id counts as ready whatever the file id says; the cases with id 3 depend on the
    // folder.
    int id;
    const char* file_id;
    int training_type;
    bool ready;
  } cases[] = {
      {-1, "", 0, true},        {-5, "../..", 1, true},
      {3, "plain", 0, true},    {3, "plain", 1, false},
      {3, "spoken", 1, true},   {3, "half", 0, false},
      {3, "missing", 0, false}, {3, "..", 0, false},
      {3, "", 0, false},        {3, "../AcitivityRes/plain", 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ContestResourceReady(dir.path(), c.id, c.file_id, c.training_type), c.ready)
        << c.id << " " << c.file_id << " " << c.training_type;
  EXPECT_STREQ(UnitZipState(ContestResourceReady(dir.path(), 3, "plain", 0)), "already_zipfile");
}

TEST(ContestRules, ResourceGroupsFromTheStageText) {
  const std::string text =
      R"([{"id":7,"name":"朗读","uploadAudio":1,"gradeIds":"g3,,g4","resList":[)"
      R"({"id":11,"resName":"Read","resPath":"zip/53/r.zip","resImg":"i.png","resType":53},)"
      R"({"id":"x","resName":5},"junk",{"id":-1}]},)"
      R"("not a group",{"id":8,"resList":{}},{"id":7,"name":"second of 7"}])";
  // Entries of the wrong kind are skipped one by one: the text among the groups and the one among
  // the resources go, and their neighbours stay.
  const std::vector<ContestGroup> groups = ParseResGroups(text);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].name, "朗读");
  EXPECT_EQ(groups[0].uploadAudio, 1);
  // The empty piece between the two commas of "g3,,g4" is dropped.
  EXPECT_EQ(groups[0].gradeIds, (std::vector<std::string>{"g3", "g4"}));
  ASSERT_EQ(groups[0].resList.size(), 3u);
  EXPECT_EQ(groups[0].resList[0].resPath, "zip/53/r.zip");
  EXPECT_EQ(groups[0].resList[0].resType, 53);
  // An id given as text leaves the resource in place with id 0 and sets idIsText, which tells it
  // from a real 0. Its resName is a number and reads as empty.
  EXPECT_TRUE(groups[0].resList[1].idIsText);
  EXPECT_EQ(groups[0].resList[1].id, 0);
  EXPECT_EQ(groups[0].resList[1].resName, "");
  EXPECT_EQ(groups[0].resList[2].id, -1);
  // Group 8 has an object where the list should be; the group is kept, with no resources.
  EXPECT_TRUE(groups[1].resList.empty());
  ASSERT_NE(FindResGroup(groups, 7), nullptr);
  // Two groups have id 7, and the first in the text is the one found.
  EXPECT_EQ(FindResGroup(groups, 7)->name, "朗读");
  EXPECT_EQ(FindResGroup(groups, 9), nullptr);
  // A text that is not a JSON array to its end, nests too deeply or holds a zero character in a
  // name gives no groups at all, not those read so far.
  for (const std::string& bad :
       {std::string(), std::string("{}"), std::string("nope"), std::string(100000, '['),
        std::string("[{\"id\":1,\"name\":\"a\\u0000b\"}]")})
    EXPECT_TRUE(ParseResGroups(bad).empty()) << bad.substr(0, 20);
  const std::string long_name = std::string(100000, 'n');
  EXPECT_EQ(ParseResGroups("[{\"name\":\"" + long_name + "\"}]").at(0).name, long_name);
}

TEST_F(ContestPages, GroupResultsKeepTheFirstScoreOfEachResource) {
  const auto add = [&](int obj, int type, int action, double fraction, bool ready) {
    // Static, so the count goes on from call to call and each row gets its own resultUuid.
    static int n = 0;
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values ('g" +
        std::to_string(++n) + "', " + std::to_string(obj) + ", 1, " + std::to_string(type) + ", " +
        std::to_string(action) + ", " + std::to_string(fraction) + ", '20260901080000', 0, " +
        (ready ? "1" : "0") + ", 0, 0)");
  };
  // The results of group 35 are stored under the negative id -35, with the resource in actionType.
  add(-35, 2, 10, 80, false);
  add(-35, 2, 10, 90, false);
  add(-35, 2, 11, 70, false);
  add(-35, 3, 12, 60, true);
  // Together with the row above this guards the filter: both are ready, but one has another type
  // and the other the positive id, so neither may count as submitted or add a score.
  add(35, 2, 13, 50, true);
  GroupResults results = FindGroupResults(runner_.GetUserDb(), 35, 2);
  // Resource 10 keeps 80, its first score, and not the later 90.
  EXPECT_EQ(results.scores, (std::map<int32_t, double>{{10, 80}, {11, 70}}));
  EXPECT_FALSE(results.submitted);
  add(-35, 2, 14, 0, true);
  // One ready row among the group's results is enough; the three earlier ones are not ready.
  EXPECT_TRUE(FindGroupResults(runner_.GetUserDb(), 35, 2).submitted);
  EXPECT_TRUE(FindGroupResults(runner_.GetUserDb(), 36, 2).scores.empty());
  runner_.SetCurUserId(-1);
  EXPECT_TRUE(FindGroupResults(runner_.GetUserDb(), 35, 2).scores.empty());
}

TEST_F(ContestPages, StageRecordLookupsTakeTheFirstStoredRow) {
  Stage s;
  s.activity = 4, s.stage = 5, s.name = "first", s.city = "1,2";
  AddStage(s);
  s.name = "second";
  AddStage(s);
  AddStageInfo(5, kGradeThree, "one");
  AddStageInfo(5, "[]", "two");
  ActivityRecord record;
  ASSERT_TRUE(FindActivityRecord(runner_.GetUserDb(), ContestTables::kCurrent, 4, 5, &record));
  EXPECT_EQ(record.name, "first");
  EXPECT_EQ(record.cityId, "1,2");
  // The same ids in the past tables find nothing, since both rows went into the current list.
  EXPECT_FALSE(FindActivityRecord(runner_.GetUserDb(), ContestTables::kHistory, 4, 5, &record));
  StageRecord stage;
  ASSERT_TRUE(FindStageRecord(runner_.GetUserDb(), ContestTables::kCurrent, 5, &stage));
  EXPECT_EQ(stage.actionOneTitle, "one");
  EXPECT_EQ(stage.resGroupList, kGradeThree);
  EXPECT_FALSE(FindStageRecord(runner_.GetUserDb(), ContestTables::kCurrent, 6, &stage));
  // The list too: the first stored group list decides for every row of the stage, and only
  // the row of the activity joined is no longer joinable.
  s.activity = 7;
  // A third row for stage 5, under another activity. The list shows all three, and the "[]" of the
  // second information row would close them if it counted.
  AddStage(s);
  ASSERT_TRUE(runner_.SetUserJoined(7, 5));
  EXPECT_EQ(List("", Cards::kJoin), "[5:10][5:10][5:01]");
}

}  // namespace
}  // namespace zavtest
