// The reading and recitation pages: the frame of a unit (clauses in word spans lined up with
// the unit's form, play data with recording times, task result, neighbouring text units),
// level 2 (one clause and its neighbours) and the outer pages, over fixture units with real
// form and sound files.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>

#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/eval/form_file.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

// Each value sits behind its own key and ends in a semicolon, so Cut can slice one out. The clause
// list runs up to the J key without a semicolon, and the play data comes last because its length
// and content vary; a new key must not repeat a key text that already appears earlier. CLAUSE_INFO
// serves both as a condition and as a loop, so a frame without clauses prints "none;" and no
// brackets.
const char kFrame[] =
    "A=<TMPL_VAR SHOW_ANIMAL>;E=<TMPL_VAR EVAL_STATE>;U=<TMPL_VAR UNIT_ID>;O=<TMPL_VAR OBJ_ID>;"
    "I=<TMPL_VAR INTEGRAL_TYPE>;P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR PRE_GO_UNITID>;"
    "N=<TMPL_VAR NEXT_GO_HIDDEN>/<TMPL_VAR NEXT_GO_UNITID>;"
    "R=<TMPL_VAR RESULT_SCORE>/<TMPL_VAR RESULT_UUID>;S=<TMPL_VAR OBJ_UNIT_SENDWAV>;"
    "D=<TMPL_VAR DISP_TITLE>;T=<TMPL_VAR RECORD_TIME>;"
    "C=<TMPL_IF CLAUSE_INFO>set<TMPL_ELSE>none</TMPL_IF>;"
    "<TMPL_LOOP CLAUSE_INFO>[<TMPL_VAR CLAUSE_ID>|<TMPL_VAR CLAUSE_CONTENT>|"
    "<TMPL_VAR CLAUSE_ANNOTATE>|<TMPL_VAR CLAUSE_BREAK>]</TMPL_LOOP>"
    "J=<TMPL_VAR LIST_XMLDATA>";

// The markup expected around one word that was matched to the form. The word keeps the spelling of
// the clause, not the capitals of the form, and punctuation stays outside the span.
std::string Span(const std::string& word, int count = 1) {
  return "<span dcn=\"" + std::to_string(count) + "\" class=\"fmt_txt fmt_normal\">" + word +
         "</span>";
}

// One item of list.xml. The strings go into the file as they are, so a test that wants a "<" in a
// text has to write it as an entity, and patterns holds ready-made elements.
struct Clause {
  std::string id, content, annotate, play, block, patterns;
};

// An empty id or block leaves its element out altogether, while empty content, annotate and play
// still write empty elements. The tests use this difference to get an item that has no id.
std::string Items(const std::vector<Clause>& clauses) {
  std::string items;
  for (const Clause& c : clauses)
    items += "<item>" + (c.id.empty() ? "" : "<itemId>" + c.id + "</itemId>") + "<content>" +
             c.content + "</content><annotate>" + c.annotate + "</annotate><playUrl>" + c.play +
             "</playUrl>" + (c.block.empty() ? "" : "<isblock>" + c.block + "</isblock>") +
             c.patterns + "</item>";
  return items;
}

