// The phonics unit pages: the outer pages' lesson cells and echoes, the frames' unit data
// (picture and sound addresses, the game's choices paired with their sounds in a drawn order,
// the sentence's words) and the video page's address, over fixture catalogues and units.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/zavenko/pages/page_fixture.h"
#include "zavenko/pages/phonics/phonics_unit.h"
#include "zavenko/util/json_text.h"

namespace zavtest {
namespace {

// An absent value prints as nothing, so the tests can tell `B=` (not set) from `B=0` (set from an
// unreadable number).
const char kOuter[] =
    "B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;N=<TMPL_VAR LESSON_NO>;C=<TMPL_VAR _CALLER_>;"
    "U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>";
const char kVideo[] =
    "B=<TMPL_VAR BOOK_ID>;L=<TMPL_VAR LESSON_ID>;N=<TMPL_VAR LESSON_NO>;C=<TMPL_VAR _CALLER_>;"
    "P=<TMPL_VAR PLAY_URL>;T=<TMPL_VAR UNIT_TITLE>";
// The condition separates a page that never set its unit data from one that did; FrameText strips
// the `J=` again.
const char kFrame[] = "<TMPL_IF LIST_XMLDATA>J=<TMPL_VAR LIST_XMLDATA><TMPL_ELSE>unset</TMPL_IF>";

// Each plain page is paired with its popup name, and the tests expect the same text from both.
const char* const kOuterPages[] = {"phonics_card.tpl",     "pop_phonics_card.tpl",
                                   "phonics_game.tpl",     "pop_phonics_game.tpl",
                                   "phonics_sentence.tpl", "pop_phonics_sentence.tpl"};

class Phonics : public PageFixture {
 protected:
  // The body is written as it is, so a test can also store a broken list or one with another root.
  // The folder uses plain numbers: type 30 and unit 501 give `30/501`.
  void WriteUnit(int type, int id, const std::string& body) {
    dir_.WriteFile("unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id) + "/list.xml",
                   body);
  }
  void WriteItems(int type, int id, const std::string& items) {
    WriteUnit(type, id, "<xml><unitName>Letters</unitName><items>" + items + "</items></xml>");
  }
  // Book 7 of the phonics catalogue with `lessons` as its lesson list.
  void AddBook(const std::string& lessons, int deleted = 0) {
    // Adds a row without removing an earlier one for book 7; a test that needs another list
    // deletes the old rows first.
    ExecUser(
        "insert into zav_phonicscatalog (bookId, bookName, lessonList, isDel) values (7, "
        "'b', " +
        Quoted(lessons) + ", " + std::to_string(deleted) + ")");
  }
  // The unit data of frame `name`, parsed; "unset" when the page did not set it.
  std::string FrameText(const std::string& name, const std::string& query) {
    // Gives the bare JSON, `unset` when the page left it out, and an empty text when there was no
    // page at all.
    std::string page = Render(name, kFrame, query);
    return page.rfind("J=", 0) == 0 ? page.substr(2) : page;
  }
  rapidjson::Document FrameJson(const std::string& name, const std::string& query) {
    rapidjson::Document doc;
    const std::string text = FrameText(name, query);
    // A text that is not JSON, `unset` among them, is reported here, but the document is returned
    // all the same. Callers about to index into it assert its shape first where that matters.
    EXPECT_TRUE(zavenko::ParseJsonText(text, doc)) << text.substr(0, 200);
    return doc;
  }
};

std::string Str(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject() || !object.HasMember(name) || !object[name].IsString()) return "<none>";
  return object[name].GetString();
}

// Cuts at each single space and keeps empty parts, so ` a` gives an empty part and then `a`. This
// makes a stray or doubled blank in the page's lists show up as a wrong count. An empty text gives
// no parts. At the last word the length is huge and `substr` stops at the end.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t space = text.find(' ', start);
    out.push_back(text.substr(start, space - start));
    if (space == std::string::npos) return out;
    start = space + 1;
  }
}

