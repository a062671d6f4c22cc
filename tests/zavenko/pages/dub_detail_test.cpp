// The dubbing task frames over a real user database and fixture unit folders: which file a
// unit type reads, the task's upload flag and last result, the evaluation state, the
// background MP3 made once, names that would leave the unit, and hostile texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

// P packs eight values between bars, so an empty one still holds its place: with only ataskType=7
// and azipFile=z.zip filled, the field reads "|7||||||z.zip".
const char kFrame[] =
    "N=<TMPL_VAR USER_NAME>;C=<TMPL_VAR _CALLER_>;U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;"
    "O=<TMPL_VAR OBJ_ID>;B=<TMPL_VAR BOOK_TYPE>/<TMPL_VAR BOOK_ID>/<TMPL_VAR LESSON_ID>;"
    "E=<TMPL_VAR EVAL_STATE>;P=<TMPL_VAR AOBHID>|<TMPL_VAR ATASKTYPE>|<TMPL_VAR AUNITID>|"
    "<TMPL_VAR ATASKID>|<TMPL_VAR AUNITTYPE>|<TMPL_VAR AQUESTIONL>|<TMPL_VAR AQUESTIONW>|"
    "<TMPL_VAR AZIPFILE>;";

// Each field is a key, an equals sign, a value and a semicolon, the form Cut looks for, so a new
// field has to keep it. M3 and M4 print brackets or the word unset, which tells a name that is
// there from one that is not. SID prints x for a true value and otherwise the value itself, so a
// page that sets "0" differs from one that sets nothing.
const char kInner[] =
    "U=<TMPL_VAR UNIT_ID>;T=<TMPL_VAR UNIT_TYPE>;O=<TMPL_VAR OBJ_ID>;E=<TMPL_VAR EVAL_STATE>;"
    "D=<TMPL_VAR DISP_TITLE>;R=<TMPL_VAR RECORD_TIME>;S=<TMPL_VAR RESULT_SCORE>;"
    "ID=<TMPL_VAR RESULT_UUID>;W=<TMPL_VAR OBJ_UNIT_SENDWAV>;"
    "M3=<TMPL_IF DATE_PLAYMP3>[<TMPL_VAR DATE_PLAYMP3>]<TMPL_ELSE>unset</TMPL_IF>;"
    "M4=<TMPL_IF DATE_PLAYMP4>[<TMPL_VAR DATE_PLAYMP4>]<TMPL_ELSE>unset</TMPL_IF>;"
    "JPG=<TMPL_VAR DATE_PLAYJPG>;URL=<TMPL_VAR DATE_PLAYMP4URL>;DAT=<TMPL_VAR EVAL_DAT>;"
    "SID=<TMPL_IF EVAL_SID>x<TMPL_ELSE><TMPL_VAR EVAL_SID></TMPL_IF>;"
    "P=<TMPL_VAR AOBHID>|<TMPL_VAR ATASKTYPE>|<TMPL_VAR AUNITID>|<TMPL_VAR ATASKID>;"
    "TXT=<TMPL_VAR DATE_DUBBINGTXT>;J=<TMPL_VAR JSON_MP3RECS>;";

// The semicolon in the search keeps the key "D" from matching inside "ID=". In "U=9;T=131;" the
// text ";T=" is found at 3, so the value starts at 3 + 1 + 2 = 6 and runs to the semicolon at 9.
// The first key has no semicolon before it and is matched at the very start of the page instead. A
// value that itself holds a semicolon, such as "&lt;", comes back cut short.
std::string Cut(const std::string& page, const std::string& from) {
  const size_t at = page.find(";" + from + "=") != std::string::npos
                        ? page.find(";" + from + "=") + from.size() + 2
                        : (page.rfind(from + "=", 0) == 0 ? from.size() + 1 : std::string::npos);
  // An empty page has no keys, so asking it for a field gives this marker, which fails a
  // comparison instead of passing for an empty value.
  if (at == std::string::npos) return "<missing " + from + ">";
  return page.substr(at, page.find(';', at) - at);
}

