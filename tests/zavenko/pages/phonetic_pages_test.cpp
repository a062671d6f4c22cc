// The phonetic training pages: the unit frame (words with their styles, play data, task
// result and send flag, neighbouring units of the phonetic book), the word frame and the
// two outer pages, over fixture units.
#include <gtest/gtest.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

// The texts are pasted in as XML, so a caller must escape them itself. The sound is named after
// the id: item 4 plays `4.wav`.
std::string Item(const std::string& id, const std::string& content, const std::string& phonogram) {
  return "<item><itemId>" + id + "</itemId><content>" + content + "</content><phonogram>" +
         phonogram + "</phonogram><annotate>n</annotate><playUrl>" + id + ".wav</playUrl></item>";
}

class Phonetic : public PageFixture {
 protected:
  void WriteUnit(int unit, const std::string& items) {
    dir_.WriteFile("unit_zip_dl/0/" + std::to_string(unit) + "/list.xml",
                   "<xml><lessonNo>3</lessonNo><lessonName>Vowels</lessonName><unitName>Unit "
                   "1</unitName><data>d</data><items>" +
                       items + "</items></xml>");
  }
};

// Prints the page's values in a fixed order with the JSON last. The task and book test cuts the
// text at `;D=`, so the fields it compares must stay ahead of that mark.
const char kFrame[] =
    "P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR PRE_GO_UNITID>;N=<TMPL_VAR NEXT_GO_HIDDEN>/"
    "<TMPL_VAR NEXT_GO_UNITID>;R=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR RESULT_UUID>;"
    "S=<TMPL_VAR OBJ_UNIT_SENDWAV>;D=<TMPL_VAR DISP_TITLE>;LN=<TMPL_VAR LESSON_NO>;"
    "<TMPL_LOOP WORD_INFO>[<TMPL_VAR WORD_ID>|<TMPL_VAR WORD_PHONOGRAM>|<TMPL_VAR LINE_STYLE>|"
    "<TMPL_VAR WORD_STYLE>]</TMPL_LOOP>J=<TMPL_VAR LIST_XMLDATA>";

TEST_F(Phonetic, UnitFrameTitlesAndStylesItsWords) {
  // Items 1 and 2 differ by one character in both lengths, 34 against 35 for the content and 13
  // against 14 for the phonogram, and both styles switch from 1 to 2 between them. Item 3 shows
  // that a phonogram of null is printed as empty.
  WriteUnit(8, Item("1", std::string(34, 'a'), std::string(13, 'p')) +
                   Item("2", std::string(35, 'a'), std::string(14, 'p')) + Item("3", "b", "null"));
  // The lesson number 3 appears within the title only; `LESSON_NO` itself stays empty on this
  // page.
  EXPECT_EQ(
      Render("pop_phonetic_ifm.tpl", kFrame, "unitId=8&unitType=0"),
      "P=go_hidden/0;N=go_hidden/0;R=0/;S=N;D=3-Vowels [Unit 1];LN=;"
      "[1|ppppppppppppp|lh_style1|b_style1][2|pppppppppppppp|lh_style2|b_style2]"
      "[3||lh_style1|b_style1]"
      R"(J={"xml":{"unitId":8,"data":"d","items":[)"
      R"({"itemId":1,"playUrl":"../unit_zip_dl/0/8/1.wav","itemWavUrl":"","itemScore":0.0},)"
      R"({"itemId":2,"playUrl":"../unit_zip_dl/0/8/2.wav","itemWavUrl":"","itemScore":0.0},)"
      R"({"itemId":3,"playUrl":"../unit_zip_dl/0/8/3.wav","itemWavUrl":"","itemScore":0.0}]}})");
}