TEST_F(Phonics, OuterPagesCarryTheUnitAndItsLesson) {
  SignIn();
  // Mixes usable lessons with a number, a bare text and an entry whose id is the text 3. These
  // must be passed over: the query for lesson 3 has to find `Lesson 3` and not the later `text
  // id`.
  AddBook(R"([{"lessonId":2,"lessonNo":"Lesson 2"},{"lessonId":3,"lessonNo":"Lesson 3"},)"
          R"(1,"x",{"lessonId":"3","lessonNo":"text id"},{"lessonId":4,"lessonNo":"<b>4</b>"},)"
          R"({"lessonId":4,"lessonNo":"Lesson 4, later"},{"lessonId":5}])");
  // Book and lesson ids are read as leading numbers, so `7abc` is 7 and `abc` is 0, while the unit
  // id and type are echoed as text with their zeros. An id that is 0, absent or unknown leaves the
  // lesson number empty but still gives a page.
  const struct {
    const char* query;
    const char* page;
  } cases[] = {
      {"caller=home&unitId=0501&unitType=30&bookId=7&lessonId=3",
       "B=7;L=3;N=Lesson 3;C=home;U=0501;T=30"},
      {"caller=home&unitId=1&unitType=14&bookId=7abc&lessonId=2",
       "B=7;L=2;N=Lesson 2;C=home;U=1;T=14"},
      // The later of two lessons with the same id wins.
      {"bookId=7&lessonId=4", "B=7;L=4;N=Lesson 4, later;C=;U=;T="},
      // A lesson without its number.
      {"bookId=7&lessonId=5", "B=7;L=5;N=;C=;U=;T="},
      {"bookId=abc&lessonId=3", "B=0;L=3;N=;C=;U=;T="},
      {"bookId=7&lessonId=0", "B=7;L=0;N=;C=;U=;T="},
      {"bookId=7", "B=7;L=0;N=;C=;U=;T="},
      {"bookId=8&lessonId=3", "B=8;L=3;N=;C=;U=;T="},
      // The first of a repeated key counts; echoes stay as given (the template escapes them).
      {"caller=a&caller=b&bookId=7&bookId=2&lessonId=3&unitId=</script>",
       "B=7;L=3;N=Lesson 3;C=a;U=</script>;T="},
  };
  for (const char* name : kOuterPages)
    for (const auto& c : cases)
      EXPECT_EQ(Render(name, kOuter, c.query), c.page) << name << " " << c.query;
}

TEST_F(Phonics, OuterPagesFindNoLessonOfADeletedOrMalformedBook) {
  SignIn();
  // An object where a list belongs, a text cut short, an empty text and a JSON null: with any of
  // them the page must render, just without a lesson number.
  const char* const lists[] = {R"({"lessonId":3,"lessonNo":"Lesson 3"})", "[", "", "null"};
  for (const char* list : lists) {
    ExecUser("delete from zav_phonicscatalog");
    AddBook(list);
    EXPECT_EQ(Render("phonics_card.tpl", kOuter, "bookId=7&lessonId=3"), "B=7;L=3;N=;C=;U=;T=")
        << list;
  }
  ExecUser("delete from zav_phonicscatalog");
  // The list itself is good this time, so the empty lesson number can only come from the deleted
  // mark.
  AddBook(R"([{"lessonId":3,"lessonNo":"Lesson 3"}])", 1);
  EXPECT_EQ(Render("pop_phonics_game.tpl", kOuter, "bookId=7&lessonId=3"), "B=7;L=3;N=;C=;U=;T=");
}

// SignIn is not called here. Book and lesson stay unset, not 0, even though the query names them,
// while caller, unit and type are still echoed.
TEST_F(Phonics, WithoutAUserTheOuterPagesEchoOnlyTheUnit) {
  for (const char* name : kOuterPages)
    EXPECT_EQ(Render(name, kOuter, "caller=home&unitId=5&unitType=14&bookId=7&lessonId=3"),
              "B=;L=;N=;C=home;U=5;T=14")
        << name;
}