class DubDetail : public PageFixture {
 protected:
  std::string Unit(int type, int id) {
    return "unit_zip_dl/" + std::to_string(type) + "/" + std::to_string(id);
  }
  // The name holds an ampersand as a JSON escape, and the video and picture names hold a space and
  // a '#', so both the JSON decoding and the address encoding show in the page. The arguments are
  // pasted in unescaped: music has to be plain text, and sentences has to be ready JSON objects or
  // an empty string for an empty list.
  std::string DataJson(const std::string& music, const std::string& sentences) {
    return "{\"cartoon\":{\"name\":\"Peppa \\u0026 George\",\"video\":\"my clip.mp4\","
           "\"bgMusic\":\"" + music + "\",\"previewImg\":\"p#1.jpg\",\"datFile\":\"d.dat\"},"
           "\"detailList\":[" + sentences + "]}";
  }
  std::string Inner(const std::string& query, const char* name = "pop_dubbing_ifm.tpl") {
    return Render(name, kInner, query);
  }
  bool Exists(const std::string& relative) {
    return access(dir_.Join(relative).c_str(), F_OK) == 0;
  }
};

// The times agree with each other: 3.25 - 1.5 = 1.75 seconds.
const char kLine[] =
    "{\"role\":\"Peppa\",\"content\":\"Hello, George!\",\"senId\":3,\"startTime\":\"00:01.5\","
    "\"endTime\":\"00:03.25\",\"duration\":\"00:01.75\",\"priority\":1}";

// The three page names get the same template and query, so they have to give the same text. The
// empty aobjId stays empty here, unlike in the inner frame.
TEST_F(DubDetail, FrameEchoesItsQueryAndTheUserForEveryName) {
  SignIn();
  runner_.SetCurUserName("李雷");
  for (const char* name : {"pop_dubbing.tpl", "dub_detail.tpl", "pop_zydubbing.tpl"}) {
    EXPECT_EQ(Render(name, kFrame,
                     "caller=home&unitId=9901&unitType=131&objId=5&bookType=0&bookId=2&"
                     "lessonId=3&evalState=2&aobjId=&ataskType=7&azipFile=z.zip"),
              "N=李雷;C=home;U=9901;T=131;O=5;B=0/2/3;E=2;P=|7||||||z.zip;")
        << name;
  }
}

// The choice between the two files goes by the type as text, while the folder goes by its number:
// "0131" is not taken for a clip type but still reads from folder 131.
TEST_F(DubDetail, ClipUnitsReadTheirDataFileAndOtherTypesTheirList) {
  SignIn();
  dir_.WriteFile(Unit(131, 9) + "/data.json", DataJson("bg.mp3", kLine));
  dir_.WriteFile(Unit(41, 9) + "/data.json", DataJson("bg.mp3", kLine));
  const std::string list =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><partName>第一部分</partName>"
      "<playUrl>v 1.mp4</playUrl><wavUrl>a.wav</wavUrl><tnimage>t.jpg</tnimage><items>"
      "<item><content>First</content><itemdata>one.dat</itemdata></item>"
      "<item><content>Second</content><itemdata>two.dat</itemdata></item>"
      "<item><content>Third</content><itemdata>three.dat</itemdata></item></items></xml>";
  dir_.WriteFile(Unit(13, 9) + "/list.xml", list);
  // Folder 131 holds both files, so type 131 has to pick data.json and "0131" list.xml although
  // both are there.
  dir_.WriteFile(Unit(131, 9) + "/list.xml", list);
  // 64000 samples at 16000 a second last 4 seconds, the record time expected for type 13. Folder
  // 131 gets no a.wav, so "0131" falls back to 3.
  MakeWav(dir_.Join(Unit(13, 9) + "/a.wav"), 16000, 16000 * 4);

  const struct {
    const char* type;
    bool clip;
  } cases[] = {{"131", true}, {"41", true}, {"0131", false}, {"13", false}};
  for (const auto& c : cases) {
    const std::string page = Inner("unitId=9&unitType=" + std::string(c.type));
    if (c.clip) {
      EXPECT_EQ(Cut(page, "D"), "Peppa & George") << c.type;
      EXPECT_EQ(Cut(page, "M4"), "[my clip.mp4]");
      // Only the address is percent-encoded; the M4 field above keeps the file name as it was
      // written.
      EXPECT_EQ(Cut(page, "URL"), "vidavo://webapps/unit_zip_dl/" + std::string(c.type) +
                                      "/9/my%20clip.mp4");
      EXPECT_EQ(Cut(page, "JPG"),
                "vidavo://webapps/unit_zip_dl/" + std::string(c.type) + "/9/p%231.jpg");
      EXPECT_EQ(Cut(page, "DAT"), "d.dat");
      EXPECT_EQ(Cut(page, "TXT"), "<p>Peppa:Hello, George!</p>");
      // The value is set to "0", which a template condition takes as false, so the field prints
      // the 0 itself and not x.
      EXPECT_EQ(Cut(page, "SID"), "0");
      EXPECT_EQ(Cut(page, "J"),
                "[{\"senId\":3,\"stime\":1.5,\"etime\":3.25,\"duration\":1.75,\"priority\":1,"
                "\"mp3\":\"\"}]");
      EXPECT_EQ(Cut(page, "R"), "3");  // no track and no WAV to make it from
    } else {
      // 0131 reads list.xml from the folder of type 131; only the first item is used.
      EXPECT_EQ(Cut(page, "D"), "第一部分") << c.type;
      EXPECT_EQ(Cut(page, "M3"), "[a.wav]");
      const std::string folder = std::string(c.type) == "13" ? "13" : "131";
      EXPECT_EQ(Cut(page, "URL"), "vidavo://webapps/unit_zip_dl/" + folder + "/9/v%201.mp4");
      EXPECT_EQ(Cut(page, "TXT"), "First");
      EXPECT_EQ(Cut(page, "DAT"), "one.dat");
      EXPECT_EQ(Cut(page, "J"), "");  // the list form has no sentence list
      EXPECT_EQ(Cut(page, "R"), std::string(c.type) == "13" ? "4" : "3");
    }
  }
}

