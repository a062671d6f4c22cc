// The contest reading pages over a real user database and a fixture resource folder: the
// clauses in word spans, the recording times from the sounds and "evalSecond", the item data,
// the joined flag and the last result under the contest's keys, the single clause with its
// neighbours, and hostile ids, names and texts.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "tests/support/reading_unit_maker.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/eval/sentence_list.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

// The test templates replace the real pages with bare variables between separators, so that a test
// can compare the values a handler sets. They do no escaping: what the expected strings show raw
// is raw in the handler's values too.
const char kOuterTemplate[] =
    "<TMPL_VAR _CALLER_>|<TMPL_VAR STAGE_ID>|<TMPL_VAR ACTIVITY_ID>|<TMPL_VAR RESGROUP_ID>|"
    "<TMPL_VAR RES_ID>|<TMPL_VAR UPLOAD_AUDIO>|<TMPL_VAR SHOW_SCORE><TMPL_LOOP PLAYLIST_INFO>["
    "<TMPL_VAR PLAYLIST_ID>=<TMPL_VAR PLAYLIST_NAME>]</TMPL_LOOP>";
// The letters before the equals signs are marks for Cut. The G field runs four variables together
// without separators, so "go_hidden0go_hidden0" is the hidden class and the unit id, once for the
// previous and once for the next. LIST_XMLDATA stands last because its JSON may contain any of the
// marks, and a cut from "X=" simply takes the rest.
const char kFrameTemplate[] =
    "A=<TMPL_VAR SHOW_ANIMAL>;I=<TMPL_VAR STAGE_ID>/<TMPL_VAR ACTIVITY_ID>/<TMPL_VAR "
    "RESGROUP_ID>/<TMPL_VAR RES_ID>/<TMPL_VAR UPLOAD_AUDIO>/<TMPL_VAR SHOW_SCORE>;G=<TMPL_VAR "
    "PRE_GO_HIDDEN><TMPL_VAR PRE_GO_UNITID><TMPL_VAR NEXT_GO_HIDDEN><TMPL_VAR NEXT_GO_UNITID>;"
    "J=<TMPL_VAR IS_JOINED>;R=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR RESULT_UUID>;S=<TMPL_VAR "
    "OBJ_UNIT_SENDWAV>;D=<TMPL_VAR DISP_TITLE>;T=<TMPL_VAR RECORD_TIME>;W=<TMPL_VAR "
    "IS_WAVURLEMPTY>;F=<TMPL_VAR FILE_ID>;C=<TMPL_LOOP CLAUSE_INFO>[<TMPL_VAR CLAUSE_ID>|<TMPL_VAR "
    "CLAUSE_CONTENT>|<TMPL_VAR "
    "CLAUSE_BREAK>]</TMPL_LOOP>;X=<TMPL_VAR LIST_XMLDATA>";
const char kLevel2OuterTemplate[] =
    "<TMPL_VAR _CALLER_>|<TMPL_VAR FILE_ID>|<TMPL_VAR CLAUSE_ID>|<TMPL_VAR STAGE_ID>|<TMPL_VAR "
    "ACTIVITY_ID>|<TMPL_VAR RESGROUP_ID>|<TMPL_VAR RES_ID>|<TMPL_VAR UPLOAD_AUDIO>|<TMPL_VAR "
    "SHOW_SCORE>";
// Works like the frame's template with marks of its own. XML_DATA stands last, so it too can be
// cut to the end of the page.
const char kLevel2Template[] =
    "F=<TMPL_VAR FILE_ID>;K=<TMPL_VAR CLAUSE_ID>;P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR "
    "PRE_GO_CLAUSEID>;N=<TMPL_VAR NEXT_GO_HIDDEN>/<TMPL_VAR NEXT_GO_CLAUSEID>;T=<TMPL_VAR "
    "RECORD_TIME>;D=<TMPL_VAR DISP_TITLE>;C=<TMPL_VAR CLAUSE_CONTENT>;W=<TMPL_VAR "
    "IS_WAVURLEMPTY>;U=<TMPL_VAR CLAUSE_PLAYURL>;X=<TMPL_VAR XML_DATA>";