TEST_F(Phonics, ADatabaseErrorLeavesNoOuterOrVideoPage) {
  SignIn();
  ExecUser("drop table zav_phonicscatalog");
  // The unit exists for the video pages, so their empty result is due to the catalogue and not to
  // a missing list.
  WriteItems(17, 5, "");
  std::vector<std::string> pages(std::begin(kOuterPages), std::end(kOuterPages));
  pages.push_back("phonics_video.tpl");
  pages.push_back("pop_phonics_video.tpl");
  // An error while reading differs from a lesson not found: the whole page is withheld, where an
  // unknown book would still give one.
  for (const std::string& name : pages)
    EXPECT_EQ(Render(name, name.find("video") != std::string::npos ? kVideo : kOuter,
                     "caller=home&unitId=5&unitType=17&bookId=7&lessonId=3"),
              "")
        << name;
  // Without both ids the catalogue is not read.
  EXPECT_EQ(Render("phonics_card.tpl", kOuter, "bookId=7"), "B=7;L=0;N=;C=;U=;T=");
}

TEST_F(Phonics, CardFrameAddressesPicturesAndSoundsInsideTheUnit) {
  const std::string prefix = "../unit_zip_dl/30/501/";
  // A sound is cut at its last dot and given `.wav`, wherever that dot is: `mp3.old/cat` becomes
  // `mp3.wav`, and an empty name becomes `.wav`. A picture needs a dot with something after it to
  // get the unit's prefix; `cat` and `cat.` stay bare. Paths that climb out, start at the root or
  // hold a colon or backslash come out empty.
  const struct {
    const char* image;
    const char* sound;
    std::string image_out;
    std::string sound_out;
  } cases[] = {
      {"pic/cat.png", "mp3/cat.mp3", prefix + "pic/cat.png", prefix + "mp3/cat.wav"},
      {"cat", "", "cat", prefix + ".wav"},
      {"", "mp3.old/cat", "", prefix + "mp3.wav"},
      {"cat.", "cat.wav", "cat.", prefix + "cat.wav"},
      {"../../sys.db.png", "../7.mp3", "", ""},
      {"pic/../../x.png", "mp3/../../../x.mp3", "", ""},
      {"/etc/x.png", "/etc/passwd", "", ""},
      {"C:\\x.png", "a\\b.mp3", "", ""},
      {"http://evil.example/x.png", "javascript:alert(1)", "", ""},
      // The cut leaves the name "..wav", a file of the unit's own folder.
      {"javascript:alert(1)", "../x", "", prefix + "..wav"},
  };
  std::string items;
  for (const auto& c : cases)
    items += std::string("<item><sid>1</sid><content>c</content><image><![CDATA[") + c.image +
             "]]></image><playUrl><![CDATA[" + c.sound + "]]></playUrl></item>";
  WriteItems(30, 501, items);
  rapidjson::Document doc = FrameJson("phonics_card_ifm.tpl", "unitId=0501&unitType=30");
  ASSERT_TRUE(doc.IsObject());
  ASSERT_TRUE(doc["items"].IsArray());
  // Items and cases are compared by index below, so the counts must agree first; a refused address
  // empties its field but does not drop the item.
  ASSERT_EQ(doc["items"].Size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(Str(doc["items"][k], "image"), cases[k].image_out) << cases[k].image;
    EXPECT_EQ(Str(doc["items"][k], "playUrl"), cases[k].sound_out) << cases[k].sound;
  }
}