class Reading : public PageFixture {
 protected:
  // The expected play addresses are this path with "../" in front and the sound name behind, so a
  // change here must be made there too.
  std::string Folder(int unit) { return "unit_zip_dl/1/" + std::to_string(unit); }
  // A text unit with the form sentences "HELLO WORLD", "GOOD MORNING", "HOW ARE YOU" and
  // "BYE", numbered 0 to 3.
  void WriteUnit(int unit, const std::vector<Clause>& clauses, const std::string& data = "u.form") {
    // The data argument changes only the form name given in the list. The form itself is written
    // to u.form in each case, so another name makes the list point away from a form that does
    // exist.
    dir_.WriteFile(Folder(unit) + "/list.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><lessonNo>L3</lessonNo>"
                   "<unitName>课文</unitName><data>" +
                       data + "</data><items>" + Items(clauses) + "</items></xml>");
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on without its form file.
    ASSERT_TRUE(zavenko::WriteFormFile(dir_.Join(Folder(unit) + "/u.form"),
                                       {{"HELLO WORLD", {"HELLO", "WORLD"}},
                                        {"GOOD MORNING", {"GOOD", "MORNING"}},
                                        {"HOW ARE YOU", {"HOW", "ARE", "YOU"}},
                                        {"BYE", {"BYE"}}}));
  }
  // At 8000 samples a second, 8000 times the seconds gives the wanted length; 2 seconds are 16000
  // samples.
  void Sound(int unit, const std::string& name, int seconds) {
    MakeWav(dir_.Join(Folder(unit) + "/" + name), 8000, 8000L * seconds);
  }
  // The frame pages are all rendered from the same template text, so differences between their
  // results come from the page name, the query and the stored data.
  std::string Frame(const std::string& name, const std::string& query) {
    return Render(name, kFrame, query);
  }
  // Returns the text between the first "from" and the next "to". If "to" does not occur, the
  // length wraps to a huge value and substr stops at the end of the page; calls with "\x01" rely
  // on this to take the whole rest. A missing "from" gives a marker text, which shows in the
  // failure message which key was absent.
  static std::string Cut(const std::string& page, const std::string& from, const std::string& to) {
    size_t at = page.find(from);
    if (at == std::string::npos) return "<missing " + from + ">";
    at += from.size();
    return page.substr(at, page.find(to, at) - at);
  }
};

TEST_F(Reading, FrameListsEveryClauseButTheLastInSpansLinedUpWithTheForm) {
  // Only a capital "Y" as block adds the line break after a clause; the "y" of the second item
  // does not. The words match the form regardless of case.
  WriteUnit(5, {{"0", "Hello, world!", "你好", "0.wav", "Y", ""},
                {"1", "Good morning", "早上好", "1.wav", "y", ""},
                {"2", "How are you?", "", "2.wav", "", ""},
                {"3", "Bye.", "再见", "3.wav", "N", ""}});
  Sound(5, "0.wav", 2);
  Sound(5, "1.wav", 3);
  Sound(5, "3.wav", 4);
  const std::string page = Frame("reading_ifm.tpl", "unitId=5&unitType=1");
  EXPECT_EQ(Cut(page, "D=", ";"), "L3 [课文]");
  EXPECT_EQ(Cut(page, "C=", "J="), "set;[0|" + Span("Hello") + ", " + Span("world") +
                                       "!|你好|<br/>]" + "[1|" + Span("Good") + " " +
                                       Span("morning") + "|早上好|]" + "[2|" + Span("How") + " " +
                                       Span("are") + " " + Span("you") + "?||]");
  // The last item is no clause: its sound sets the frame's recording time (4 s x 1.5).
  EXPECT_EQ(Cut(page, "T=", ";"), "6");
  rapidjson::Document play;
  ASSERT_TRUE(zavenko::ParseJsonText(Cut(page, "J=", "\x01"), play));
  const auto& items = play["xml"]["items"];
  // This has to be an ASSERT: the loop below indexes the four expected rows by item, so a longer
  // list would read past them.
  ASSERT_EQ(items.Size(), 4u);
  EXPECT_EQ(play["xml"]["unitId"].GetInt(), 5);
  EXPECT_STREQ(play["xml"]["data"].GetString(), "u.form");
  // An item's time is one and a half times its sound, with a half second going up: 2 s gives 3, 3
  // s gives 4.5 and so 5, 4 s gives 6. The reference text of a clause comes from the form, in
  // capitals.
  const struct {
    const char* play;
    int time;
    const char* ref;
  } expected[] = {{"../unit_zip_dl/1/5/0.wav", 3, "HELLO WORLD"},
                  {"../unit_zip_dl/1/5/1.wav", 5, "GOOD MORNING"},
                  {"../unit_zip_dl/1/5/2.wav", 3, "HOW ARE YOU"},  // no sound file: 3
                  {"../unit_zip_dl/1/5/3.wav", 6, "Bye."}};        // no clause: its own text
  for (rapidjson::SizeType i = 0; i < items.Size(); ++i) {
    EXPECT_EQ(items[i]["itemId"].GetInt(), static_cast<int>(i));
    EXPECT_STREQ(items[i]["playUrl"].GetString(), expected[i].play);
    EXPECT_STREQ(items[i]["itemWavUrl"].GetString(), "");
    EXPECT_EQ(items[i]["itemScore"].GetDouble(), 0.0);
    EXPECT_EQ(items[i]["itemRecTime"].GetInt(), expected[i].time) << i;
    EXPECT_STREQ(items[i]["refText"].GetString(), expected[i].ref) << i;
  }
  // Recitation: the same clauses; the last item's time takes twice its sound.
  const std::string recite = Frame("pop_recite_ifm.tpl", "unitId=5&unitType=1");
  EXPECT_EQ(Cut(recite, "C=", "J="), Cut(page, "C=", "J="));
  EXPECT_EQ(Cut(recite, "T=", ";"), "8");
}