// The stage 12 of activity 3: group 7 ("朗读组", uploads) holds resource 41 in "r41.zip".
const char kGroups[] =
    R"([{"id":7,"name":"朗读组","uploadAudio":1,"resList":[{"id":40,"resName":"Other",)"
    R"("resPath":"x.zip"},{"id":41,"resName":"My Day","resPath":"zip/activity/r41.zip"}]},)"
    R"({"id":7,"name":"Twin","uploadAudio":0,"resList":[{"id":42,"resPath":"r42.zip"}]},)"
    R"({"id":8,"name":"无上传","uploadAudio":0,"resList":[{"id":41,"resName":"",)"
    R"("resPath":"r41.zip"}]},{"id":9,"name":"Up","uploadAudio":1,"resList":[{"id":41,)"
    R"("resPath":"..\\..\\.."},{"id":43,"resPath":"pack/.."}]}])";

// One item of list.xml. The strings go into the XML unescaped, so content with markup must come
// with entities, and extra takes whole elements. An empty play or eval leaves its element out
// instead of writing an empty one.
struct Item {
  std::string id, content, play, eval, extra;
};

// A test writes list.xml, sounds and results, renders a page with one of the templates above
// through Frame or Level2, and compares pieces taken out with Cut. Nothing is displayed here: only
// the values the handlers produce are checked.
class ContestReading : public PageFixture {
 protected:
  void SetUp() override {
    // The sign-in comes first because the inserts below go into the signed-in user's database.
    SignIn();
    runner_.SetCurUserGradeName("三年级");
    ExecUser(
        "insert into zav_activitystageinfo (stageId, name, resGroupList, showScore) values "
        "(12, 'n', " +
        Quoted(kGroups) + ", 1)");
    // The stage is already joined, which is what gives J=1 in the frame tests.
    ExecUser(
        "insert into zav_activitylist (stageId, activityId, cityId, name, description, img, "
        "startTime, endTime, activityType, status, statusDesc, isHome, isHot, url, "
        "organizer, belongType, isJoined) values (12, 3, 'all', 'S', '', '', '', '', 0, 1, "
        "'', 0, 0, '', '', 0, '1')");
  }
  static std::string Folder(const std::string& file_id) {
    return "unit_zip_dl/AcitivityRes/" + file_id;
  }
  // Replaces the list of a resource, so a test can call it again for another case. The form file
  // is written as r.form whatever data says; data changes only the name that the list refers to.
  // The form always has the same two sentences, however many items there are.
  void WriteList(const std::string& file_id, const std::vector<Item>& items,
                 const std::string& data = "r.form") {
    std::string xml = "<xml><data>" + data + "</data><items>";
    for (const Item& i : items) {
      xml += "<item><itemId>" + i.id + "</itemId><content>" + i.content + "</content>";
      if (!i.play.empty()) xml += "<playUrl>" + i.play + "</playUrl>";
      if (!i.eval.empty()) xml += "<evalSecond>" + i.eval + "</evalSecond>";
      xml += i.extra + "</item>";
    }
    dir_.WriteFile(Folder(file_id) + "/list.xml", xml + "</items></xml>");
    ASSERT_TRUE(zavenko::WriteFormFile(
        dir_.Join(Folder(file_id) + "/r.form"),
        {{"GOOD MORNING", {"GOOD", "MORNING"}}, {"HELLO WORLD", {"HELLO", "WORLD"}}}));
  }
  void Sound(const std::string& file_id, const std::string& name, int seconds) {
    // The length is given in samples: at 16000 a second, 3 seconds are 48000. The long literal
    // makes the product a long.
    MakeWav(dir_.Join(Folder(file_id) + "/" + name), 16000, 16000L * seconds);
  }
  // For a contest result obj is the negated stage, unit the activity, type the group and action
  // the resource, as in (-12, 3, 7, 41) for the task in kTask.
  void AddResult(int obj, int unit, int type, int action, double fraction, const char* uuid) {
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values (" +
        Quoted(uuid) + ", " + std::to_string(obj) + ", " + std::to_string(unit) + ", " +
        std::to_string(type) + ", " + std::to_string(action) + ", " + std::to_string(fraction) +
        ", '', 0, 0, 1, 0)");
  }
  std::string Frame(const std::string& query, const char* name = "zvdsreading_ifm.tpl") {
    return Render(name, kFrameTemplate, query);
  }
  std::string Level2(const std::string& query, const char* name = "zvdsreading_level2_ifm.tpl") {
    return Render(name, kLevel2Template, query);
  }
  // Returns the text between the first from and the next to after it. A missing from gives "<no
  // ...>", so the failed comparison names the mark. A missing to gives the rest of the page; tests
  // pass "\x01", which their pages do not contain, to ask for exactly that.
  static std::string Cut(const std::string& page, const std::string& from, const std::string& to) {
    const size_t start = page.find(from);
    if (start == std::string::npos) return "<no " + from + ">";
    // The search starts behind the opening mark, so characters of that mark cannot be taken for
    // the closing one.
    const size_t end = page.find(to, start + from.size());
    return page.substr(start + from.size(),
                       end == std::string::npos ? std::string::npos : end - start - from.size());
  }
};

