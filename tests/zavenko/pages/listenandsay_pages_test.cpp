// The listen-and-say pages: the frame of a unit (words, play data, task result, neighbouring
// units), the outer page and level 2 (one word and its neighbours), over fixture units.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

// A small template standing in for the real page. Each value sits between a short key and a
// semicolon so that Cut can pick it out. The JSON comes last because it holds arbitrary text.
const char kFrame[] =
    "A=<TMPL_VAR SHOW_ANIMAL>;E=<TMPL_VAR EVAL_STATE>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
    "O=<TMPL_VAR OBJ_ID>;BT=<TMPL_VAR BOOK_TYPE>;B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;"
    "I=<TMPL_VAR INTEGRAL_TYPE>;X=<TMPL_VAR IFLY_TRAINING_ENABLE>;"
    "P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR PRE_GO_UNITID>;"
    "N=<TMPL_VAR NEXT_GO_HIDDEN>/<TMPL_VAR NEXT_GO_UNITID>;"
    "R=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR RESULT_UUID>;S=<TMPL_VAR OBJ_UNIT_SENDWAV>;"
    "LN=<TMPL_VAR LESSON_NO>;UN=<TMPL_VAR UNIT_NAME>;D=<TMPL_VAR DISP_TITLE>;"
    "W=<TMPL_IF WORD_INFO>set<TMPL_ELSE>none</TMPL_IF>;"
    "<TMPL_LOOP WORD_INFO>[<TMPL_VAR WORD_ID>|<TMPL_VAR WORD_CONTENT>|<TMPL_VAR WORD_PHONOGRAM>|"
    "<TMPL_VAR WORD_ANNOTATE>|<TMPL_VAR LINE_STYLE>|<TMPL_VAR WORD_STYLE>]</TMPL_LOOP>"
    "J=<TMPL_VAR LIST_XMLDATA>";

// An empty id leaves the itemId element out altogether, which the pages read as id 0. The texts
// are pasted in as XML, so markup meant as text has to be passed as entities.
std::string Item(const std::string& id, const std::string& content, const std::string& phonogram,
                 const std::string& play = "") {
  return "<item>" + (id.empty() ? "" : "<itemId>" + id + "</itemId>") + "<content>" + content +
         "</content><phonogram>" + phonogram + "</phonogram><annotate>注释</annotate><playUrl>" +
         play + "</playUrl></item>";
}

class ListenAndSay : public PageFixture {
 protected:
  // The 0 in the path is the unit type and matches unitType=0 in the queries.
  void WriteUnit(int unit, const std::string& items, const std::string& data = "d") {
    dir_.WriteFile("unit_zip_dl/0/" + std::to_string(unit) + "/list.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><lessonNo>Lesson 1</lessonNo>"
                   "<unitName>Words</unitName><data>" +
                       data + "</data><items>" + items + "</items></xml>");
  }
  std::string Frame(const std::string& query) {
    return Render("listenandsay_ifm.tpl", kFrame, query);
  }
  // Takes the text after the first occurrence of from, up to the next to. Order in the template
  // matters: "N=" would also match inside LN= and UN=, but the plain N= stands before them. If to
  // does not occur, the length becomes huge and substr stops at the end of the page; the calls
  // with "\x01" use this to take the JSON whole. If from is absent, a readable marker comes back
  // and the comparison fails with it.
  std::string Cut(const std::string& page, const std::string& from, const std::string& to) {
    size_t at = page.find(from);
    if (at == std::string::npos) return "<missing " + from + ">";
    at += from.size();
    return page.substr(at, page.find(to, at) - at);
  }
};