TEST_F(Reading, ClausesThatCannotBeLinedUpShowAsEscapedText) {
  const std::string long_text(100000, 'x');
  // Reading the XML turns the entities back into real angle brackets, so the page has to escape
  // the text again when it prints it. The form has only sentences 0 to 3, so id 7 finds none.
  WriteUnit(5, {{"0", "&lt;/script&gt;&lt;img src=x onerror=1&gt;", "&lt;b&gt;", "", "", ""},
                {"1", "Good evening", "", "../../../etc/passwd", "", ""},
                {"7", long_text, "", "", "", ""},
                {"", "Hello world", "", "", "", ""},
                {"3", "last", "", "", "", ""}});
  const std::string page = Frame("reading_ifm.tpl", "unitId=5&unitType=1&objId=</script>");
  const std::string clauses = Cut(page, "C=", "J=");
  // The clause list rightly contains span tags, so these checks look for the particular tags from
  // the item texts and not for every "<".
  EXPECT_EQ(clauses.find("<img"), std::string::npos);
  EXPECT_EQ(clauses.find("<b>"), std::string::npos);
  EXPECT_NE(clauses.find("[0|&lt;/script&gt;&lt;img src=x onerror=1&gt;|&lt;b&gt;|]"),
            std::string::npos);
  // A sentence the clause does not read, an id with no sentence: the plain text.
  EXPECT_NE(clauses.find("[1|Good evening||]"), std::string::npos);
  EXPECT_NE(clauses.find("[7|" + long_text + "||]"), std::string::npos);
  // An item without an id takes sentence 0.
  EXPECT_NE(clauses.find("[0|" + Span("Hello") + " " + Span("world") + "||]"), std::string::npos);
  const std::string json = Cut(page, "J=", "\x01");
  // The play data is held to a stricter rule than the clauses: no raw "<" at all, as a closing
  // script tag inside a script block would end it early. The parse below shows that the result is
  // still valid JSON.
  EXPECT_EQ(json.find('<'), std::string::npos);
  rapidjson::Document play;
  ASSERT_TRUE(zavenko::ParseJsonText(json, play));
  // A sound outside the unit folder has no address and counts as none.
  EXPECT_STREQ(play["xml"]["items"][1]["playUrl"].GetString(), "");
  EXPECT_EQ(play["xml"]["items"][1]["itemRecTime"].GetInt(), 3);
  EXPECT_EQ(Cut(page, "O=", ";"), "</script>");

  // A form name that leaves the folder, or names none, gives no sentences: plain texts.
  for (const char* data : {"../5/u.form", "/etc/passwd", "", "missing.form"}) {
    // Unit 5 was written above, so "../5/u.form" names a real form whose sentence 0 would match
    // "Hello world". Plain text therefore shows that the name was refused, not that the file was
    // absent. Folder 6 has its own u.form as well, so an empty or unknown name must not fall back
    // to it.
    WriteUnit(6, {{"0", "Hello world", "", "", "", ""}, {"1", "end", "", "", "", ""}}, data);
    EXPECT_EQ(Cut(Frame("reading_ifm.tpl", "unitId=6&unitType=1"), "C=", "J="),
              "set;[0|Hello world||]")
        << data;
  }
}