TEST_F(Phonics, CardFrameWritesItsUnitForTheScriptBlock) {
  // The second item has no id and gets 0, the third has `12abc` and gets 12. Both also lack a
  // picture and sound.
  WriteItems(30, 501,
             "<item><sid>4</sid><content>it's</content><image>pic/cat.png</image>"
             "<playUrl>mp3/cat.mp3</playUrl></item><item><content>cat</content></item>"
             "<item><sid>12abc</sid><content>&lt;/script&gt;&lt;b&gt;x&amp;y\xE2\x80\xA8</"
             "content></item>");
  EXPECT_EQ(
      FrameText("pop_phonics_card_ifm.tpl", "unitId=0501&unitType=30"),
      R"({"partId":501,"partName":"Letters","grade":"*","unitType":30,"layoutType":0,"items":[)"
      R"({"sid":4,"content":"it's","image":"../unit_zip_dl/30/501/pic/cat.png",)"
      R"("playUrl":"../unit_zip_dl/30/501/mp3/cat.wav"},)"
      R"({"sid":0,"content":"cat","image":"","playUrl":"../unit_zip_dl/30/501/.wav"},)"
      R"({"sid":12,"content":"\u003c/script>\u003cb>x\u0026y\u2028","image":"",)"
      R"("playUrl":"../unit_zip_dl/30/501/.wav"}]})");
}

TEST_F(Phonics, FramesSetNoUnitWhenItsListCannotBeRead) {
  const char* const frames[] = {"phonics_card_ifm.tpl",     "pop_phonics_card_ifm.tpl",
                                "phonics_game_ifm.tpl",     "pop_phonics_game_ifm.tpl",
                                "phonics_sentence_ifm.tpl", "pop_phonics_sentence_ifm.tpl"};
  // Files written for one frame are still there for the next, so only the first name meets a
  // missing folder. Unit 501 is never written, which keeps its result the same for all six.
  for (const char* name : frames) {
    // No unit folder at all, then the folder without this unit.
    EXPECT_EQ(FrameText(name, "unitId=501&unitType=30"), "unset") << name;
    WriteItems(30, 9, "");
    EXPECT_EQ(FrameText(name, "unitId=501&unitType=30"), "unset") << name;
    // Unit 9 was just written, yet an id with a path in it must not lead to it.
    EXPECT_EQ(FrameText(name, "unitId=../9&unitType=30"), "unset") << name;
    WriteUnit(30, 502, "<xml><unitName>broken</unitName><items>");
    EXPECT_EQ(FrameText(name, "unitId=502&unitType=30"), "unset") << name;
    // The length 35 is given because a plain C string would end at the zero byte after `a`. The
    // check leaves open whether such a unit is shown or not; it only demands that no zero byte
    // reaches the page.
    WriteUnit(30, 503, std::string("<xml><unitName>a\0b</unitName></xml>", 35));
    const std::string nul = FrameText(name, "unitId=503&unitType=30");
    EXPECT_EQ(nul.find('\0'), std::string::npos) << name;
    // A root of another name, and a unit with no items: an empty unit the page can show.
    WriteUnit(30, 504, "<list><unitName>x</unitName></list>");
    rapidjson::Document other = FrameJson(name, "unitId=504&unitType=30");
    EXPECT_EQ(Str(other, "partName"), "") << name;
    EXPECT_EQ(other["items"].Size(), 0u) << name;
    WriteUnit(30, 505, "<xml><unitName>Empty</unitName><items/></xml>");
    rapidjson::Document empty = FrameJson(name, "unitId=505&unitType=30");
    EXPECT_EQ(Str(empty, "partName"), "Empty") << name;
    EXPECT_EQ(empty["items"].Size(), 0u) << name;
  }
}

TEST_F(Phonics, FramesKeepAHugeTextWhole) {
  // One text of 100000 bytes goes through the content and, with a short second choice, through the
  // shuffled list too, so a length limit on either path would show.
  const std::string huge(100000, 'w');
  WriteItems(30, 501,
             "<item><content>" + huge + "</content><choices>" + huge + " a</choices>" +
                 "<choiceWavs>x.mp3 a.mp3</choiceWavs></item>");
  rapidjson::Document card = FrameJson("phonics_card_ifm.tpl", "unitId=501&unitType=30");
  EXPECT_EQ(Str(card["items"][0], "content"), huge);
  rapidjson::Document game = FrameJson("phonics_game_ifm.tpl", "unitId=501&unitType=30");
  std::vector<std::string> choices = Split(Str(game["items"][0], "choices"));
  // The order of the two choices is drawn anew, so they are sorted before comparing.
  std::sort(choices.begin(), choices.end());
  EXPECT_EQ(choices, (std::vector<std::string>{"a", huge}));
}