const char kTask[] = "stageId=12&activityId=3&resGroupId=7&resId=41&uploadAudio=1&showScore=1";

TEST_F(ContestReading, FrameShowsTheClausesInWordSpansWithTheClosingItemsRecordingTime) {
  // The first item's isblock is "Y" and the second's is "y". Only the first gets a <br/> in the
  // expected clauses, so the case of the letter counts.
  WriteList("r41", {{"0", "Good morning", "", "4", "<isblock>Y</isblock>"},
                    {"1", "Hello world", "1.mp3", "6", "<isblock>y</isblock>"},
                    {"2", "The end.", "2.wav", "", ""}});
  Sound("r41", "1.wav", 3);  // the download keeps each MP3 as its WAV
  Sound("r41", "2.wav", 10);
  // Two results have the same keys, and the page is expected to show the one inserted first. The
  // third differs only in its group and must not be mixed in.
  AddResult(-12, 3, 7, 41, 87.5, "first");
  AddResult(-12, 3, 7, 41, 60, "second");
  AddResult(-12, 3, 8, 41, 10, "other group");
  const std::string page = Frame(kTask);
  // The closing item is missing from the clauses but present in the item data checked below. The
  // page's time of 25 is a value of its own: it is neither the closing item's 15 nor 23, the sum
  // of the three item times.
  EXPECT_EQ(Cut(page, "A=", ";X="),
            "1;I=12/3/7/41/1/1;G=go_hidden0go_hidden0;J=1;R=87.5/first;S=Y;D=朗读组 [My Day];T=25;"
            "W=false;F=r41;C=[0|" +
                ReadingSpan("Good") + " " + ReadingSpan("morning") + "|<br/>][1|" +
                ReadingSpan("Hello") + " " + ReadingSpan("world") + "|]")
      << page;
  rapidjson::Document play;
  ASSERT_TRUE(zavenko::ParseJsonText(Cut(page, "X=", "\x01"), play));
  const rapidjson::Value& xml = play["xml"];
  // Under a contest the unitId of the item data is the resource id, not the activity.
  EXPECT_EQ(xml["unitId"].GetInt(), 41);
  EXPECT_STREQ(xml["data"].GetString(), "r.form");
  ASSERT_EQ(xml["items"].Size(), 3u);
  const rapidjson::Value& last = xml["items"][2];
  EXPECT_STREQ(last["playUrl"].GetString(), "../unit_zip_dl/AcitivityRes/r41/2.wav");
  EXPECT_FALSE(last["isWavUrlEmpty"].GetBool());
  // The item times are one and a half times the sound, with a half rounded up: 10 seconds give 15,
  // and 3 seconds give 4.5 and so 5. Item 0 has no sound and gets 3, although its evalSecond is 4.
  EXPECT_EQ(last["itemRecTime"].GetInt(), 15);
  EXPECT_EQ(xml["items"][1]["itemRecTime"].GetInt(), 5);
  // An item without a sound still has an address, that of the folder alone, so the page must go by
  // isWavUrlEmpty and not by an empty playUrl.
  EXPECT_STREQ(xml["items"][0]["playUrl"].GetString(), "../unit_zip_dl/AcitivityRes/r41/");
  EXPECT_TRUE(xml["items"][0]["isWavUrlEmpty"].GetBool());
  EXPECT_EQ(xml["items"][0]["itemRecTime"].GetInt(), 3);
  // The reference text comes from the form file, not from the list, which is why it is in
  // capitals.
  EXPECT_STREQ(xml["items"][0]["refText"].GetString(), "GOOD MORNING");
  // The closing item without a sound takes its own seconds.
  WriteList("r41", {{"0", "Good morning", "", "4", ""}, {"1", "end", "", "30", ""}});
  EXPECT_EQ(Cut(Frame(kTask), "T=", ";F="), "30;W=true");
  // After the render the engine's list is empty again, for the evaluations.
  zavenko::SentenceListLock lock;
  // Sentence 0 was "GOOD MORNING" in the form just rendered, so an empty text shows that the list
  // was cleared. The lock is held while the shared list is read.
  EXPECT_EQ(zavenko::EngineGetSentenceText(0), "");
}