TEST_F(Reading, QuestionMarksLineUpThroughTheWordPatterns) {
  // The doubled backslash reaches the file as a single one, which makes the question mark a
  // literal character in the pattern.
  const std::string patterns =
      "<tpl_cnt>(How) (are) (you\\?)</tpl_cnt><tpl_dat>(HOW) (ARE) (YOU)"
      "</tpl_dat>";
  // The ids run against the order of the items, so each clause must find its sentence by id and
  // not by position. The three items have a pattern that fits the clause, one that does not, and
  // one that is empty.
  WriteUnit(5, {{"2", "How are you?", "", "", "", patterns},
                {"1", "Good evening?", "", "", "", "<tpl_cnt>(x)</tpl_cnt><tpl_dat>(Y)</tpl_dat>"},
                {"0", "Hello world?", "", "", "", "<tpl_cnt></tpl_cnt><tpl_dat></tpl_dat>"},
                {"3", "end", "", "", "", ""}});
  const std::string clauses = Cut(Frame("reading_ifm.tpl", "unitId=5&unitType=1"), "C=", "J=");
  EXPECT_NE(clauses.find("[2|"), std::string::npos);
  EXPECT_EQ(clauses.find("\xEF\xBC\x9F</span>[1"), std::string::npos);
  // Spans that cannot be built keep the full-width mark; an empty pattern keeps the "?".
  EXPECT_NE(clauses.find("[1|Good evening\xEF\xBC\x9F||]"), std::string::npos) << clauses;
  EXPECT_NE(clauses.find("[0|" + Span("Hello") + " " + Span("world") + "?||]"), std::string::npos)
      << clauses;
}

TEST_F(Reading, FrameFollowsAUnitWhoseFilesChanged) {
  WriteUnit(5, {{"0", "Hello world", "", "", "", ""}, {"1", "end", "", "", "", ""}});
  // The same unit is rendered again after each change to its files, so anything kept from an
  // earlier render must not outlive the list or the form it was made from.
  const std::string first = Cut(Frame("reading_ifm.tpl", "unitId=5&unitType=1"), "C=", "J=");
  EXPECT_EQ(first, "set;[0|" + Span("Hello") + " " + Span("world") + "||]");
  // A new download: another list, then another form under the same list.
  WriteUnit(5, {{"1", "Good morning", "", "", "", ""}, {"2", "end", "", "", "", ""}});
  EXPECT_EQ(Cut(Frame("reading_ifm.tpl", "unitId=5&unitType=1"), "C=", "J="),
            "set;[1|" + Span("Good") + " " + Span("morning") + "||]");
  // Only the form changes here, so a check of list.xml alone would miss it. Sentence 1 is now just
  // GOOD: the clause word after the end of the sentence stays plain, but the matched word keeps
  // its span. A sentence word missing from the clause is different and drops all spans, as with
  // "Good evening" against GOOD MORNING.
  ASSERT_TRUE(
      zavenko::WriteFormFile(dir_.Join(Folder(5) + "/u.form"), {{"X", {"X"}}, {"GOOD", {"GOOD"}}}));
  EXPECT_EQ(Cut(Frame("reading_ifm.tpl", "unitId=5&unitType=1"), "C=", "J="),
            "set;[1|" + Span("Good") + " morning||]");
  // The unit gone: its defaults again.
  std::filesystem::remove_all(dir_.Join(Folder(5)));
  EXPECT_EQ(Cut(Frame("reading_ifm.tpl", "unitId=5&unitType=1"), "C=", "J="), "none;");
}

