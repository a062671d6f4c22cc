// The oral test pages: which catalogue units the oral test list shows for a user's grade and
// area and how it falls back, the part lists, the unit cards' pictures, package addresses
// and unpack states, the pop-up's name, preview, answer page and scored items, the player's
// tree and recording slots, and how each page goes on when the catalogue or the unit's
// list.xml cannot be read, over hostile catalogue texts and list.xml files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/downloaded_pages.h"

namespace zavtest {
namespace {

// In this probe template an empty VAR_GRADE prints as "G=[]" and a filled one as "G=set". Each
// card sits in braces with its seven fields split by "|", so a field that was left empty still
// shows as "||" and cannot shift its neighbours unnoticed.
const char kList[] =
    "E=<TMPL_VAR LIST_ERROR>;G=<TMPL_IF VAR_GRADE>set<TMPL_ELSE>[<TMPL_VAR VAR_GRADE>]</TMPL_IF>;"
    "<TMPL_LOOP UNIT_INFO>{<TMPL_VAR UNIT_TYPE>|<TMPL_VAR UNIT_ID>|<TMPL_VAR UNIT_NAME>|"
    "<TMPL_VAR UNIT_IS_OPEN>|<TMPL_VAR UNIT_PIC>|<TMPL_VAR UNIT_ZIPFILE>|"
    "<TMPL_VAR UNIT_ZIP_STATUS>}</TMPL_LOOP>";

// The "unset" branches turn an empty or missing UNIT_NAME or ANSWER_URL into a visible word, while
// brackets mark a real value. The ";X=" marks between the values are what Cut searches for, so
// renaming or reordering one breaks the slices taken in the tests.
const char kFrame[] =
    "C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
    "N=<TMPL_IF UNIT_NAME>[<TMPL_VAR UNIT_NAME>]<TMPL_ELSE>unset</TMPL_IF>;"
    "E=<TMPL_VAR TEST_ERROR>;P=<TMPL_VAR PREVIEW_IMG_URL>;"
    "A=<TMPL_IF ANSWER_URL>[<TMPL_VAR ANSWER_URL>]<TMPL_ELSE>unset</TMPL_IF>;"
    "S=<TMPL_VAR TOTAL_SCORE>;J=<TMPL_VAR JSON_ZNODES>";

// Brackets surround the values that may be empty, so "B=[]" (nothing read) differs from "B=[0]"
// (read, beep off). JSON_MP3RECS stands last because its slice runs to the end of the page.
const char kLevel2[] =
    "C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;M=[<TMPL_VAR EVAL_MODE>];"
    "I=<TMPL_VAR IFLY_TRAINING_ENABLE>;E=<TMPL_VAR TEST_ERROR>;B=[<TMPL_VAR PLAY_BEEP>];"
    "V=<TMPL_VAR VIDEO_URL>;O=<TMPL_VAR OVERLAY_URL>;S=<TMPL_VAR TOTAL_SCORE>;"
    "N=<TMPL_VAR JSON_ZNODES>;R=<TMPL_VAR JSON_MP3RECS>";

// Returns the text after the first `from` up to the next `to`. An empty `from` starts at the top
// of the page and an empty `to` runs to its end. With "C=;U=7;T=4;N=[seven]", Cut(page, "", ";N=")
// gives "C=;U=7;T=4".
std::string Cut(const std::string& page, const std::string& from, const std::string& to) {
  size_t at = page.find(from);
  // A marker that is absent yields a text naming it, so the comparison fails with a readable
  // reason instead of passing as an empty value.
  if (at == std::string::npos) return "<missing " + from + ">";
  at += from.size();
  // The search for `to` starts behind `from`, so the same mark earlier on the page does not end
  // the slice. If `to` never comes, the rest of the page is returned.
  const size_t end = to.empty() ? std::string::npos : page.find(to, at);
  return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Tests seed catalogue rows with Unit and packages with ListXml, then render a page's name with a
// probe template that prints the variables to compare. The two sources are independent: a unit may
// have a row without a list.xml, or a list.xml without a row, and several tests rely on that.
class OraltestPages : public PageFixture {
 protected:
  // Adds one catalogue row without replacing an earlier one of the same id. The area goes into the
  // `content` column and the open flag into `isFilter`, while gradeName stays empty. Texts pass
  // through Quoted, so a quote in a name or area remains data. Tests call SignIn before the first
  // row.
  void Unit(int id, int type, const std::string& name, const std::string& area, int deleted = 0,
            const std::string& pic = "", int open = 1) {
    ExecUser(
        "insert into zav_partabccatalog (unitId, unitName, unitType, picurl, content, gradeName, "
        "zipFile, isDel, isFilter) values (" +
        std::to_string(id) + ", " + Quoted(name) + ", " + std::to_string(type) + ", " +
        Quoted(pic) + ", " + Quoted(area) + ", '', '/zip/" + std::to_string(type) + "/" +
        std::to_string(id) + ".zip', " + std::to_string(deleted) + ", " + std::to_string(open) +
        ")");
  }
  // Changes only the current user's grade and area, not the catalogue, so it may come before or
  // after the rows are written as long as it precedes the rendering.
  void As(const std::string& grade, const std::string& area) {
    runner_.SetCurUserGradeName(grade);
    runner_.SetCurUserArea(area);
  }
  // The units a list shows, as "type:id" in order.
  std::string Shown(const std::string& page_name, const std::string& query = "") {
    // Each unit ends in a comma, so "6:61,6:62," fixes both membership and order, and an empty
    // string means that no unit was listed.
    const std::string page = Render(page_name, "<TMPL_LOOP UNIT_INFO><TMPL_VAR UNIT_TYPE>:"
                                               "<TMPL_VAR UNIT_ID>,</TMPL_LOOP>", query);
    return page;
  }
  // Writes the unpacked package's list.xml where the pages look for it, replacing an earlier one.
  // `inside` is put under the root element unescaped, so callers write entities such as &lt;
  // themselves.
  void ListXml(int type, int id, const std::string& inside) {
    dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id) + "/list.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml>" + inside + "</xml>");
  }
  std::string Frame(const std::string& query) { return Render("pop_oraltest.tpl", kFrame, query); }
  std::string Level2(const std::string& query) {
    return Render("pop_oraltest_level2.tpl", kLevel2, query);
  }
};

// Unit 62 lies in another area and still shows, 63 is marked deleted and 51 is of type 5, so the
// expected list separates the type rule from the area and deletion rules.
TEST_F(OraltestPages, SeniorGradeSeesEverySeniorUnitWhateverItsArea) {
  SignIn();
  Unit(61, 6, "C one", "杭州");
  Unit(62, 6, "C two", "北京");
  Unit(63, 6, "C gone", "杭州", 1);
  Unit(51, 5, "B here", "杭州");
  As("高二", "杭州");
  EXPECT_EQ(Shown("oraltest_list.tpl"), "6:61,6:62,");
  // Unit 51 stays in the table, in the user's own area, so the empty list that follows cannot be
  // explained by an empty catalogue.
  ExecUser("delete from zav_partabccatalog where unitType = 6");
  // No senior unit: an empty list, no fall-back to another level.
  EXPECT_EQ(Shown("oraltest_list.tpl"), "");
}

TEST_F(OraltestPages, OtherGradesSeeTheirAreaThenFallBackSeniorJuniorPrimary) {
  SignIn();
  // `catalogue` is a compact notation: a type digit, a letter for the id, the area, and a closing
  // "-" for a deleted unit. "5h杭州-" is unit 8 of type 5 in 杭州, deleted. Entries are split at
  // blanks and need at least two characters.
  struct Case {
    std::string grade, area, catalogue, shown;
  } cases[] = {
      // A junior user whose area has junior units sees only those.
      {"八年级", "杭州", "5a杭州 5b北京 6c北京 4d杭州", "5:1,"},
      // Nothing junior in the area: every senior unit, else junior, else primary, else none.
      {"八年级", "杭州", "5b北京 6c北京 6e上海 4d杭州", "6:3,6:5,"},
      {"八年级", "杭州", "5b北京 4d杭州", "5:2,"},
      {"八年级", "杭州", "4d杭州 4f北京", "4:4,4:6,"},
      {"八年级", "杭州", "", ""},
      // A primary grade, an empty grade and any other text take the primary units of the area.
      {"三年级", "杭州", "4d杭州 4f北京 5a杭州", "4:4,"},
      {"", "杭州", "4d杭州 4f北京 5a杭州", "4:4,"},
      {"高二 ", "杭州", "4d杭州 6c北京", "4:4,"},
      // The area is compared without the blanks around it.
      {"七年级", "  杭州 \t", "5a杭州 5b北京", "5:1,"},
      // A quote in the area is compared as part of the text and changes nothing else.
      {"七年级", "O'Hare' OR '1'='1", "5gO'Hare' OR '1'='1 5b北京", "5:7,"},
      // A deleted unit is never listed, in the area or in a fall-back.
      {"七年级", "杭州", "5h杭州- 6i北京- 4d北京", "4:4,"},
  };
  // The position of a letter plus one is the unit's id, so "a" is 1 and "i" is 9. New cases have
  // to stay within these nine letters to get an id of their own.
  const std::string ids = "abcdefghi";
  for (const Case& c : cases) {
    // Ids repeat from case to case, so the rows of the case before have to go, or they would show
    // up in this case's list.
    ExecUser("delete from zav_partabccatalog");
    std::istringstream units(c.catalogue);
    std::string unit;
    while (units >> unit) {
      const int type = unit[0] - '0';
      const int id = static_cast<int>(ids.find(unit[1])) + 1;
      // The type and the letter take one byte each, so cutting two bytes leaves the multi-byte
      // area text whole. No byte of a Chinese character in UTF-8 equals "-", so the test for the
      // closing mark cannot hit one by chance.
      std::string area = unit.substr(2);
      const bool deleted = !area.empty() && area.back() == '-';
      if (deleted) area.pop_back();
      Unit(id, type, std::string("unit ") + unit[1], area, deleted ? 1 : 0);
    }
    // Splitting at blanks breaks this area apart: "5gO'Hare'" becomes unit 7 with a shortened
    // area, and the pieces "OR" and "'1'='1" become rows of id 0 with types 31 and -9, which match
    // none of the types listed here. Only unit 7 has to be replaced.
    if (c.catalogue.find("O'Hare") != std::string::npos) {
      // The quoted area holds blanks: written here whole.
      ExecUser("delete from zav_partabccatalog where unitId = 7");
      Unit(7, 5, "quoted", "O'Hare' OR '1'='1");
    }
    As(c.grade, c.area);
    // The message carries the grade and the catalogue notation, because a failing line is
    // otherwise the same for every case in the loop.
    EXPECT_EQ(Shown("oraltest_list.tpl"), c.shown) << c.grade << " / " << c.catalogue;
  }
}

TEST_F(OraltestPages, CardsCarryNamePictureOpenFlagPackageAndUnpackState) {
  SignIn();
  // Unit 61 has no picture and is closed, unit 62 has its own picture and is open, so the two
  // cards cover the default picture and both values of the flag.
  Unit(61, 6, "Part C <b>one</b>", "x", 0, "", 0);
  Unit(62, 6, "Part C two", "x", 0, "http://pics.example/c2.jpg", 1);
  // Only unit 62 is marked as unpacked, and its card alone turns to "already_zipfile".
  runner_.MarkUnitZipFileReady(6, 62);
  As("高一", "");
  // Cutting from the first ";" drops the error field. The name keeps its <b> tags because the
  // probe prints the raw variable; escaping is left to the real templates. "G=[]" shows that
  // VAR_GRADE is empty although the user has a grade.
  EXPECT_EQ(Cut(Render("oraltest_list.tpl", kList, ""), ";", ""),
            "G=[];"
            "{6|61|Part C <b>one</b>|0|images/muban_shu18.jpg|http://127.0.0.1:1/zip/6/61.zip|"
            "none_zipfile}"
            "{6|62|Part C two|1|http://pics.example/c2.jpg|http://127.0.0.1:1/zip/6/62.zip|"
            "already_zipfile}");
  // The resource address loses its last character whatever it is; an empty one adds nothing.
  runner_.SetServerUrl("http://res.example/base");
  EXPECT_NE(Render("oraltest_list.tpl", kList, "").find("|http://res.example/bas/zip/6/61.zip|"),
            std::string::npos);
  runner_.SetServerUrl("");
  EXPECT_NE(Render("oraltest_list.tpl", kList, "").find("|/zip/6/61.zip|"), std::string::npos);
}

// The user's grade and area match none of the units, and each page still lists its own type, so
// neither filters here. A query naming another unitType changes nothing either. The flag field is
// empty even for unit 51, which is stored as closed, and each part has its own default picture.
TEST_F(OraltestPages, PartListsShowTheirOwnTypeForAnyQuery) {
  SignIn();
  Unit(41, 4, "A", "x");
  Unit(42, 4, "A gone", "x", 1);
  Unit(51, 5, "B", "y", 0, "", 0);
  Unit(61, 6, "C", "z");
  As("八年级", "nowhere");
  struct Case {
    const char* page;
    const char* cards;
  } cases[] = {
      {"partA_list.tpl", "{4|41|A||images/L_030102.jpg|http://127.0.0.1:1/zip/4/41.zip|none_zipfile}"},
      {"partB_list.tpl", "{5|51|B||images/L_045602.jpg|http://127.0.0.1:1/zip/5/51.zip|none_zipfile}"},
      {"partC_list.tpl", "{6|61|C||images/L_070102.jpg|http://127.0.0.1:1/zip/6/61.zip|none_zipfile}"},
  };
  for (const Case& c : cases)
    for (const char* query : {"", "unitType=6&grade=高一", "x=<script>'"})
      EXPECT_EQ(Render(c.page, kList, query), std::string("E=;G=[];") + c.cards) << c.page << query;
}

TEST_F(OraltestPages, ListsSayTheCatalogueIsUnreadableInsteadOfABlankPage) {
  SignIn();
  // Dropping the table makes the read itself fail, which differs from a table without rows: an
  // empty catalogue gives an empty list and no error.
  ExecUser("drop table zav_partabccatalog");
  As("八年级", "杭州");
  for (const char* name : {"oraltest_list.tpl", "partA_list.tpl", "partB_list.tpl",
                           "partC_list.tpl"})
    EXPECT_EQ(Cut(Render(name, kList, ""), "E=", ";"), "单元列表读取失败，请稍后再试。") << name;
  // Signed out: the lists render with nothing to show and no error.
  runner_.SetCurUserId(0);
  // The table is still gone at this point, so the empty error field shows that a signed-out user
  // gets the empty list without the failure message.
  EXPECT_EQ(Render("oraltest_list.tpl", kList, ""), "E=;G=[];");
  EXPECT_EQ(Render("partB_list.tpl", kList, ""), "E=;G=[];");
}

// Two rows share the id and type, and the first one's name is shown. The total is 5 + 2.5 + 0 =
// 7.5, since an item without a score counts as 0 but is still listed.
TEST_F(OraltestPages, PopupShowsNamePreviewAnswerPageAndScoredItems) {
  SignIn();
  Unit(9702, 5, "第一个", "x");
  Unit(9702, 5, "第二个", "x");
  ListXml(5, 9702,
          "<preview>pic/p.jpg</preview><answerUrl>answer.html</answerUrl><sections>"
          "<section><secId>3</secId><items><item><itemId>1</itemId><itemScore>5</itemScore>"
          "</item><item><itemId>2</itemId><itemScore>2.5</itemScore></item></items></section>"
          "<section><secId>4</secId><items><item><itemId>1</itemId></item></items></section>"
          "</sections>");
  const std::string page = Frame("caller=partB&unitId=9702&unitType=5");
  EXPECT_EQ(Cut(page, "", ";E="), "C=partB;U=9702;T=5;N=[第一个]");
  EXPECT_EQ(Cut(page, ";P=", ";A="), "../unit_zip_dl/5/9702/pic/p.jpg");
  // The expected address comes from the same helper that builds addresses of downloaded pages, so
  // this check fixes which folder and file are addressed, not the form of the address.
  EXPECT_EQ(Cut(page, ";A=", ";S="),
            "[" + zavenko::DownloadedPageAddress("5/9702", "answer.html") + "]");
  EXPECT_EQ(Cut(page, ";S=", ";J="), "7.5");
  // Item ids are joined as section.item. Both sections hold an item 1, and the prefix keeps "3.1"
  // and "4.1" apart.
  EXPECT_EQ(Cut(page, ";J=", ""),
            "[{\"itemId\":\"3.1\",\"itemScore\":5.0},{\"itemId\":\"3.2\",\"itemScore\":2.5},"
            "{\"itemId\":\"4.1\",\"itemScore\":0.0}]");
}

// The echo keeps the query's text while the lookup uses its leading number: "12abc" and "04" find
// unit 12 of type 4. Of a repeated parameter the first value counts.
TEST_F(OraltestPages, PopupEchoesTheQueryAndReadsTheUnitOfItsNumbers) {
  SignIn();
  Unit(12, 4, "twelve", "x");
  Unit(7, 4, "seven", "x");
  ListXml(4, 12, "<sections><section><secId>1</secId><items><item><itemId>1</itemId>"
                 "<itemScore>3</itemScore></item></items></section></sections>");
  ListXml(0, 0, "<preview>zero.png</preview>");
  struct Case {
    const char* query;
    const char* echo;
    const char* name;
    const char* preview;
  } cases[] = {
      {"unitId=12abc&unitType=04", "C=;U=12abc;T=04", "[twelve]", "images/poser1.jpg"},
      {"unitId=7&unitId=9&unitType=4", "C=;U=7;T=4", "[seven]", ""},
      // No unit: the unit 0 of type 0, which the catalogue does not name.
      {"", "C=;U=;T=", "unset", "../unit_zip_dl/0/0/zero.png"},
  };
  // The preview field tells two situations apart: unit 12 has a list.xml that names no picture and
  // gets the default one, while unit 7 has no list.xml and gets none.
  for (const Case& c : cases) {
    const std::string page = Frame(c.query);
    EXPECT_EQ(Cut(page, "", ";N="), c.echo) << c.query;
    EXPECT_EQ(Cut(page, ";N=", ";E="), c.name) << c.query;
    EXPECT_EQ(Cut(page, ";P=", ";A="), c.preview) << c.query;
  }
}

TEST_F(OraltestPages, PopupWithoutItsFilesSaysSoAndKeepsTheNameWhenTheCatalogueFails) {
  SignIn();
  Unit(5, 6, "named", "x");
  // The unit is in the catalogue but has no list.xml, so the name appears together with the error.
  // The score is then empty; further down, a file that is read but holds no items gives a score of
  // 0.
  std::string page = Frame("unitId=5&unitType=6");
  EXPECT_EQ(Cut(page, ";N=", ";P="),
            "[named];E=这个口语测试单元还没有下载，请在单元列表中下载后再打开。");
  EXPECT_EQ(Cut(page, ";P=", ""), ";A=unset;S=;J=[]");
  // A catalogue that cannot be read leaves the name out, not the whole page.
  ExecUser("drop table zav_partabccatalog");
  ListXml(6, 5, "<answerUrl>../../../sys.db</answerUrl>");
  page = Frame("unitId=5&unitType=6");
  EXPECT_EQ(Cut(page, ";N=", ";E="), "unset");
  // An answer page outside the unit's folder is named but never addressed.
  EXPECT_EQ(Cut(page, ";P=", ""), "images/poser1.jpg;A=unset;S=0;J=[]");
}

// The data mixes complete, short and absent values. Times need all three fields: "00:01:00"
// becomes 60, while "01:02", "0:0" and a missing time become -1. The tree's times are whole
// seconds; a recording slot keeps its fraction, so "00:01:02.5" is 62.5. Slot ids join section,
// item and record, as in "1.1.2".
TEST_F(OraltestPages, PlayerGivesTreeSlotsMediaAndBeep) {
  SignIn();
  runner_.SetXfSpeechEvaluationForTrainingEnable(true);
  ListXml(6, 9703,
          "<unitName>Part C</unitName><videoUrl>media/v.mp4</videoUrl>"
          "<overlayUrl>overlay.html</overlayUrl><playBeep>yes</playBeep><sections>"
          "<section><secId>1</secId><secName>S1</secName><stime>00:00:01</stime>"
          "<etime>00:01:00</etime><items>"
          "<item><itemId>1</itemId><itemName>a</itemName><stime>01:02</stime>"
          "<etime>00:00:09</etime><itemScore>5</itemScore><mp3Recs><mp3Rec><recId>1</recId>"
          "<stime>00:01:02.5</stime><etime>00:01:05.25</etime></mp3Rec><mp3Rec><recId>2</recId>"
          "<stime>00:00:03</stime><etime>0:0</etime></mp3Rec></mp3Recs></item>"
          "<item><itemId>2</itemId><mp3Recs/></item></items></section>"
          "<section><secId>2</secId><items><item><itemId>1</itemId></item><item><itemId>2"
          "</itemId><itemScore>1.5</itemScore></item></items></section></sections>");
  const std::string page = Level2("caller=c&unitId=9703&unitType=6&mode=");
  EXPECT_EQ(Cut(page, "", ";V="), "C=c;U=9703;T=6;M=[];I=1;E=;B=[1]");
  // The video is addressed through the vidavo scheme, the overlay page through the helper for
  // downloaded pages; both stay below the unit's own folder 6/9703.
  EXPECT_EQ(Cut(page, ";V=", ";S="),
            "vidavo://webapps/unit_zip_dl/6/9703/media/v.mp4;O=" +
                zavenko::DownloadedPageAddress("6/9703", "overlay.html"));
  // 5 + 0 + 1.5, summed over both sections.
  EXPECT_EQ(Cut(page, ";S=", ";N="), "6.5");
  // Node ids are given in reading order: the root is 1, the first section 2 with items 3 and 4,
  // the second section 5 with items 6 and 7. pId points back to the parent's number, so an added
  // item shifts the ids of all nodes after it. The root alone cannot be played.
  EXPECT_EQ(Cut(page, ";N=", ";R="),
            "[{\"id\":1,\"pId\":0,\"name\":\"Part C\",\"open\":true,\"canPlay\":false},"
            "{\"id\":2,\"pId\":1,\"name\":\"S1\",\"open\":true,\"canPlay\":true,\"stime\":1,"
            "\"etime\":60},"
            "{\"id\":3,\"pId\":2,\"name\":\"a\",\"canPlay\":true,\"itemId\":\"1.1\",\"stime\":-1,"
            "\"etime\":9,\"itemScore\":5.0},"
            "{\"id\":4,\"pId\":2,\"name\":\"\",\"canPlay\":true,\"itemId\":\"1.2\",\"stime\":-1,"
            "\"etime\":-1,\"itemScore\":0.0},"
            "{\"id\":5,\"pId\":1,\"name\":\"\",\"open\":true,\"canPlay\":true,\"stime\":-1,"
            "\"etime\":-1},"
            "{\"id\":6,\"pId\":5,\"name\":\"\",\"canPlay\":true,\"itemId\":\"2.1\",\"stime\":-1,"
            "\"etime\":-1,\"itemScore\":0.0},"
            "{\"id\":7,\"pId\":5,\"name\":\"\",\"canPlay\":true,\"itemId\":\"2.2\",\"stime\":-1,"
            "\"etime\":-1,\"itemScore\":1.5}]");
  // Slots keep their fractions and carry no evaluation kind.
  EXPECT_EQ(Cut(page, ";R=", ""),
            "[{\"recId\":\"1.1.1\",\"stime\":62.5,\"etime\":65.25,\"mp3\":\"\"},"
            "{\"recId\":\"1.1.2\",\"stime\":3.0,\"etime\":-1.0,\"mp3\":\"\"}]");
  // The mode is echoed as it stands.
  EXPECT_EQ(Cut(Level2("unitId=9703&unitType=6&mode=<x>&mode=2"), ";M=", ";I="), "[<x>]");
}

// The flag counts as on for "true", "1" and "yes" whatever the case of "Yes", and as off for
// "false", "0" and an absent element. The player is rendered without a catalogue row, from
// list.xml alone.
TEST_F(OraltestPages, PlayerBeepFollowsTheFlagsText) {
  struct Case {
    const char* beep;
    const char* shown;
  } cases[] = {{"", "[0]"},        {"<playBeep>false</playBeep>", "[0]"},
               {"<playBeep>0</playBeep>", "[0]"}, {"<playBeep>true</playBeep>", "[1]"},
               {"<playBeep>1</playBeep>", "[1]"}, {"<playBeep>Yes</playBeep>", "[1]"}};
  for (const Case& c : cases) {
    // Every round overwrites the same unit's file, so the page has to read it anew at each
    // rendering for the cases to pass.
    ListXml(4, 1, c.beep);
    EXPECT_EQ(Cut(Level2("unitId=1&unitType=4"), ";B=", ";V="), c.shown) << c.beep;
  }
  // A list.xml without its root element still loads, with only the root node.
  dir_.WriteFile("unit_zip_dl/4/1/list.xml", "<other><unitName>x</unitName></other>");
  // The unitName sits under a foreign root and is not picked up, so the root node's name is empty.
  // No error is expected, and the total is 0.
  EXPECT_EQ(Cut(Level2("unitId=1&unitType=4"), ";B=", ""),
            "[0];V=;O=;S=0;N=[{\"id\":1,\"pId\":0,\"name\":\"\",\"open\":true,\"canPlay\":false}"
            "];R=[]");
}

TEST_F(OraltestPages, HostileListXmlIsRefusedOrDisarmedNeverHalfShown) {
  const std::string long_text(100000, 'x');
  std::string deep;
  // A million open tags, about 3 MB, none of them closed: the text is malformed as well as deep,
  // and it gets the general message. The next case closes its 40 levels properly and gets the
  // message about depth.
  for (int i = 0; i < 1000000; ++i) deep += "<a>";
  struct Case {
    // `list` is a std::string so that the case with a NUL byte keeps its full length; a C string
    // would end at that byte and test something else.
    std::string name, list;
    std::string error;  // "" when the file is read
  } cases[] = {
      {"nested a million deep", "<xml>" + deep, "测验内容无法读取，请重新下载后再试。"},
      {"nested deep but well formed", [] {
         std::string s = "<xml>";
         for (int i = 0; i < 40; ++i) s += "<a>";
         for (int i = 0; i < 40; ++i) s += "</a>";
         return s + "</xml>";
       }(), "测验内容的层次过深，无法读取，请重新下载后再试。"},
      {"100,000 characters", "<xml><unitName>" + long_text + "</unitName></xml>",
       "测验内容中有过长的文字，无法读取，请重新下载后再试。"},
      {"NUL inside", std::string("<xml><unitName>a") + '\0' + "b</unitName></xml>",
       "测验内容无法读取，请重新下载后再试。"},
      {"not XML", "{\"xml\": 1}", "测验内容无法读取，请重新下载后再试。"},
      {"../ names", "<xml><videoUrl>../../../sys.db</videoUrl><overlayUrl>../7.db</overlayUrl>"
                    "<preview>/etc/passwd</preview><answerUrl>..\\..\\x.html</answerUrl></xml>",
       ""},
      {"markup and </script>", "<xml><unitName>&lt;/script&gt;&lt;b&gt;x</unitName></xml>", ""},
  };
  for (const Case& c : cases) {
    dir_.WriteFile("unit_zip_dl/6/8/list.xml", c.list);
    // Both pages read the same file and have to report the same error, so that the pop-up and the
    // player never disagree about a unit.
    const std::string player = Level2("unitId=8&unitType=6");
    const std::string frame = Frame("unitId=8&unitType=6");
    EXPECT_EQ(Cut(player, ";E=", ";B="), c.error) << c.name;
    EXPECT_EQ(Cut(frame, ";E=", ";P="), c.error) << c.name;
    // On an error nothing of the file may remain: scores, addresses and the beep are empty, and
    // the two JSON values are empty arrays, not empty text.
    if (!c.error.empty()) {
      EXPECT_EQ(Cut(player, ";B=", ""), "[];V=;O=;S=;N=[];R=[]") << c.name;
      EXPECT_EQ(Cut(frame, ";P=", ""), ";A=unset;S=;J=[]") << c.name;
    }
  }
  // Addresses that leave the unit's folder are dropped; the preview falls back to ours.
  dir_.WriteFile("unit_zip_dl/6/8/list.xml",
                 "<xml><videoUrl>../../../sys.db</videoUrl><overlayUrl>../7.db</overlayUrl>"
                 "<preview>/etc/passwd</preview><answerUrl>../x.html</answerUrl></xml>");
  EXPECT_EQ(Cut(Level2("unitId=8&unitType=6"), ";V=", ";S="), ";O=");
  EXPECT_EQ(Cut(Frame("unitId=8&unitType=6"), ";P=", ";S="), "images/poser1.jpg;A=unset");
  // A name that could end the page's script block is written with "<" escaped.
  dir_.WriteFile("unit_zip_dl/6/8/list.xml",
                 "<xml><unitName>&lt;/script&gt;&lt;b&gt;x</unitName></xml>");
  // The parser has turned the entities into real "<" characters by then, so the page must escape
  // them again for its script. Only "<" is rewritten; ">" stays as it is. The first "name" on the
  // page is the root node's.
  EXPECT_EQ(Cut(Level2("unitId=8&unitType=6"), "\"name\":\"", "\""),
            "\\u003c/script>\\u003cb>x");
}

// The real templates escape every text from outside: the catalogue's names and pictures,
// the query's echoes.
TEST_F(OraltestPages, RealTemplatesEscapeOutsideTexts) {
  SignIn();
  // The text tries to leave a script block, an element and both kinds of quoted attribute at once.
  // The picture address below carries its own payload with alert(2), so a failure can be traced to
  // its source.
  const std::string hostile = "</script><img src=x onerror=alert(1)>\"'";
  Unit(61, 6, hostile, "x", 0, "\"><script>alert(2)</script>");
  As("高一", "");
  ListXml(6, 61, "<unitName>" + std::string("&lt;/script&gt;") + "</unitName>");
  // A file that cannot be opened gives an empty text rather than an error, so the caller has to
  // check the result itself.
  auto read = [](const std::string& name) {
    std::ifstream file(std::string(ZAV_WEBAPPS_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  dir_.WriteFile("rorivivozu/oral_units.inc", read("oral_units.inc"));
  for (const char* name : {"oraltest_list.tpl", "partC_list.tpl", "pop_oraltest.tpl",
                           "pop_oraltest_level2.tpl"}) {
    const std::string tpl = read(name);
    // Without this stop an empty template would pass all the checks for absent markup, since
    // nothing can be found in a blank page.
    ASSERT_FALSE(tpl.empty()) << name;
    const std::string page =
        Render(name, tpl, "caller=\"><script>x</script>&unitId=61&unitType=6&mode=</script>");
    EXPECT_EQ(page.find("<img src=x"), std::string::npos) << name;
    EXPECT_EQ(page.find("<script>alert"), std::string::npos) << name;
    EXPECT_EQ(page.find("<script>x"), std::string::npos) << name;
    // This one catches the `mode` or picture text written raw into a quoted value, where the
    // closing quote follows directly. The name check after it leaves out the player, which takes
    // its name from list.xml and not from the catalogue.
    EXPECT_EQ(page.find("</script>\""), std::string::npos) << name;
    // The name is there, as text.
    if (std::string(name) != "pop_oraltest_level2.tpl")
      EXPECT_NE(page.find("&lt;/script&gt;&lt;img src=x"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace zavtest