TEST_F(Phonics, GameKeepsEachChoiceWithItsSound) {
  const std::string prefix = "../unit_zip_dl/30/501/";
  // Item 2 has three choices and two sounds and must vanish, because the pairs could not be told.
  // The results 0 to 3 below are therefore items 1, 3, 4 and 5; item 3 stays, its counts being
  // equal at zero.
  WriteItems(
      30, 501,
      "<item><sid>1</sid><content>cat</content><image>cat.png</image><playUrl>cat.mp3</playUrl>"
      "<choices>cat hat bat</choices><choiceWavs>cat.mp3 hat.mp3 bat.mp3</choiceWavs></item>"
      "<item><sid>2</sid><choices>cat hat bat</choices><choiceWavs>cat.mp3 "
      "hat.mp3</choiceWavs></item>"
      "<item><sid>3</sid><choices></choices><choiceWavs/></item>"
      "<item><sid>4</sid><choices>  pig  dig </choices><choiceWavs>pig.mp3   dig.mp3  "
      "</choiceWavs></item>"
      "<item><sid>5</sid><choices>ok bad</choices><choiceWavs>ok.mp3 "
      "../../bad.mp3</choiceWavs></item>");
  std::set<std::string> orders;
  for (int round = 0; round < 30; ++round) {
    rapidjson::Document doc = FrameJson("pop_phonics_game_ifm.tpl", "unitId=501&unitType=30");
    const rapidjson::Value& items = doc["items"];
    ASSERT_EQ(items.Size(), 4u);  // the item whose counts differ is left out
    EXPECT_EQ(items[0]["sid"].GetInt(), 1);
    EXPECT_EQ(Str(items[0], "image"), prefix + "cat.png");
    EXPECT_EQ(Str(items[0], "playUrl"), prefix + "cat.wav");
    std::vector<std::string> choices = Split(Str(items[0], "choices"));
    std::vector<std::string> sounds = Split(Str(items[0], "choiceAudios"));
    ASSERT_EQ(choices.size(), 3u);
    ASSERT_EQ(sounds.size(), 3u);
    // Each sound carries its choice's name, so whatever order was drawn, place k of both lists
    // must match: `hat` in second place needs `hat.wav` in second place.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(sounds[k], prefix + choices[k] + ".wav");
    orders.insert(Str(items[0], "choices"));
    std::vector<std::string> sorted = choices;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"bat", "cat", "hat"}));

    EXPECT_EQ(items[1]["sid"].GetInt(), 3);
    EXPECT_EQ(Str(items[1], "choices"), "");
    EXPECT_EQ(Str(items[1], "choiceAudios"), "");
    // Blanks collapse to single spaces.
    const std::string pig = Str(items[2], "choices");
    EXPECT_TRUE(pig == "pig dig" || pig == "dig pig") << pig;
    // Two words have only two orders, so both full texts are spelled out; this also catches
    // surplus blanks that a split and sort might hide.
    EXPECT_EQ(Str(items[2], "choiceAudios"), pig == "pig dig"
                                                 ? prefix + "pig.wav " + prefix + "dig.wav"
                                                 : prefix + "dig.wav " + prefix + "pig.wav");
    // A sound that would leave the unit keeps its place, empty.
    const std::string ok = Str(items[3], "choices");
    // The refused sound leaves an empty place, so the list is `ok.wav` with a blank after it or
    // before it. Dropping the place would shift the other sound onto the wrong choice.
    EXPECT_EQ(Str(items[3], "choiceAudios"),
              ok == "ok bad" ? prefix + "ok.wav " : " " + prefix + "ok.wav");
  }
  // Thirty renders of three choices do not all draw one order.
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(Phonics, ItemsOfEqualSizeDrawOrdersOfTheirOwn) {
  std::string game, sentence;
  // All forty items have the same four choices, so a difference between them can only come from
  // the draw. Four words allow 24 orders.
  for (int k = 0; k < 40; ++k) {
    game +=
        "<item><sid>" + std::to_string(k) +
        "</sid><choices>a b c d</choices><choiceWavs>a.mp3 b.mp3 c.mp3 d.mp3</choiceWavs></item>";
    sentence += "<item><sid>" + std::to_string(k) + "</sid><choices>a b c d</choices></item>";
  }
  // Both units have the id 1 but lie in the folders of types 15 and 16, so neither list overwrites
  // the other.
  WriteItems(15, 1, game);
  WriteItems(16, 1, sentence);
  // One render: forty items of four positions each; all alike would mean a shared order.
  for (const auto& [name, query] :
       {std::pair{"phonics_game_ifm.tpl", "unitId=1&unitType=15"},
        std::pair{"phonics_sentence_ifm.tpl", "unitId=1&unitType=16"}}) {
    rapidjson::Document doc = FrameJson(name, query);
    ASSERT_EQ(doc["items"].Size(), 40u) << name;
    std::set<std::string> orders;
    for (const rapidjson::Value& item : doc["items"].GetArray())
      orders.insert(Str(item, "choices"));
    EXPECT_GT(orders.size(), 1u) << name;
  }
}