TEST_F(Reading, FrameWithoutAUnitShowsItsDefaults) {
  runner_.SetCurUserGradeName("七年级");
  const std::string page = Frame("reading_ifm.tpl", "unitId=404&unitType=1&evalState=0");
  // The whole page is compared, so this line fixes every default at once: the unit id is still
  // echoed, missing neighbours are "go_hidden/0", the recording time is 3 and the play data is an
  // empty object.
  EXPECT_EQ(page, "A=0;E=0;U=404;O=;I=0;P=go_hidden/0;N=go_hidden/0;R=0/;S=N;D=;T=3;C=none;J={}");
  // One item: no clause, but its play data and its recording time.
  WriteUnit(5, {{"0", "Hello world", "", "0.wav", "", ""}});
  Sound(5, "0.wav", 2);
  const std::string one = Frame("recite_ifm.tpl", "unitId=5&unitType=1");
  // The two times differ for the same 2 s sound: the recitation frame doubles it to 4, while the
  // item's play data keeps the factor of one and a half and gives 3.
  EXPECT_EQ(Cut(one, "T=", ";"), "4");
  EXPECT_EQ(Cut(one, "C=", "J="), "none;");
  EXPECT_NE(Cut(one, "J=", "\x01").find("\"itemRecTime\":3"), std::string::npos);
}

class ReadingDb : public Reading {
 protected:
  void SetUp() override {
    SignIn();
    // The text units, type 1, are 11, 12 and 13, with units of type 0 and 2 placed between them,
    // so a neighbour search has to step over other types.
    ExecUser(std::string("insert into zav_bookcatalog (bookId, bookName, lessonList, isDel) "
                         "values (3, 'b', ") +
             Quoted(R"([{"lessonId": 1, "unitList": [{"unitId": 11, "unitType": 1},
                       {"unitId": 20, "unitType": 0}, {"unitId": 12, "unitType": 1},
                       {"unitId": 21, "unitType": 2}, {"unitId": 13, "unitType": 1}]}])") +
             ", 0)");
    // The two tasks differ only in the case of sendDat, and only the capital "Y" of task 57 shows
    // as "Y" in the frame.
    ExecUser(
        "insert into zav_tasklist (taskId, ftime, etime, sendDat, isSubmit) values "
        "(57, '', '', 'Y', 0), (58, '', '', 'y', 0)");
    // Both results belong to the same task and unit and are told apart by actionType: the reading
    // frame shows the row with 1, the recitation frame the row with 2.
    ExecUser(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, state, fileNo) values "
        "('u-read', 57, 12, 1, 1, 86.5, '', 0, 1, 0, 0), "
        "('u-recite', 57, 12, 1, 2, 70, '', 0, 1, 0, 0)");
  }
};

TEST_F(ReadingDb, NeighboursAreTheReadyTextUnitsOfTheLesson) {
  // Unit 12 is left unready. Unit 20 is ready and stands directly before 12 in the lesson, yet the
  // previous unit must be 11, because 20 is no text unit.
  for (int unit : {11, 13, 20}) runner_.MarkUnitZipFileReady(1, unit);
  // Unit 12 gets its neighbours although it is not ready itself, and whatever unitType the query
  // gives. Unit 99 is not in the lesson and counts as standing after its end, so the previous one
  // is 13. From 11 the next text unit is 12; as it is not ready there is no next at all, and the
  // search does not go on to 13.
  const struct {
    const char* query;
    const char* previous;
    const char* next;
  } cases[] = {
      {"unitId=12&unitType=1&bookType=0&bookId=3&lessonId=0", "/11", "/13"},
      {"unitId=12&unitType=5&bookType=0&bookId=3&lessonId=1", "/11", "/13"},
      {"unitId=99&unitType=1&bookType=0&bookId=3", "/13", "go_hidden/0"},
      {"unitId=11&unitType=1&bookType=0&bookId=3", "go_hidden/0", "go_hidden/0"},  // 12 not ready
      {"unitId=12&unitType=1&bookType=2&bookId=3", "go_hidden/0", "go_hidden/0"},
      {"unitId=12&unitType=1&bookType=1&bookId=3", "go_hidden/0", "go_hidden/0"},
  };
  for (const auto& c : cases) {
    const std::string page = Frame("reading_ifm.tpl", c.query);
    EXPECT_EQ(Cut(page, "P=", ";"), c.previous) << c.query;
    EXPECT_EQ(Cut(page, "N=", ";"), c.next) << c.query;
    EXPECT_EQ(Cut(page, "R=", ";"), "0/") << c.query;
  }
}

