// The dictation pages: the frame of a unit (words, play data, dictation result, neighbouring
// word units), level 2 with its words in an order drawn per render from a seed of its own,
// and the outer pages of dictation and recitation, over fixture units.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/training/dictation_controller.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

std::string Item(const std::string& id, const std::string& content) {
  return "<item>" + (id.empty() ? "" : "<itemId>" + id + "</itemId>") + "<content>" + content +
         "</content><phonogram>[x]</phonogram><annotate>注释" + id + "</annotate><playUrl>" + id +
         ".wav</playUrl></item>";
}

class Dictation : public PageFixture {
 protected:
  void TearDown() override { zavenko::SetDictationSeedForTesting(std::nullopt); }
  void WriteUnit(int unit, const std::string& items) {
    dir_.WriteFile("unit_zip_dl/0/" + std::to_string(unit) + "/list.xml",
                   "<xml><lessonNo>L1</lessonNo><unitName>Words</unitName><data>d</data><items>" +
                       items + "</items></xml>");
  }
  // Level 2's word ids in the order it drew them.
  std::vector<int> Order(const std::string& query) {
    rapidjson::Document doc;
    const std::string json = Render("dictation_level2.tpl", "<TMPL_VAR LIST_XMLDATA>", query);
    std::vector<int> ids;
    if (!zavenko::ParseJsonText(json, doc) || !doc.HasMember("xml")) return ids;
    for (const auto& item : doc["xml"]["items"].GetArray()) ids.push_back(item["itemId"].GetInt());
    return ids;
  }
};

TEST_F(Dictation, FrameListsTheWordsWithThreeMemberPlayData) {
  WriteUnit(11, Item("1", "apple") + Item("2", "&lt;/script&gt;"));
  const char kFrame[] =
      "U=<TMPL_VAR UNIT_ID>;O=<TMPL_VAR OBJ_ID>;I=<TMPL_VAR INTEGRAL_TYPE>;"
      "E=<TMPL_VAR EVAL_STATE>;D=<TMPL_VAR DISP_TITLE>;R=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR "
      "RESULT_UUID>;<TMPL_LOOP WORD_INFO>[<TMPL_VAR WORD_ID>|<TMPL_VAR WORD_CONTENT>|"
      "<TMPL_VAR WORD_STYLE>]</TMPL_LOOP>J=<TMPL_VAR LIST_XMLDATA>";
  EXPECT_EQ(Render("pop_dictation_ifm.tpl", kFrame, "unitId=11&unitType=0&integralType=07"),
            "U=11;O=;I=7;E=;D=L1 [Words];R=0/;[1|apple|b_style1][2|</script>|b_style1]"
            R"(J={"xml":{"unitId":11,"data":"d","items":[)"
            R"({"itemId":1,"playUrl":"../unit_zip_dl/0/11/1.wav","itemScore":0.0},)"
            R"({"itemId":2,"playUrl":"../unit_zip_dl/0/11/2.wav","itemScore":0.0}]}})");
  EXPECT_EQ(Render("dictation_ifm.tpl", kFrame, "unitId=404&unitType=0"),
            "U=404;O=;I=0;E=;D=;R=0/;J={}");
}

TEST_F(Dictation, FrameShowsTheDictationResultAndTheReadyWordUnitsBeside) {
  SignIn();
  ExecUser(std::string("insert into zav_bookcatalog (bookId, bookName, lessonList, isDel) "
                       "values (3, 'b', ") +
           Quoted(R"([{"lessonId": 1, "unitList": [{"unitId": 31, "unitType": 0},
                     {"unitId": 32, "unitType": 2}, {"unitId": 33, "unitType": 0},
                     {"unitId": 34, "unitType": 0}]}])") +
           ", 0)");
  ExecUser(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo) values "
      "('u-say', 6, 33, 0, 1, 90, '', 0, 1, 0, 0), ('u-dictation', 6, 33, 0, 2, 75, '', 0, 1, 0, "
      "0)");
  runner_.MarkUnitZipFileReady(0, 31);
  runner_.MarkUnitZipFileReady(0, 34);
  const char kFrame[] =
      "P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR PRE_GO_UNITID>;N=<TMPL_VAR NEXT_GO_HIDDEN>/"
      "<TMPL_VAR NEXT_GO_UNITID>;R=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR RESULT_UUID>";
  EXPECT_EQ(Render("dictation_ifm.tpl", kFrame, "unitId=33&unitType=0&bookType=0&bookId=3"),
            "P=/31;N=/34;R=0/");
  EXPECT_EQ(Render("dictation_ifm.tpl", kFrame, "unitId=33&unitType=0&objId=6&bookId=3"),
            "P=go_hidden/0;N=go_hidden/0;R=75/u-dictation");
  EXPECT_EQ(Render("dictation_ifm.tpl", kFrame, "unitId=33&unitType=0&bookType=2&bookId=3"),
            "P=go_hidden/0;N=go_hidden/0;R=0/");
}