// The upload flag comes from zav_tasklist and the score with its id from zav_resultlist, both
// looked up by objId. A flag counts only when it is exactly "Y": the tasks with "y" and "Y " show
// N.
TEST_F(DubDetail, TheTaskFlagAndTheLastResultComeOnlyForATask) {
  SignIn();
  for (const char* task : {"5, 'Y'", "6, 'y'", "7, 'Y '"})
    ExecUser(std::string("insert into zav_tasklist (taskId, sendDat, ftime, etime, isSubmit) "
                         "values (") + task + ", '20261201000000', '20261231000000', 0)");
  // The two rows of task 5 differ in actionType, which akatonganswerType chooses between: 1 gives
  // the row with 0, while 2 or no value gives the row with 41. The rows for -5 and 0 match the
  // later queries in all but a positive id, so the defaults there show that such ids are not
  // looked up.
  for (const char* row : {"'r41', 5, 9, 131, 41, 77.5", "'r0', 5, 9, 131, 0, 66.5",
                          "'neg', -5, 9, 131, 41, 55", "'zero', 0, 9, 131, 41, 44"})
    ExecUser(std::string("insert into zav_resultlist (resultUuid, objId, unitId, type, "
                         "actionType, fraction, taskTime, isLocalOnly, isReady, sendData, state, "
                         "fileNo) values (") + row + ", '20261229100000', 1, 0, '', 1, 0)");
  const struct {
    const char* query;
    const char* result;  // S;ID;W
  } cases[] = {
      {"objId=5&unitId=9&unitType=131", "77.5;r41;Y"},
      {"objId=5&unitId=9&unitType=131&akatonganswerType=1", "66.5;r0;Y"},
      {"objId=5&unitId=9&unitType=131&akatonganswerType=2", "77.5;r41;Y"},
      {"objId=6&unitId=9&unitType=131", "0;;N"},
      {"objId=7&unitId=9&unitType=131", "0;;N"},
      {"objId=0&unitId=9&unitType=131", "0;;N"},
      {"objId=-5&unitId=9&unitType=131", "0;;N"},
      {"unitId=9&unitType=131", "0;;N"},
  };
  for (const auto& c : cases) {
    const std::string page = Inner(c.query);
    EXPECT_EQ(Cut(page, "S") + ";" + Cut(page, "ID") + ";" + Cut(page, "W"), c.result) << c.query;
  }
  // A broken table: the page still shows, with the defaults.
  ExecUser("drop table zav_resultlist; create table zav_resultlist (other text)");
  // Both tables now exist without the columns the page needs, so its lookups fail although objId=5
  // gave a score and a flag before.
  ExecUser("drop table zav_tasklist; create table zav_tasklist (other text)");
  const std::string page = Inner("objId=5&unitId=9&unitType=131");
  EXPECT_EQ(Cut(page, "S") + ";" + Cut(page, "ID") + ";" + Cut(page, "W"), "0;;N");
}