TEST_F(ReadingDb, TaskModeShowsTheResultOfItsOwnAction) {
  // With unit 11 ready, this query without objId would offer 11 as the previous unit. The
  // "go_hidden/0" expected below therefore comes from the task.
  runner_.MarkUnitZipFileReady(1, 11);
  const std::string query = "unitId=12&unitType=1&objId=57&bookType=0&bookId=3";
  const std::string reading = Frame("reading_ifm.tpl", query);
  EXPECT_EQ(Cut(reading, "R=", ";"), "86.5/u-read");
  EXPECT_EQ(Cut(reading, "S=", ";"), "Y");
  EXPECT_EQ(Cut(reading, "P=", ";"), "go_hidden/0");
  EXPECT_EQ(Cut(Frame("recite_ifm.tpl", query), "R=", ";"), "70/u-recite");
  EXPECT_EQ(Cut(Frame("reading_ifm.tpl", "unitId=12&unitType=1&objId=58"), "S=", ";"), "N");
  // A broken result table ends only its own step.
  ExecUser("drop table zav_resultlist");
  // The new table has none of the wanted columns, so reading the result fails. The score returns
  // to its default, while the send flag, which depends on the task row, must still appear.
  ExecUser("create table zav_resultlist (x)");
  const std::string broken = Frame("reading_ifm.tpl", query);
  EXPECT_EQ(Cut(broken, "R=", ";"), "0/");
  EXPECT_EQ(Cut(broken, "S=", ";"), "Y");
}

TEST_F(ReadingDb, OuterPagesEchoTheQuery) {
  const char kOuter[] =
      "E=<TMPL_VAR EVAL_STATE>;C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
      "O=<TMPL_VAR OBJ_ID>;BT=<TMPL_VAR BOOK_TYPE>;B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;"
      "I=<TMPL_VAR INTEGRAL_TYPE>;CL=<TMPL_VAR CLAUSE_ID>;"
      "<TMPL_LOOP PLAYLIST_INFO>[<TMPL_VAR PLAYLIST_ID>|<TMPL_VAR PLAYLIST_NAME>]</TMPL_LOOP>";
  ExecUser("insert into zav_playlist (playListId, playListName) values ('p1', '晨读')");
  // The leading zero in 0812 shows that the outer pages pass ids on as text; a number would come
  // out as 812.
  const std::string query =
      "caller=unit&unitId=0812&unitType=1&objId=0&bookType=1&bookId=25&lessonId=4&integralType=2";
  EXPECT_EQ(Render("pop_reading.tpl", kOuter, query),
            "E=1;C=unit;U=0812;T=1;O=0;BT=1;B=25;L=4;I=2;CL=;[p1|晨读]");
  // The playlist row is still in the table, but both pages below are expected with an empty
  // playlist loop and an evaluation state of 0. The clause id appears only where the query has a
  // cId, again with its leading zero.
  runner_.SetUserModuleList({"M_02@1"});
  EXPECT_EQ(Render("reading_level2.tpl", kOuter, query + "&cId=07&evalState=x"),
            "E=0;C=unit;U=0812;T=1;O=0;BT=1;B=25;L=4;I=2;CL=07;");
  EXPECT_EQ(Render("recite.tpl", kOuter, query),
            "E=0;C=unit;U=0812;T=1;O=0;BT=1;B=25;L=4;I=2;CL=;");
}

