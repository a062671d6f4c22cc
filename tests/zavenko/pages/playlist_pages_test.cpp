// The play-list popup and panel: which list and recordings they show, the titles and
// addresses of the recordings, and hostile ids and names.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

// The list data comes last, so a test can take everything after "D=" as one JSON text.
const char kPopup[] =
    "C=<TMPL_VAR _CALLER_>;I=<TMPL_VAR PLAYLIST_ID>;N=<TMPL_VAR PLAYLIST_NAME>;"
    "D=<TMPL_VAR PLAYLIST_DATAS>";
// "rows:" is written only when there is at least one list, so a panel with no lists renders as the
// empty string.
const char kPanel[] =
    "<TMPL_IF PLAYLIST_INFO>rows:</TMPL_IF><TMPL_LOOP PLAYLIST_INFO>[<TMPL_VAR PLAYLIST_ID>|"
    "<TMPL_VAR PLAYLIST_NAME>]</TMPL_LOOP>";

class PlayListPages : public PageFixture {
 protected:
  void SetUp() override {
    SignIn();
    // The unit map the titles come from is read from the book catalogue.
    ExecUser(std::string("insert into zav_bookcatalog (bookId, bookName, lessonList, isDel) "
                         "values (1, 'b', ") +
             Quoted(R"([{"lessonId": 1, "lessonName": "L", "unitList": [
               {"unitId": 12, "unitType": 0, "unitName": "Unit 1", "content": "hello"},
               {"unitId": 13, "unitType": 1, "unitName": "Text", "content": "a story"},
               {"unitId": 14, "unitType": 5, "unitName": "Other", "content": "x"}]}])") +
             ", 0)");
    // Has to follow the insert above, or the map would lack units 12 to 14 and their recordings
    // would have no titles.
    ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
  }
  void AddList(const std::string& id, const std::string& name) {
    // Quoted turns the texts into SQL literals, which lets a test store an id such as p'1.
    ExecUser("insert into zav_playlist (playListId, playListName) values (" + Quoted(id) + ", " +
             Quoted(name) + ")");
  }
  // Adds the recording's row and, unless `file` is false, its file. The folder goes type first,
  // then unit: type 0, unit 12 and r1.wav give unit_zip_dl/0/12/r1.wav.
  void AddWav(const std::string& list, int unit, int type, const std::string& wav,
              bool file = true) {
    ExecUser("insert into zav_playwavlist (playListId, unitId, type, wavUrl) values (" +
             Quoted(list) + ", " + std::to_string(unit) + ", " + std::to_string(type) + ", " +
             Quoted(wav) + ")");
    if (file)
      dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(unit) + "/" + wav,
                     "RIFF");
  }
};

// Of the six rows only r1 and r3 stay: r2 has no file, r4 has a file but no known unit, the
// climbing path is dropped, and other.wav belongs to p2.
TEST_F(PlayListPages, PopupListsThePlayableRecordingsInTableOrder) {
  AddList("p1", "我的列表");
  AddWav("p1", 12, 0, "r1.wav");
  AddWav("p1", 13, 1, "r2.wav", false);  // its file was deleted
  AddWav("p1", 14, 5, "r3.wav");
  AddWav("p1", 99, 0, "r4.wav");  // a unit the map does not know
  AddWav("p1", 12, 0, "../../../etc/passwd", false);
  AddWav("p2", 12, 0, "other.wav");
  const std::string page = Render("pop_playlist.tpl", kPopup, "caller=home&playListId=p1");
  const std::string head = "C=home;I=p1;N=我的列表;D=";
  // Stops the test here on a mismatch, since the substr below throws when the page is shorter than
  // the head.
  ASSERT_EQ(page.substr(0, head.size()), head);
  rapidjson::Document entries;
  ASSERT_TRUE(zavenko::ParseJsonText(page.substr(head.size()), entries));
  ASSERT_TRUE(entries.IsArray());
  ASSERT_EQ(entries.Size(), 2u);
  // A title is the unit's name, a dash and its content. The type 0 unit gets a prefix in brackets,
  // the type 5 unit below gets none.
  EXPECT_STREQ(entries[0]["title"].GetString(), "[单词]Unit 1-hello");
  EXPECT_STREQ(entries[0]["artist"].GetString(), "");
  EXPECT_STREQ(entries[0]["wav"].GetString(), "../unit_zip_dl/0/12/r1.wav");
  EXPECT_STREQ(entries[0]["keyId"].GetString(), "1");
  EXPECT_STREQ(entries[1]["title"].GetString(), "Other-x");
  // The key follows the row, not the place in the answer: r3 is the second entry but was the third
  // row added, so it keeps 3.
  EXPECT_STREQ(entries[1]["keyId"].GetString(), "3");
}