TEST_F(DubDetail, EvaluationStateFollowsTheModeUnlessTheQueryNamesOne) {
  SignIn();
  for (bool real_time : {true, false}) {
    // The module entry "M_02@1" turns the real-time mode on; an empty list turns it off. The
    // starting state is 0 in the first case and 1 in the second.
    runner_.SetUserModuleList(real_time ? std::vector<std::string>{"M_02@1"}
                                        : std::vector<std::string>{});
    EXPECT_EQ(Cut(Inner("unitType=131"), "E"), real_time ? "0" : "1");
    EXPECT_EQ(Cut(Inner("unitType=131&evalState=2"), "E"), "2");
    // A value that is no number reads as 0 and still overrides the mode: with the mode off, the
    // state would otherwise be 1.
    EXPECT_EQ(Cut(Inner("unitType=131&evalState=x"), "E"), "0");
  }
  // The inner frame fills the empty task ids with "0"; the frame keeps them empty.
  EXPECT_EQ(Cut(Inner("aobjId=&ataskId="), "P"), "0|0|0|");
  // Given ids pass through unchanged. In the case above, the first three turn to 0 while ATASKID
  // stays empty.
  EXPECT_EQ(Cut(Inner("aobjId=4&ataskType=5&aunitId=6&ataskId=7"), "P"), "4|5|6|7");
}

TEST_F(DubDetail, TheBackgroundMp3IsMadeOnceFromTheWav) {
  SignIn();
  const std::string unit = Unit(131, 9);
  dir_.WriteFile(unit + "/data.json", DataJson("bg.mp3", kLine));
  // The data file names bg.mp3, but only a WAV of the same base name is there, 4 seconds long. The
  // first render has to make the MP3 from it and then report its length.
  MakeWav(dir_.Join(unit + "/bg.wav"), 16000, 16000 * 4);
  EXPECT_EQ(Cut(Inner("unitId=9&unitType=131"), "R"), "4");
  ASSERT_TRUE(Exists(unit + "/bg.mp3"));
  struct stat made;
  // A failed stat would leave the struct unset and the later comparison without meaning, so the
  // test stops here in that case.
  ASSERT_EQ(stat(dir_.Join(unit + "/bg.mp3").c_str(), &made), 0);
  EXPECT_EQ(Cut(Inner("unitId=9&unitType=131"), "R"), "4");
  struct stat again;
  ASSERT_EQ(stat(dir_.Join(unit + "/bg.mp3").c_str(), &again), 0);
  // Two checks cover two ways of writing: encoding into the same file would change its time, and
  // putting a new file in its place would change its inode.
  EXPECT_EQ(again.st_mtim.tv_nsec, made.st_mtim.tv_nsec);
  EXPECT_EQ(again.st_ino, made.st_ino) << "a second render encoded again";

  // A WAV track is measured as a WAV.
  dir_.WriteFile(Unit(131, 10) + "/data.json", DataJson("bg.wav", kLine));
  // 44100 * 6 samples at 44100 a second give 6 seconds. The track is named as a WAV, so no MP3 may
  // appear beside it.
  MakeWav(dir_.Join(Unit(131, 10) + "/bg.wav"), 44100, 44100 * 6, 2);
  EXPECT_EQ(Cut(Inner("unitId=10&unitType=131"), "R"), "6");
  EXPECT_FALSE(Exists(Unit(131, 10) + "/bg.mp3"));
}

// An unsupported ending gives no page at all, not one with defaults. The ending is matched by
// case, so "bg.MP3" is refused. A WAV name without its file, or no name, still shows the page with
// the default length of 3.
TEST_F(DubDetail, ATrackNoPageCanPlayGivesTheEmptyPage) {
  SignIn();
  const struct {
    const char* music;
    bool shown;
  } cases[] = {{"bg.ogg", false}, {"bg.MP3", false}, {"../../9/bg.mp3", false},
               {"bg.wav", true},  {"", true}};
  for (const auto& c : cases) {
    dir_.WriteFile(Unit(131, 9) + "/data.json", DataJson(c.music, kLine));
    const std::string page = Inner("unitId=9&unitType=131");
    EXPECT_EQ(page.empty(), !c.shown) << c.music;
    if (c.shown) EXPECT_EQ(Cut(page, "R"), "3") << c.music;
  }
  EXPECT_FALSE(Exists("unit_zip_dl/131/bg.mp3"));
}