TEST_F(ListenAndSay, FrameListsTheWordsWithTheirPlayData) {
  runner_.SetCurUserGradeName("三年级");
  runner_.SetXfSpeechEvaluationForTrainingEnable(true);
  // The five words probe the limits: a missing id, the placeholders null and 无 for a phonogram,
  // contents of 13 and 14 bytes, and phonograms of 34 and 35 bytes.
  WriteUnit(11, Item("1", "apple", "[ˈæpl]", "a1.wav") + Item("", "exactly13byte", "null") +
                    Item("3", "fourteen bytes", "无", "../../../x.wav") +
                    Item("4", "w", std::string(34, 'p')) + Item("5", "v", std::string(35, 'p')));
  const std::string page = Frame("unitId=11&unitType=0&integralType=007");
  EXPECT_EQ(Cut(page, "A=", ";"), "1");
  EXPECT_EQ(Cut(page, "X=", ";"), "1");
  // The integral type is read as a number, so 007 comes out as 7.
  EXPECT_EQ(Cut(page, "I=", ";"), "7");
  EXPECT_EQ(Cut(page, "D=", ";"), "Lesson 1 [Words]");
  // Both placeholders give an empty phonogram. A content of 13 bytes keeps b_style1 and one of 14
  // gets b_style2; a phonogram of 34 bytes keeps lh_style1 and one of 35 gets lh_style2.
  EXPECT_EQ(Cut(page, "W=", "J="),
            "set;[1|apple|[ˈæpl]|注释|lh_style1|b_style1][0|exactly13byte||注释|lh_style1|b_style1]"
            "[3|fourteen bytes||注释|lh_style1|b_style2]"
            "[4|w|" +
                std::string(34, 'p') +
                "|注释|lh_style1|b_style1]"
                "[5|v|" +
                std::string(35, 'p') + "|注释|lh_style2|b_style1]");
  // A play file outside the unit folder gets no address.
  EXPECT_EQ(
      Cut(page, "J=", "\x01"),
      R"({"xml":{"unitId":11,"data":"d","items":[)"
      R"({"itemId":1,"playUrl":"../unit_zip_dl/0/11/a1.wav","itemWavUrl":"","itemScore":0.0},)"
      R"({"itemId":0,"playUrl":"","itemWavUrl":"","itemScore":0.0},)"
      R"({"itemId":3,"playUrl":"","itemWavUrl":"","itemScore":0.0},)"
      R"({"itemId":4,"playUrl":"","itemWavUrl":"","itemScore":0.0},)"
      R"({"itemId":5,"playUrl":"","itemWavUrl":"","itemScore":0.0}]}})");
}

// No list file exists for unit 404, so the page must still render, with hidden links, a zero
// result and an empty JSON object.
TEST_F(ListenAndSay, FrameWithoutAUnitShowsItsDefaults) {
  const std::string page = Frame("unitId=404&unitType=0&evalState=0");
  EXPECT_EQ(Cut(page, "E=", ";"), "0");
  EXPECT_EQ(Cut(page, "P=", ";"), "go_hidden/0");
  EXPECT_EQ(Cut(page, "R=", ";"), "0/");
  EXPECT_EQ(Cut(page, "S=", ";"), "N");
  // This cut runs across several keys at once, from the lesson number up to the JSON, so the
  // semicolons and the names between are part of the expected text.
  EXPECT_EQ(Cut(page, "LN=", "J="), ";UN=;D=;W=none;");
  EXPECT_EQ(Cut(page, "J=", "\x01"), "{}");
  // A file without the root element: separators alone and an empty loop.
  dir_.WriteFile("unit_zip_dl/0/12/list.xml", "<other/>");
  // The title is put together as lesson, space and bracketed unit name, so two empty names leave "
  // []". A unit without a readable file has an entirely empty title instead, and the JSON differs
  // in the same way: an xml object with no items against {}.
  const std::string bare = Frame("unitId=12&unitType=0");
  EXPECT_EQ(Cut(bare, "D=", ";"), " []");
  EXPECT_EQ(Cut(bare, "J=", "\x01"), R"({"xml":{"unitId":12,"data":"","items":[]}})");
  // Files that are no list: not XML, a folder, a link out of the folder.
  dir_.WriteFile("unit_zip_dl/0/13/list.xml", std::string("<xml><items><item>\0", 19));
  // The file written above breaks off inside an item and ends in a NUL byte; the explicit length
  // 19 is what keeps that byte in the string.
  EXPECT_EQ(Cut(Frame("unitId=13&unitType=0"), "J=", "\x01"), "{}");
  // Writing a file below list.xml makes list.xml itself a folder.
  dir_.WriteFile("unit_zip_dl/0/14/list.xml/x", "");
  EXPECT_EQ(Cut(Frame("unitId=14&unitType=0"), "J=", "\x01"), "{}");
  // The empty title, as opposed to " []", shows that no list was read for this unit id.
  EXPECT_EQ(Cut(Frame("unitId=../1&unitType=0"), "D=", ";"), "");
}