TEST_F(Phonics, SentenceFrameShufflesTheWordsOfEachItem) {
  // Item 1 has a doubled and a trailing blank and a picture, and items 2 and 3 have one word each.
  // A single word has just one order, which allows their texts to be compared exactly.
  WriteItems(16, 8,
             "<item><sid>1</sid><content>I see a cat.</content><playUrl>s1.mp3</playUrl>"
             "<choices>I see  a cat. </choices><image>x.png</image></item>"
             "<item><sid>2</sid><content>Hi</content><choices>Hi</choices></item>"
             "<item><sid>3</sid><content>it's</content><choices>it's</choices></item>");
  const std::string text = FrameText("phonics_sentence_ifm.tpl", "unitId=8&unitType=16");
  // The sentence's members, in their order, and no picture.
  EXPECT_NE(
      text.find(
          R"({"partId":8,"partName":"Letters","grade":"*","unitType":16,"content":"","items":[)"),
      std::string::npos)
      << text;
  EXPECT_NE(
      text.find(R"({"sid":2,"content":"Hi","choices":"Hi","playUrl":"../unit_zip_dl/16/8/.wav"})"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("choices":"it's")"), std::string::npos) << text;
  // The first item does have a picture in its list, so this shows that the sentence frame leaves
  // the member out altogether.
  EXPECT_EQ(text.find("image"), std::string::npos);
  rapidjson::Document doc = FrameJson("pop_phonics_sentence_ifm.tpl", "unitId=8&unitType=16");
  // Split would turn a doubled blank into an empty part, so exactly four words also proves that
  // blanks were collapsed. The sort is by bytes, which puts the capital `I` first.
  std::vector<std::string> words = Split(Str(doc["items"][0], "choices"));
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::vector<std::string>{"I", "a", "cat.", "see"}));
  EXPECT_EQ(Str(doc["items"][0], "playUrl"), "../unit_zip_dl/16/8/s1.wav");
}