TEST_F(ContestReading, FrameOfAGroupWithoutUploadsShowsNoResultAndTheFirstGroupOfAnIdCounts) {
  WriteList("r41", {{"0", "Good morning", "", "", ""}, {"1", "end", "", "", ""}});
  // The keys of this result fit the request exactly, so the "0/" below comes from the group's
  // missing upload and not from a missing row.
  AddResult(-12, 3, 8, 41, 99, "kept");
  // An empty resource name is replaced by "[未命名]", and the title puts its own brackets around it,
  // which gives the double ones.
  EXPECT_EQ(Cut(Frame("stageId=12&activityId=3&resGroupId=8&resId=41"), "R=", ";T="),
            "0/;S=N;D=无上传 [[未命名]]");
  // Group 7 is listed twice: the first does not hold resource 42, and the second is not read.
  EXPECT_EQ(Cut(Frame("stageId=12&activityId=3&resGroupId=7&resId=42"), "R=", ";C="),
            "0/;S=Y;D=;T=3;W=;F=");
  // One item: no clause row, but its sound's time and the item data.
  WriteList("r41", {{"5", "Only", "a.wav", "", ""}});
  Sound("r41", "a.wav", 5);
  // A single item is also the closing one, so there is no clause. Its sound of 5 seconds gives
  // 7.5, rounded up to 8.
  const std::string one = Frame(kTask, "pop_zvdsreading_ifm.tpl");
  EXPECT_EQ(Cut(one, "T=", ";X="), "8;W=false;F=r41;C=");
  EXPECT_NE(one.find("\"itemId\":5"), std::string::npos);
}