// The entities in the fixture are decoded when the XML is read, so the page code really handles
// </script> and an image tag as text.
TEST_F(ListenAndSay, HostileTextsReachThePageOnlyAsText) {
  const std::string long_text(100000, 'x');
  WriteUnit(
      11, Item("1", "&lt;/script&gt;&lt;img src=x&gt;", "'\"", "a.wav") + Item("2", long_text, ""),
      "&lt;/script&gt;");
  const std::string page = Frame("unitId=11&unitType=0&objId=</script>");
  const std::string json = Cut(page, "J=", "\x01");
  // The JSON must contain no < at all, since a </script> inside it would end the script block it
  // is placed in. Parsing it gives the original text back, so the character was escaped and not
  // removed.
  EXPECT_EQ(json.find('<'), std::string::npos);
  rapidjson::Document play;
  ASSERT_TRUE(zavenko::ParseJsonText(json, play));
  EXPECT_STREQ(play["xml"]["data"].GetString(), "</script>");
  // A content of 100000 characters arrives uncut.
  EXPECT_NE(page.find(long_text), std::string::npos);
  // The query text is echoed as it is; the template escapes it.
  EXPECT_EQ(Cut(page, "O=", ";"), "</script>");
}

class ListenAndSayDb : public ListenAndSay {
 protected:
  // Signing in comes first because the rows go into the signed-in user's database. Lesson 1 has
  // the units 10, 20, 11 and 12, of which 20 has type 1; lesson 2 has 30 and 31.
  void SetUp() override {
    SignIn();
    ExecUser(std::string("insert into zav_bookcatalog (bookId, bookName, lessonList, isDel) "
                         "values (3, 'b', ") +
             Quoted(R"([{"lessonId": 1, "unitList": [{"unitId": 10, "unitType": 0},
                       {"unitId": 20, "unitType": 1}, {"unitId": 11, "unitType": 0},
                       {"unitId": 12, "unitType": 0}]},
                       {"lessonId": 2, "unitList": [{"unitId": 30, "unitType": 0},
                       {"unitId": 31, "unitType": 0}]}])") +
             ", 0)");
    // The three tasks differ only in sendDat: an exact Y, a lower-case y and a Y with a trailing
    // space.
    ExecUser(
        "insert into zav_tasklist (taskId, ftime, etime, sendDat, isSubmit) values "
        "(5, '', '', 'Y', 0), (6, '', '', 'y', 0), (7, '', '', 'Y ', 0)");
    // Three results for the same task and unit. Two share actionType 1; the third has actionType 2
    // and must not be taken for this page.
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values "
        "('u-first', 5, 11, 0, 1, 85.5, '', 0, 1, 0, 0), "
        "('u-second', 5, 11, 0, 1, 20, '', 0, 1, 0, 0), "
        "('u-dictation', 5, 11, 0, 2, 70, '', 0, 1, 0, 0)");
  }
};

// Neighbours are looked up within the lesson among units of type 0, and the link shows only if
// that unit's package is ready. For 11 the unit 20 is passed over, giving 10 and 12. For 12 the
// neighbour is 11, which is not ready: the link is hidden and does not reach back to 10. Unit 99
// is not in the lesson, so the last unit, 12, counts as its previous one.
TEST_F(ListenAndSayDb, BookModeOffersTheReadyWordUnitsBesideThisOne) {
  // Units 11 and 31 are left unmarked on purpose; the hidden previous link of unit 12 depends on
  // it.
  runner_.MarkUnitZipFileReady(0, 10);
  runner_.MarkUnitZipFileReady(0, 12);
  runner_.MarkUnitZipFileReady(0, 30);
  const struct {
    const char* query;
    const char* previous;
    const char* next;
  } cases[] = {
      {"unitId=11&bookType=0&bookId=3&lessonId=1", "/10", "/12"},
      {"unitId=11&bookType=0&bookId=3", "/10", "/12"},  // the first lesson
      {"unitId=12&bookType=0&bookId=3&lessonId=1", "go_hidden/0", "go_hidden/0"},  // 11 not ready
      {"unitId=99&bookType=0&bookId=3&lessonId=1", "/12", "go_hidden/0"},
      {"unitId=31&bookType=0&bookId=3&lessonId=2", "/30", "go_hidden/0"},
      {"unitId=11&bookType=2&bookId=3&lessonId=1", "go_hidden/0", "go_hidden/0"},
      {"unitId=11&bookType=0&bookId=0&lessonId=1", "go_hidden/0", "go_hidden/0"},
      {"unitId=11&bookType=1&bookId=3&lessonId=1", "go_hidden/0", "go_hidden/0"},
  };
  for (const auto& c : cases) {
    const std::string page = Frame(c.query);
    EXPECT_EQ(Cut(page, "P=", ";"), c.previous) << c.query;
    EXPECT_EQ(Cut(page, "N=", ";"), c.next) << c.query;
    // Without an objId there is no task, so the result and the send flag keep their defaults.
    EXPECT_EQ(Cut(page, "R=", ";"), "0/") << c.query;
    EXPECT_EQ(Cut(page, "S=", ";"), "N") << c.query;
  }
  // A missing catalogue ends only the neighbour step.
  ExecUser("drop table zav_bookextcatalog");
  // bookType=1 looks in the other catalogue table, dropped just above, and the page still renders
  // with the link hidden.
  EXPECT_EQ(Cut(Frame("unitId=11&bookType=1&bookId=3"), "P=", ";"), "go_hidden/0");
}