TEST_F(Phonics, FramesReadEachItemsFirstChildOfAName) {
  const std::string prefix = "../unit_zip_dl/30/501/";
  // Only the item's own children count, the first of each name even when empty; names
  // differ in case or by a letter; text comes whole from CDATA.
  WriteItems(30, 501,
             "<item><!-- note --><content></content><content>second</content>"
             "<x><sid>9</sid><image>nested.png</image><playUrl>n.mp3</playUrl></x>\n  "
             "<Content>upper</Content><sidx>8</sidx><si>7</si><image>pic.png</image>"
             "<sid>3</sid><sid>4</sid><playUrl><![CDATA[a<b.mp3]]></playUrl>"
             "<choices>one</choices><choiceWavs>one.mp3</choiceWavs></item>"
             "<item><playUrl/><playUrl>late.mp3</playUrl><image>p.png<b>x</b>q</image></item>");
  for (const char* frame : {"phonics_card_ifm.tpl", "phonics_game_ifm.tpl"}) {
    rapidjson::Document doc = FrameJson(frame, "unitId=501&unitType=30");
    ASSERT_TRUE(doc["items"].IsArray()) << frame;
    const rapidjson::Value& first = doc["items"][0];
    // Each near miss would give another number: 9 from the nested child, 8 from `sidx`, 7 from
    // `si` and 4 from the second `sid`.
    EXPECT_EQ(first["sid"].GetInt(), 3) << frame;
    EXPECT_EQ(Str(first, "content"), "") << frame;
    EXPECT_EQ(Str(first, "image"), prefix + "pic.png") << frame;
    // The CDATA text keeps its less-than sign through the cut at the last dot, so `a<b.mp3` ends
    // as `a<b.wav`.
    EXPECT_EQ(Str(first, "playUrl"), prefix + "a<b.wav") << frame;
    if (std::string(frame) == "phonics_card_ifm.tpl") {
      ASSERT_EQ(doc["items"].Size(), 2u);
      // An empty first playUrl is the file ".wav"; a picture's first text only.
      EXPECT_EQ(Str(doc["items"][1], "playUrl"), prefix + ".wav");
      EXPECT_EQ(Str(doc["items"][1], "image"), prefix + "p.png");
    } else {
      EXPECT_EQ(Str(first, "choiceAudios"), prefix + "one.wav");
    }
  }
}

TEST_F(Phonics, GameEscapesChoicesAndTheirSoundsAlike) {
  const std::string prefix = "../unit_zip_dl/30/501/";
  // Each choice and its sound share the same awkward characters: a less-than sign, quotes, U+2028
  // and an ampersand. The sound ending differs once, `.ogg`, and is still replaced by `.wav`.
  WriteItems(30, 501,
             "<item><choices>a&lt;b \"q\" x\xE2\x80\xA8 &amp;</choices>"
             "<choiceWavs>a&lt;b.mp3 \"q\".mp3 x\xE2\x80\xA8.mp3 &amp;.ogg</choiceWavs></item>");
  const std::string text = FrameText("phonics_game_ifm.tpl", "unitId=501&unitType=30");
  // First the raw text must be free of these characters, then parsing must bring them back. The
  // second render draws its own order, so only choices and sounds from that one document are
  // compared.
  EXPECT_EQ(text.find('<'), std::string::npos) << text;
  EXPECT_EQ(text.find('&'), std::string::npos) << text;
  EXPECT_EQ(text.find("\xE2\x80\xA8"), std::string::npos) << text;
  rapidjson::Document doc = FrameJson("phonics_game_ifm.tpl", "unitId=501&unitType=30");
  std::vector<std::string> choices = Split(Str(doc["items"][0], "choices"));
  std::vector<std::string> sounds = Split(Str(doc["items"][0], "choiceAudios"));
  ASSERT_EQ(choices.size(), 4u);
  ASSERT_EQ(sounds.size(), 4u);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(sounds[k], prefix + choices[k] + ".wav");
}