TEST_F(ContestReading, FrameRefusesHostileIdsNamesAndTexts) {
  // Resource folders that would leave "AcitivityRes" are never read, and name no file.
  dir_.WriteFile("unit_zip_dl/list.xml",
                 "<xml><items><item><itemId>0</itemId><content>up"
                 "</content></item><item/></items></xml>");
  // Group 9 gives resource 41 a path with backslashes and resource 43 one with a slash; both end
  // in "..". Followed from "AcitivityRes", either would reach the list.xml written above, whose
  // two items would show "up" as a clause.
  for (const char* query : {"stageId=12&activityId=3&resGroupId=9&resId=41",
                            "stageId=12&activityId=3&resGroupId=9&resId=43"})
    EXPECT_EQ(Cut(Frame(query), "D=", ";X="), ";T=3;W=;F=;C=") << query;
  // Texts of list.xml stay text; a sound's name that leaves the folder has no address.
  const std::string big(100000, 'x');
  // The list names its form as "../r.form", outside the resource folder, while r.form itself
  // exists. The clauses are expected as plain text without word spans.
  WriteList("r41",
            {{"0", "&lt;img src=x onerror=alert(1)&gt;&lt;/script&gt;", "../../x.wav", "", ""},
             {"1", big, "", "", ""},
             {"2", "end", "/etc/passwd", "", ""}},
            "../r.form");
  const std::string page = Frame(kTask);
  EXPECT_NE(page.find("[0|&lt;img src=x onerror=alert(1)&gt;&lt;/script&gt;|]"), std::string::npos);
  // A text of 100000 characters has to come through whole, without being cut at a buffer's size.
  EXPECT_NE(page.find("[1|" + big + "|]"), std::string::npos);
  const std::string json = Cut(page, "X=", "\x01");
  // The item data goes into a script block, where "</script>" would end the script even inside a
  // string. The JSON must therefore contain no "<" at all, and still parse to the same values.
  EXPECT_EQ(json.find('<'), std::string::npos);
  rapidjson::Document play;
  ASSERT_TRUE(zavenko::ParseJsonText(json, play));
  // A refused sound gives an empty address, unlike an item without a sound, which gets the
  // folder's.
  EXPECT_STREQ(play["xml"]["items"][0]["playUrl"].GetString(), "");
  EXPECT_STREQ(play["xml"]["items"][2]["playUrl"].GetString(), "");
  EXPECT_EQ(Cut(page, "T=", ";W="), "3");
  // A list that does not parse, or holds a NUL, shows no clause.
  dir_.WriteFile(Folder("r41") + "/list.xml", std::string("<xml><items><item>\0", 19));
  // The length 19 is 18 characters of markup and the NUL; without it the string would stop before
  // the NUL. The file id stays r41, since the resource was found and only its list could not be
  // used.
  EXPECT_EQ(Cut(Frame(kTask), "D=", ";X="), ";T=3;W=;F=r41;C=");
  // Ids are read as numbers: the query's texts are echoed for the page to escape.
  EXPECT_EQ(Cut(Frame("stageId=12x&activityId=3&resGroupId=7&resId=41</script>"), "I=", ";G="),
            "12x/3/7/41</script>/0/0");
}

TEST_F(ContestReading, FrameKeepsWhatItReadWhenADatabaseReadFails) {
  WriteList("r41", {{"0", "Good morning", "", "", ""}, {"1", "end", "", "", ""}});
  // A table with the one column x makes the query fail rather than find nothing. The damage adds
  // up through the test: each step keeps the broken tables of the one before.
  ExecUser("drop table zav_resultlist; create table zav_resultlist (x)");
  // The title and the joined flag come from other tables, so they survive and only the result
  // falls back to 0.
  EXPECT_EQ(Cut(Frame(kTask), "J=", ";T="), "1;R=0/;S=Y;D=朗读组 [My Day]");
  ExecUser("drop table zav_activitylist; create table zav_activitylist (x)");
  ExecUser("drop table zav_activitystageinfo");
  EXPECT_EQ(Cut(Frame(kTask), "J=", ";C="), "0;R=0/;S=N;D=;T=3;W=;F=");
  runner_.SetCurUserId(-1);
  // Without a valid user the ids of the query are still echoed, and everything read from the
  // database has its fallback value.
  EXPECT_EQ(Cut(Frame(kTask), "A=", ";C="),
            "1;I=12/3/7/41/1/1;G=go_hidden0go_hidden0;J=0;R=0/;S=N;D=;T=3;W=;F=");
}

TEST_F(ContestReading, OuterPagesEchoTheTaskAndListThePlayLists) {
  ExecUser("insert into zav_playlist (playListId, playListName) values ('p1', '早读<b>')");
  // A number is read as far as its digits go: "1x" gives 1 and "abc" gives 0. The caller and the
  // play list's name are passed on unchanged.
  for (const char* name : {"zvdsreading.tpl", "pop_zvdsreading.tpl"})
    EXPECT_EQ(Render(name, kOuterTemplate,
                     "caller=</script>&stageId=12&activityId=3&resGroupId=7&resId=41&uploadAudio="
                     "1x&showScore=abc"),
              "</script>|12|3|7|41|1|0[p1=早读<b>]")
        << name;
  // A negative showScore is kept as -3, and a fileId with "../" is only echoed here, since the
  // outer page opens no folder.
  for (const char* name : {"zvdsreading_level2.tpl", "pop_zvdsreading_level2.tpl"})
    EXPECT_EQ(Render(name, kLevel2OuterTemplate,
                     "caller=c&fileId=../x&cId=2&stageId=12&activityId=3&resGroupId=7&resId=41&"
                     "uploadAudio=1&showScore=-3"),
              "c|../x|2|12|3|7|41|1|-3")
        << name;
}