TEST_F(Phonetic, TaskModeShowsItsResultAndBookModeNeedsThePhoneticBook) {
  SignIn();
  WriteUnit(8, Item("1", "a", "[a]"));
  // The two tasks differ only in the case of the send flag. Task 8 gives `S=Y`, while the small
  // letter of task 9 gives `S=N`.
  ExecUser(
      "insert into zav_tasklist (taskId, ftime, etime, sendDat, isSubmit) values "
      "(8, '', '', 'Y', 0), (9, '', '', 'y', 0)");
  // Two results exist for the same task and unit. The page must take the one with action type 1,
  // score 88, although the other is inserted first.
  ExecUser(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, state, fileNo) values "
      "('u-dictation', 8, 8, 0, 2, 40, '', 0, 1, 0, 0), ('u-say', 8, 8, 0, 1, 88, '', 0, 1, 0, 0)");
  // Unit 8 stands between 7 and 9 in the book, so book mode has a neighbour to offer on either
  // side. Both are marked ready below.
  ExecUser(std::string("insert into zav_phoneticcatalog (bookId, bookName, lessonList, isDel) "
                       "values (4, 'p', ") +
           Quoted(R"([{"lessonId": 1, "unitList": [{"unitId": 7, "unitType": 0},
                     {"unitId": 8, "unitType": 0}, {"unitId": 9, "unitType": 0}]}])") +
           ", 0)");
  runner_.MarkUnitZipFileReady(0, 7);
  runner_.MarkUnitZipFileReady(0, 9);
  auto cut = [](const std::string& page) { return page.substr(0, page.find(";D=")); };
  // With `objId` the result and flag come from the task and the neighbours stay hidden; with
  // `bookId` it is the other way round.
  EXPECT_EQ(cut(Render("pop_phonetic_ifm.tpl", kFrame, "unitId=8&unitType=0&objId=8")),
            "P=go_hidden/0;N=go_hidden/0;R=88/u-say;S=Y");
  EXPECT_EQ(cut(Render("pop_phonetic_ifm.tpl", kFrame, "unitId=8&unitType=0&objId=9")),
            "P=go_hidden/0;N=go_hidden/0;R=0/;S=N");
  EXPECT_EQ(cut(Render("pop_phonetic_ifm.tpl", kFrame, "unitId=8&unitType=0&bookId=4")),
            "P=/7;N=/9;R=0/;S=N");
  // The phonetic book gone: book mode has no page; task mode still shows its own.
  ExecUser("drop table zav_phoneticcatalog");
  EXPECT_EQ(Render("pop_phonetic_ifm.tpl", kFrame, "unitId=8&unitType=0&bookId=4"), "");
  EXPECT_EQ(cut(Render("pop_phonetic_ifm.tpl", kFrame, "unitId=8&unitType=0&objId=8")),
            "P=go_hidden/0;N=go_hidden/0;R=88/u-say;S=Y");
}

TEST_F(Phonetic, WordFrameAndOuterPages) {
  // The ids have gaps, so the neighbours must come from the position in the list: next to 7 are 4
  // and 9, not 6 and 8.
  WriteUnit(8, Item("4", "a", "[a]") + Item("7", "b", "null") + Item("9", "c", "[c]"));
  const char kWord[] =
      "W=<TMPL_VAR WORD_ID>;P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR PRE_GO_WORDID>;"
      "N=<TMPL_VAR NEXT_GO_HIDDEN>/<TMPL_VAR NEXT_GO_WORDID>;C=<TMPL_VAR WORD_CONTENT>;"
      "PH=<TMPL_VAR WORD_PHONOGRAM>;U=<TMPL_VAR WORD_PLAYURL>;LN=<TMPL_VAR LESSON_NO>";
  // The id is read as a number, so 07 finds word 7. At either end the missing neighbour is hidden
  // with id -1. The unknown id 5 still gives a page with empty texts, whose previous word is the
  // last one, 9.
  const struct {
    const char* wid;
    const char* page;
  } cases[] = {
      {"07", "W=7;P=/4;N=/9;C=b;PH=;U=../unit_zip_dl/0/8/7.wav;LN="},
      {"4", "W=4;P=go_hidden/-1;N=/7;C=a;PH=[a];U=../unit_zip_dl/0/8/4.wav;LN="},
      {"9", "W=9;P=/7;N=go_hidden/-1;C=c;PH=[c];U=../unit_zip_dl/0/8/9.wav;LN="},
      {"5", "W=5;P=/9;N=go_hidden/-1;C=;PH=;U=;LN="},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Render("pop_phonetic_level2_ifm.tpl", kWord,
                     std::string("unitId=8&unitType=0&wId=") + c.wid),
              c.page)
        << c.wid;
  // The outer page echoes the word id as given, zeros included, unlike the word frame, which
  // prints it as a number.
  EXPECT_EQ(Render("pop_phonetic_level2.tpl",
                   "E=<TMPL_VAR EVAL_STATE>;C=<TMPL_VAR _CALLER_>;W=<TMPL_VAR WORD_ID>",
                   "caller=x&unitId=8&unitType=0&wId=007&evalState=0"),
            "E=0;C=x;W=007");
  // Without `evalState` the page falls back to 1. The book type stays empty here even though the
  // query carries one.
  EXPECT_EQ(Render("pop_phonetic.tpl",
                   "E=<TMPL_VAR EVAL_STATE>;U=<TMPL_VAR UNIT_ID>;B=<TMPL_VAR BOOK_ID>;"
                   "BT=<TMPL_VAR BOOK_TYPE>",
                   "unitId=007&bookId=4&bookType=1"),
            "E=1;U=007;B=4;BT=");
}

}  // namespace
}  // namespace zavtest