TEST_F(PlayListPages, PopupWithoutAListShowsOnlyTheCaller) {
  AddList("p1", "n");
  AddList("p'1", "quoted");
  // An id that matches no list leaves I, N and D empty, while a list without recordings gives
  // "[]". The id with OR would match every list if it were pasted into the SQL, and p'1 must still
  // find its own list.
  const struct {
    const char* query;
    const char* page;
  } cases[] = {
      {"caller=x", "C=x;I=;N=;D="},
      {"caller=x&playListId=none", "C=x;I=;N=;D="},
      {"caller=x&playListId=p1' OR '1'='1", "C=x;I=;N=;D="},
      {"caller=x&playListId=p'1", "C=x;I=p'1;N=quoted;D=[]"},
      {"playListId=p1", "C=;I=p1;N=n;D=[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render("pop_playlist.tpl", kPopup, c.query), c.page);
  // When the recordings can't be read, D is empty instead of "[]", and the list's id and name
  // still show.
  ExecUser("drop table zav_playwavlist");
  EXPECT_EQ(Render("pop_playlist.tpl", kPopup, "playListId=p1"), "C=;I=p1;N=n;D=");
}

TEST_F(PlayListPages, TitlesThatCouldCloseTheScriptStayInside) {
  ExecUser("update zav_bookcatalog set lessonList = " +
           Quoted(R"([{"lessonId": 1, "unitList": [{"unitId": 12, "unitType": 0,
                     "unitName": "</script><script>alert(1)</script>", "content": "\"q\""}]}])"));
  // The map loaded in SetUp predates the update, so it is loaded again to pick up the new unit
  // name.
  ASSERT_TRUE(runner_.LoadUnitTypeContentMap());
  AddList("p1", "n");
  AddWav("p1", 12, 0, "r1.wav");
  const std::string page = Render("pop_playlist.tpl", kPopup, "playListId=p1");
  const std::string data = page.substr(page.find("D=") + 2);
  // No raw "<" may stand in the data, yet the parsed title below has it back, so it must be
  // written as a JSON escape.
  EXPECT_EQ(data.find('<'), std::string::npos) << data;
  rapidjson::Document entries;
  ASSERT_TRUE(zavenko::ParseJsonText(data, entries));
  EXPECT_STREQ(entries[0]["title"].GetString(), "[单词]</script><script>alert(1)</script>-\"q\"");
}

TEST_F(PlayListPages, PanelListsEveryListWhateverTheQuery) {
  EXPECT_EQ(Render("right_playlist.tpl", kPanel, ""), "");
  AddList("p1", "一");
  AddList("p2", "二");
  AddList("p3", "<b>");
  const std::string all = "rows:[p1|一][p2|二][p3|<b>]";
  EXPECT_EQ(Render("right_playlist.tpl", kPanel, ""), all);
  EXPECT_EQ(Render("right_playlist.tpl", kPanel,
                   "caller=a&unitId=1&unitType=0&objId=2&bookId=3&lessonId=4"),
            all);
  // A failed read looks the same as having no lists.
  ExecUser("drop table zav_playlist");
  EXPECT_EQ(Render("right_playlist.tpl", kPanel, ""), "");
}

}  // namespace
}  // namespace zavtest