TEST_F(ContestReading, SingleClauseOffersItsNeighboursButNeverTheClosingItem) {
  // The ids start at 1, so an id is not the item's position in the list.
  WriteList("r41", {{"1", "Hello world", "1.wav", "", ""},
                    {"2", "Good morning", "", "12", ""},
                    {"3", "Three", "", "", ""},
                    {"4", "Closing", "4.wav", "", ""}});
  Sound("r41", "1.wav", 5);
  Sound("r41", "4.wav", 2);
  const std::string base = "fileId=r41&stageId=12&activityId=3&resGroupId=7&resId=41&cId=";
  // The time is the sound's one and a half (5 seconds give 8, 2 give 3), else the item's
  // evalSecond (12 for clause 2), else 0 for clause 3. Clause 3 hides its next link because only
  // the closing item follows. The unknown clause 9 gets the last item, 4, as its previous one and
  // the default time of 3.
  const struct {
    const char* clause;
    const char* want;
  } cases[] = {
      {"1", "1;P=go_hidden/-1;N=/2;T=8"}, {"2", "2;P=/1;N=/3;T=12"},
      {"3", "3;P=/2;N=go_hidden/-1;T=0"}, {"4", "4;P=/3;N=go_hidden/-1;T=3"},
      {"9", "9;P=/4;N=go_hidden/-1;T=3"},
  };
  for (const auto& c : cases)
    for (const char* name : {"zvdsreading_level2_ifm.tpl", "pop_zvdsreading_level2_ifm.tpl"}) {
      SCOPED_TRACE(std::string(name) + " " + c.clause);
      EXPECT_EQ(Cut(Level2(base + c.clause, name), "K=", ";D="), c.want);
    }
  EXPECT_EQ(Cut(Level2(base + "1"), "D=", ";X="),
            "朗读组 [My Day];C=" + ReadingSpan("Hello") + " " + ReadingSpan("world") +
                ";W=false;U=../unit_zip_dl/AcitivityRes/r41/1.wav");
  EXPECT_EQ(Cut(Level2(base + "2"), "W=", "\x01"),
            "true;U=../unit_zip_dl/AcitivityRes/r41/;X=r.form");
  // No lookup: the title is only the brackets, the clause still shows.
  EXPECT_EQ(Cut(Level2("fileId=r41&cId=4"), "D=", ";W="), " [];C=Closing");
}

TEST_F(ContestReading, SingleClauseReadsNoFolderAHostileFileIdNames) {
  WriteList("r41", {{"1", "Good morning", "", "", ""}, {"2", "end", "", "", ""}});
  // This is the list that the id ".." would reach from "AcitivityRes". It has an item 1, so
  // reading it could change the result.
  dir_.WriteFile("unit_zip_dl/list.xml",
                 "<xml><items><item><itemId>1</itemId></item></items></xml>");
  // Some of these ids, such as "r41/" and "../AcitivityRes/r41", lead to the real r41 folder and
  // are still refused: an id has to be a plain folder name. The explicit length 5 keeps the NUL
  // and the x after it, which would otherwise be cut off and leave a valid "r41". In every case
  // only the clause id is echoed.
  for (const std::string& id :
       {std::string(".."), std::string("../AcitivityRes/r41"), std::string("r41/"),
        std::string("..\\r41"), std::string(""), std::string("r41\0x", 5), std::string(300, 'r')})
    EXPECT_EQ(Cut(Level2("cId=1&fileId=" + id), "K=", "\x01"),
              "1;P=go_hidden/-1;N=go_hidden/-1;T=3;D=;C=;W=;U=;X=")
        << id;
}

}  // namespace
}  // namespace zavtest