TEST_F(ListenAndSayDb, TaskModeShowsTheTaskResultAndHidesTheLinks) {
  // With unit 10 ready, the first case below would show a previous link in book mode; the objId is
  // what hides it.
  runner_.MarkUnitZipFileReady(0, 10);
  // The send flag needs exactly Y, so tasks 6 and 7 give N. The last case asks for unit type 1: no
  // result matches, yet the flag stays Y because it comes from the task alone.
  const struct {
    const char* query;
    const char* result;
    const char* send;
  } cases[] = {
      {"unitId=11&unitType=0&objId=5&bookType=0&bookId=3&lessonId=1", "85.5/u-first", "Y"},
      {"unitId=11&unitType=0&objId=6", "0/", "N"},
      {"unitId=11&unitType=0&objId=7", "0/", "N"},
      {"unitId=11&unitType=1&objId=5", "0/", "Y"},
  };
  for (const auto& c : cases) {
    const std::string page = Frame(c.query);
    EXPECT_EQ(Cut(page, "R=", ";"), c.result) << c.query;
    EXPECT_EQ(Cut(page, "S=", ";"), c.send) << c.query;
    EXPECT_EQ(Cut(page, "P=", ";"), "go_hidden/0") << c.query;
  }
  ExecUser("drop table zav_resultlist");
  // Losing the result table ends the result step and leaves the send flag as it was.
  EXPECT_EQ(Cut(Frame("unitId=11&unitType=0&objId=5"), "S=", ";"), "Y");
}

TEST_F(ListenAndSayDb, OuterPageEchoesTheQueryAndListsThePlayLists) {
  const char kOuter[] =
      "E=<TMPL_VAR EVAL_STATE>;C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
      "O=<TMPL_VAR OBJ_ID>;BT=<TMPL_VAR BOOK_TYPE>;B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;"
      "I=<TMPL_VAR INTEGRAL_TYPE>;<TMPL_IF PLAYLIST_INFO>rows</TMPL_IF>"
      "<TMPL_LOOP PLAYLIST_INFO>[<TMPL_VAR PLAYLIST_ID>|<TMPL_VAR PLAYLIST_NAME>]</TMPL_LOOP>";
  // With this module list and no evalState in the query the page is expected to give E=0, and an
  // explicit evalState=1 gives E=1. The level 2 tests set no list and expect E=1 by default.
  runner_.SetUserModuleList({"M_02@1"});
  const std::string query =
      "caller=c&unitId=007&unitType=0&objId=5&bookType=1&bookId=3&lessonId=2&integralType=007";
  // unitId is echoed as typed, 007, while integralType is turned into a number, 7. With no play
  // lists in the table the loop and its IF block print nothing.
  EXPECT_EQ(Render("pop_listenandsay.tpl", kOuter, query),
            "E=0;C=c;U=007;T=0;O=5;BT=1;B=3;L=2;I=7;");
  ExecUser(
      "insert into zav_playlist (playListId, playListName) values ('p1', '晨读'), ('p2', 'b')");
  // Run again after the insert, so the same query now shows the rows.
  EXPECT_EQ(Render("listenandsay.tpl", kOuter, query + "&evalState=1"),
            "E=1;C=c;U=007;T=0;O=5;BT=1;B=3;L=2;I=7;rows[p1|晨读][p2|b]");
}

// ---- level 2 ---------------------------------------------------------------------------

const char kLevel2[] =
    "A=<TMPL_VAR SHOW_ANIMAL>;E=<TMPL_VAR EVAL_STATE>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
    "W=<TMPL_VAR WORD_ID>;P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR PRE_GO_WORDID>;"
    "N=<TMPL_VAR NEXT_GO_HIDDEN>/<TMPL_VAR NEXT_GO_WORDID>;LN=<TMPL_VAR LESSON_NO>;"
    "UN=<TMPL_VAR UNIT_NAME>;X=<TMPL_VAR IFLY_TRAINING_ENABLE>;C=<TMPL_VAR WORD_CONTENT>;"
    "PH=<TMPL_VAR WORD_PHONOGRAM>;AN=<TMPL_VAR WORD_ANNOTATE>;PU=<TMPL_VAR WORD_PLAYURL>;"
    "D=<TMPL_VAR XML_DATA>";