TEST_F(DubDetail, NamesThatLeaveTheUnitGetNoAddressAndNothingIsWrittenOutside) {
  SignIn();
  // Three steps up from unit_zip_dl/131/9 is the root of the test folder, where this WAV lies. It
  // gives the MP3 step a real source, so the absence of outside.mp3 means that the name was
  // refused and not that there was nothing to encode.
  MakeWav(dir_.Join("outside.wav"), 16000, 16000 * 2);
  dir_.WriteFile(Unit(131, 9) + "/data.json",
                 "{\"cartoon\":{\"name\":\"x\",\"video\":\"../../../outside.mp4\",\"bgMusic\":"
                 "\"../../../outside.mp3\",\"previewImg\":\"/etc/passwd\",\"datFile\":\"d\"},"
                 "\"detailList\":[]}");
  // The music name alone empties the page: the next file keeps the same video name with no music,
  // and the page shows.
  EXPECT_EQ(Inner("unitId=9&unitType=131"), "");
  EXPECT_FALSE(Exists("outside.mp3"));
  dir_.WriteFile(Unit(131, 9) + "/data.json",
                 "{\"cartoon\":{\"name\":\"x\",\"video\":\"../../../outside.mp4\",\"bgMusic\":"
                 "\"\",\"previewImg\":\"..\",\"datFile\":\"d\"},\"detailList\":[]}");
  const std::string page = Inner("unitId=9&unitType=131");
  // A video name that leaves the unit is dropped from both the name and the address, and the
  // picture name ".." gets no address either.
  EXPECT_EQ(Cut(page, "M4"), "unset");
  EXPECT_EQ(Cut(page, "URL"), "");
  EXPECT_EQ(Cut(page, "JPG"), "");
  EXPECT_EQ(Cut(page, "TXT"), "");  // an empty list: an empty text
  EXPECT_EQ(Cut(page, "SID"), "0");
  EXPECT_EQ(Cut(page, "J"), "[]");
}

TEST_F(DubDetail, HostileTextsStayText) {
  SignIn();
  dir_.WriteFile(Unit(131, 9) + "/data.json",
                 "{\"cartoon\":{\"name\":\"</script><b>\",\"video\":\"v.mp4\",\"bgMusic\":\"\","
                 "\"previewImg\":\"\",\"datFile\":\"\"},\"detailList\":[{\"role\":\"<i>\","
                 "\"content\":\"</script><img src=x onerror=alert(1)>\",\"senId\":1,"
                 "\"startTime\":\"0:1\",\"endTime\":\"0:2\",\"duration\":\"0:1\"}]}");
  const std::string page = Inner("unitId=9&unitType=131");
  // Searched for directly because the escaped text is full of semicolons, where Cut would stop.
  // The match runs on to ";J=", so nothing may follow the closing tag.
  EXPECT_NE(page.find(";TXT=<p>&lt;i&gt;:&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;</p>;J="),
            std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // A text past what any unit holds refuses the file whole: nothing half read.
  dir_.WriteFile(Unit(131, 9) + "/data.json",
                 "{\"cartoon\":{\"name\":\"t\",\"video\":\"v.mp4\"},\"detailList\":[{\"content\":"
                 "\"" + std::string(100000, 'y') + "\"}]}");
  // The title and the video name in this file are valid, yet they are gone as well, because one
  // oversized text rejects the whole document.
  const std::string refused = Inner("unitId=9&unitType=131");
  EXPECT_EQ(Cut(refused, "D"), "");
  EXPECT_EQ(Cut(refused, "M4"), "unset");
  EXPECT_EQ(Cut(refused, "J"), "[]");
  // A NUL in the file, deep nesting, a broken document: the defaults.
  for (const std::string& bad :
       {std::string("{\"cartoon\":{\"name\":\"a\0b\"}}", 23),
        std::string("{\"cartoon\":{\"name\":\"a\\u0000b\"},\"detailList\":[]}"), std::string(5000, '[') + "]",
        std::string("\xEF\xBB\xBF{\"cartoon\":{}}"), std::string("not json")}) {
    // The file is replaced before each render, so every pass reads its own document.
    dir_.WriteFile(Unit(131, 9) + "/data.json", bad);
    const std::string p = Inner("unitId=9&unitType=131");
    EXPECT_EQ(Cut(p, "J"), "[]");
    EXPECT_EQ(Cut(p, "R"), "3");
  }
  // Query texts are echoed as they came: the templates escape them.
  EXPECT_EQ(Cut(Inner("unitId=</script>&unitType=131"), "U"), "</script>");
}

TEST_F(DubDetail, WithoutTheUnitsFolderThePageShowsItsDefaults) {
  SignIn();
  // Comparing the whole page fixes every default at once. The query's unit and type are echoed,
  // and the state is 1 as with an empty module list. SID and J are empty here, whereas a unit that
  // was looked for gives J as "[]".
  EXPECT_EQ(Inner("unitId=9&unitType=131"),
            "U=9;T=131;O=;E=1;D=;R=3;S=0;ID=;W=N;M3=unset;M4=unset;JPG=;URL=;DAT=;SID=;"
            "P=0|0|0|;TXT=;J=;");
  // With the folder but without the unit, the clip's list is the empty array.
  dir_.WriteFile("unit_zip_dl/131/other", "");
  EXPECT_EQ(Cut(Inner("unitId=9&unitType=131"), "J"), "[]");
}

}  // namespace
}  // namespace zavtest