TEST_F(Dictation, LevelTwoDrawsItsOrderFromItsOwnSeed) {
  std::string items;
  for (int i = 1; i <= 10; ++i) items += Item(std::to_string(i), "w" + std::to_string(i));
  WriteUnit(11, items);
  const std::string query = "caller=1&unitId=11&unitType=0";
  zavenko::SetDictationSeedForTesting(42);
  const std::vector<int> pinned = Order(query);
  ASSERT_EQ(pinned.size(), 10u);
  EXPECT_EQ(std::set<int>(pinned.begin(), pinned.end()).size(), 10u);
  // The same seed draws the same order; the process-wide rand plays no part.
  srand(1);
  EXPECT_EQ(Order(query), pinned);
  srand(2);
  EXPECT_EQ(Order(query), pinned);
  zavenko::SetDictationSeedForTesting(43);
  const std::vector<int> other = Order(query);
  EXPECT_NE(other, pinned);
  // Unpinned, each render seeds afresh: two renders in the same second differ.
  zavenko::SetDictationSeedForTesting(std::nullopt);
  EXPECT_NE(Order(query), Order(query));

  // The word list as the page gets it, and a unit of one word.
  WriteUnit(12, Item("", "solo&lt;/script&gt;"));
  const std::string page = Render("pop_dictation_level2.tpl",
                                  "C=<TMPL_VAR _CALLER_>;L=<TMPL_VAR LESSON_NO>;U=<TMPL_VAR "
                                  "UNIT_NAME>;J=<TMPL_VAR LIST_XMLDATA>",
                                  "caller=1&unitId=12&unitType=0");
  EXPECT_EQ(page,
            "C=1;L=L1;U=Words;"
            R"(J={"xml":{"unitId":12,"items":[{"itemId":0,"playUrl":"../unit_zip_dl/0/12/.wav",)"
            R"("content":"solo\u003c/script>","annotate":"注释","itemScore":0.0}]}})");
  EXPECT_EQ(Render("dictation_level2.tpl", "L=<TMPL_VAR LESSON_NO>;J=<TMPL_VAR LIST_XMLDATA>",
                   "unitId=404&unitType=0"),
            "L=;J={}");
}

TEST_F(Dictation, OuterPagesOfDictationAndRecitationEchoAlike) {
  const char kOuter[] =
      "E=<TMPL_VAR EVAL_STATE>;C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
      "O=<TMPL_VAR OBJ_ID>;BT=<TMPL_VAR BOOK_TYPE>;B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;"
      "I=<TMPL_VAR INTEGRAL_TYPE>";
  const std::string query =
      "caller=c&unitId=007&unitType=0&objId=1&bookType=0&bookId=2&lessonId=3&integralType=007";
  const std::string expected = "E=1;C=c;U=007;T=0;O=1;BT=0;B=2;L=3;I=7";
  for (const char* name : {"dictation.tpl", "pop_dictation.tpl", "recite.tpl", "pop_recite.tpl"})
    EXPECT_EQ(Render(name, kOuter, query), expected) << name;
  EXPECT_EQ(Render("dictation.tpl", kOuter, query + "&evalState=0").substr(0, 4), "E=0;");
}

}  // namespace
}  // namespace zavtest