// The clause texts stand together at the end, so one Cut from the X key to the end of the page
// compares content, annotation, play address, reference text and form name in one go.
const char kLevel2[] =
    "A=<TMPL_VAR SHOW_ANIMAL>;E=<TMPL_VAR EVAL_STATE>;C=<TMPL_VAR CLAUSE_ID>;"
    "P=<TMPL_VAR PRE_GO_HIDDEN>/<TMPL_VAR PRE_GO_CLAUSEID>;"
    "N=<TMPL_VAR NEXT_GO_HIDDEN>/<TMPL_VAR NEXT_GO_CLAUSEID>;T=<TMPL_VAR RECORD_TIME>;"
    "LN=<TMPL_VAR LESSON_NO>;UN=<TMPL_VAR UNIT_NAME>;X=<TMPL_VAR CLAUSE_CONTENT>;"
    "AN=<TMPL_VAR CLAUSE_ANNOTATE>;PU=<TMPL_VAR CLAUSE_PLAYURL>;RT=<TMPL_VAR CLAUSE_REFTEXT>;"
    "D=<TMPL_VAR XML_DATA>";

TEST_F(Reading, LevelTwoShowsOneClauseWithTheClausesBesideIt) {
  WriteUnit(5, {{"0", "Hello world", "你好", "0.wav", "", ""},
                {"1", "Good morning", "", "1.wav", "", ""},
                {"2", "How are you", "", "2.wav", "", ""},
                {"3", "Bye", "", "3.wav", "", ""}});
  Sound(5, "1.wav", 4);
  // "01" is read as a number and comes back as 1, unlike on the outer pages. A missing neighbour
  // is -1 here, since 0 is a real clause id. Clause 1 has the only sound, 4 s, which gives 6; the
  // others take the default of 3. Id 9 lies past the end, so its previous clause is the last one,
  // 3.
  const struct {
    const char* cid;
    const char* page;
  } cases[] = {
      {"1", "C=1;P=/0;N=/2;T=6;"},
      {"01", "C=1;P=/0;N=/2;T=6;"},
      {"0", "C=0;P=go_hidden/-1;N=/1;T=3;"},
      // The last clause but one offers the last as next; the last has none.
      {"2", "C=2;P=/1;N=/3;T=3;"},
      {"3", "C=3;P=/2;N=go_hidden/-1;T=3;"},
      {"9", "C=9;P=/3;N=go_hidden/-1;T=3;"},
  };
  for (const auto& c : cases) {
    const std::string page =
        Render("reading_level2_ifm.tpl", kLevel2, std::string("unitId=5&unitType=1&cId=") + c.cid);
    // Cut drops the key it searched for, so the two characters "C=" are removed from the expected
    // text as well.
    EXPECT_EQ(Cut(page, "C=", "LN="), std::string(c.page).substr(2)) << c.cid;
    EXPECT_EQ(Cut(page, "LN=", ";"), "L3");
  }
  EXPECT_EQ(
      Cut(Render("pop_reading_level2_ifm.tpl", kLevel2, "unitId=5&unitType=1&cId=0"), "X=", "\x01"),
      Span("Hello") + " " + Span("world") +
          ";AN=你好;PU=../unit_zip_dl/1/5/0.wav;RT=HELLO WORLD;D=u.form");
  // A clause that is not there sets no clause texts.
  EXPECT_EQ(
      Cut(Render("reading_level2_ifm.tpl", kLevel2, "unitId=5&unitType=1&cId=9"), "X=", "\x01"),
      ";AN=;PU=;RT=;D=");
  // With no unit there is no last clause to go back to, so both neighbours are missing here, while
  // id 9 in a real unit still had one. The asked clause id is echoed all the same.
  EXPECT_EQ(Render("reading_level2_ifm.tpl", kLevel2, "unitId=404&unitType=1&cId=2&evalState=0"),
            "A=0;E=0;C=2;P=go_hidden/-1;N=go_hidden/-1;T=3;LN=;UN=;X=;AN=;PU=;RT=;D=");
}

}  // namespace
}  // namespace zavtest