TEST_F(ListenAndSay, LevelTwoShowsOneWordAndItsNeighbours) {
  // Ids with gaps show that neighbours go by place in the file, not by adding or subtracting one.
  WriteUnit(11,
            Item("3", "cat", "[kæt]", "3.wav") + Item("5", "dog", "null", "5.wav") +
                Item("8", "pig", "[pɪɡ]", "8.wav"),
            "D1");
  const std::string common = "E=1;U=11;T=0;";
  // wId=05 finds word 5, and the page shows the found word's own id. An empty wId finds no word:
  // the previous link then leads to the last one, 8, and the word's fields and the data stay empty
  // while lesson and unit names are still filled.
  const struct {
    const char* wid;
    const char* page;
  } cases[] = {
      {"5",
       "W=5;P=/3;N=/8;LN=Lesson 1;UN=Words;X=0;C=dog;PH=;AN=注释;"
       "PU=../unit_zip_dl/0/11/5.wav;D=D1"},
      {"05",
       "W=5;P=/3;N=/8;LN=Lesson 1;UN=Words;X=0;C=dog;PH=;AN=注释;"
       "PU=../unit_zip_dl/0/11/5.wav;D=D1"},
      {"3",
       "W=3;P=go_hidden/-1;N=/5;LN=Lesson 1;UN=Words;X=0;C=cat;PH=[kæt];AN=注释;"
       "PU=../unit_zip_dl/0/11/3.wav;D=D1"},
      {"8",
       "W=8;P=/5;N=go_hidden/-1;LN=Lesson 1;UN=Words;X=0;C=pig;PH=[pɪɡ];AN=注释;"
       "PU=../unit_zip_dl/0/11/8.wav;D=D1"},
      {"", "W=;P=/8;N=go_hidden/-1;LN=Lesson 1;UN=Words;X=0;C=;PH=;AN=;PU=;D="},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Render("listenandsay_level2_ifm.tpl", kLevel2,
                     std::string("unitId=11&unitType=0&wId=") + c.wid),
              "A=0;" + common + c.page)
        << c.wid;
  // A word whose id is 0 is a neighbour like any other.
  WriteUnit(12, Item("", "zero", "") + Item("1", "one", ""));
  // The absence of a neighbour is written as -1, so /0 is a real link to the word without an
  // itemId.
  EXPECT_EQ(Cut(Render("pop_listenandsay_level2_ifm.tpl", kLevel2, "unitId=12&unitType=0&wId=1"),
                "P=", ";"),
            "/0");
  // No unit: defaults and the echoed word id only.
  EXPECT_EQ(
      Render("listenandsay_level2_ifm.tpl", kLevel2, "unitId=404&unitType=0&wId=7&evalState=0"),
      "A=0;E=0;U=404;T=0;W=7;P=go_hidden/-1;N=go_hidden/-1;LN=;UN=;X=0;C=;PH=;AN=;PU=;D=");
}

// The outer page does not look the word up, so 05 stays 05 here, unlike in the frame. An
// integralType that is no number becomes 0.
TEST_F(ListenAndSay, LevelTwoOuterPageEchoesTheQuery) {
  const char kOuter[] =
      "E=<TMPL_VAR EVAL_STATE>;C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
      "BT=<TMPL_VAR BOOK_TYPE>;O=<TMPL_VAR OBJ_ID>;B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;"
      "I=<TMPL_VAR INTEGRAL_TYPE>;W=<TMPL_VAR WORD_ID>";
  EXPECT_EQ(Render("listenandsay_level2.tpl", kOuter,
                   "caller=c&unitId=1&unitType=0&bookType=1&objId=2&bookId=3&lessonId=4&wId=05&"
                   "evalState=0&integralType=x"),
            "E=0;C=c;U=1;T=0;BT=1;O=2;B=3;L=4;I=0;W=05");
  EXPECT_EQ(Render("pop_listenandsay_level2.tpl", kOuter, ""), "E=1;C=;U=;T=;BT=;O=;B=;L=;I=0;W=");
}

}  // namespace
}  // namespace zavtest