TEST_F(Phonics, FramesShowTheListAsItIsNow) {
  const std::string query = "unitId=501&unitType=30";
  // Going back to `cat` at the end also catches a page that remembers an earlier unit by more than
  // its size. Two frames read each list, so one frame's reading must not leave the other with old
  // data.
  for (const char* content : {"cat", "dog", "cat"}) {
    // The same size each time: only the bytes tell the lists apart.
    WriteItems(30, 501, std::string("<item><sid>1</sid><content>") + content + "</content></item>");
    for (const char* frame : {"phonics_card_ifm.tpl", "phonics_sentence_ifm.tpl"}) {
      rapidjson::Document doc = FrameJson(frame, query);
      EXPECT_EQ(Str(doc["items"][0], "content"), content) << frame;
    }
  }
  // Once the list is broken the frame has to show no unit, not the last good one.
  WriteUnit(30, 501, "<xml><items>");
  EXPECT_EQ(FrameText("phonics_card_ifm.tpl", query), "unset");
}

TEST_F(Phonics, VideoPageAddressesItsVideoUnderTheProgramScheme) {
  SignIn();
  AddBook(R"([{"lessonId":3,"lessonNo":"Lesson 3"}])");
  const std::string base = "vidavo://webapps/unit_zip_dl/30/501/";
  // Bytes outside the plain set are percent-encoded one by one, so 小 becomes three groups, while
  // the slash stays as separator. An absent or empty address and paths that leave the unit's
  // folder give an empty one.
  const struct {
    std::string play;
    std::string address;
  } cases[] = {
      {"<playUrl>video/a.mp4</playUrl>", base + "video/a.mp4"},
      {"", ""},
      {"<playUrl></playUrl>", ""},
      {"<playUrl>my video/小狗.mp4</playUrl>", base + "my%20video/%E5%B0%8F%E7%8B%97.mp4"},
      {"<playUrl>a#b?c%d&amp;e'f\".mp4</playUrl>", base + "a%23b%3Fc%25d%26e%27f%22.mp4"},
      {"<playUrl>../7.db</playUrl>", ""},
      {"<playUrl>video/../../x.mp4</playUrl>", ""},
      {"<playUrl>/etc/x.mp4</playUrl>", ""},
      {"<playUrl>C:/x.mp4</playUrl>", ""},
      {"<playUrl>a\\b.mp4</playUrl>", ""},
      {"<playUrl>javascript:alert(1)</playUrl>", ""},
  };
  for (const auto& c : cases) {
    // The item has a `playUrl` too. When the unit has none of its own, the expected address is
    // empty, so the item's must not be taken in its place.
    WriteUnit(30, 501,
              "<xml><unitName>Letters &lt;b&gt;</unitName>" + c.play +
                  "<items><item><playUrl>item.mp4</playUrl></item></items></xml>");
    for (const char* name : {"phonics_video.tpl", "pop_phonics_video.tpl"})
      EXPECT_EQ(Render(name, kVideo, "caller=lesson&unitId=0501&unitType=30&bookId=7&lessonId=3"),
                "B=7;L=3;N=Lesson 3;C=lesson;P=" + c.address + ";T=Letters <b>")
          << c.play;
  }
  // No unit: no title and no address, the lesson still found.
  EXPECT_EQ(Render("phonics_video.tpl", kVideo, "unitId=502&unitType=30&bookId=7&lessonId=3"),
            "B=7;L=3;N=Lesson 3;C=;P=;T=");
}

TEST(PhonicsUnit, ShuffledOrderIsAPermutationForEverySize) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 generator(7);
  for (size_t n : {0u, 1u, 2u, 5u, 40000u}) {
    std::vector<size_t> order = zavenko::phonics::ShuffledOrder(n, generator);
    // Sorting a permutation of 0 to n-1 gives each index at its own place, so a lost or repeated
    // position shows at the first k that differs.
    std::sort(order.begin(), order.end());
    for (size_t k = 0; k < n; ++k) ASSERT_EQ(order[k], k) << n;
    // Rules out extra entries beyond the n just compared; for n = 0 the loop does not run and this
    // is the only check.
    EXPECT_EQ(order.size(), n);
  }
}

}  // namespace
}  // namespace zavtest
