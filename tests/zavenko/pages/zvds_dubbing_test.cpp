// The contest dubbing frames over fixture resource folders: the contest's ids echoed as
// numbers, the joined flag, the resource's data file read by the same rules as a clip unit's,
// its track measured but never made, and a file id or names that would leave the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/wav_maker.h"
#include "tests/zavenko/pages/page_fixture.h"

namespace zavtest {
namespace {

// Every placeholder here ends with a semicolon, so an empty value still leaves its label in place
// and the whole page can be compared as one string.
const char kEchoes[] =
    "C=<TMPL_VAR _CALLER_>;S=<TMPL_VAR STAGE_ID>;A=<TMPL_VAR ACTIVITY_ID>;"
    "G=<TMPL_VAR RES_GROUP_ID>;R=<TMPL_VAR RES_ID>;F=<TMPL_VAR FILE_ID>;"
    "U=<TMPL_VAR UPLOAD_AUDIO>;H=<TMPL_VAR SHOW_SCORE>;";
// DATE_PLAYMP3 sits in a TMPL_IF so that a track withheld by the page reads "unset" rather than
// blank. REC stands last with no closing semicolon; the tests take it as the rest of the page from
// "REC=".
const char kInner[] =
    "S=<TMPL_VAR STAGE_ID>;J=<TMPL_VAR STAGE_IS_JOINED>;SC=<TMPL_VAR RESULT_SCORE>;"
    "ID=<TMPL_VAR RESULT_UUID>;D=<TMPL_VAR DISP_TITLE>;T=<TMPL_VAR RECORD_TIME>;"
    "M3=<TMPL_IF DATE_PLAYMP3>[<TMPL_VAR DATE_PLAYMP3>]<TMPL_ELSE>unset</TMPL_IF>;"
    "M4=<TMPL_VAR DATE_PLAYMP4>;JPG=<TMPL_VAR DATE_PLAYJPG>;URL=<TMPL_VAR DATE_PLAYMP4URL>;"
    "DAT=<TMPL_VAR EVAL_DAT>;TXT=<TMPL_IF DATE_DUBBINGTXT>[<TMPL_VAR DATE_DUBBINGTXT>]</TMPL_IF>;"
    "REC=<TMPL_VAR JSON_MP3RECS>";

class ZvdsDubbing : public PageFixture {
 protected:
  std::string Inner(const std::string& query) {
    return Render("pop_zvdsdubbing_ifm.tpl", kInner, query);
  }
  // The search includes the leading semicolon, so "T" finds ";T=" and not the tail of ";DAT=". For
  // the same reason the first field, S, can't be cut. The value runs to the next semicolon, so one
  // that holds a semicolon would come back short. An absent key gives "<missing>", which keeps it
  // apart from an empty value.
  static std::string Cut(const std::string& page, const std::string& key) {
    const size_t at = page.find(";" + key + "=");
    if (at == std::string::npos) return "<missing>";
    const size_t from = at + key.size() + 2;
    return page.substr(from, page.find(';', from) - from);
  }
};

TEST_F(ZvdsDubbing, BothFramesEchoTheContestIdsAsNumbers) {
  SignIn();
  // Numbers are read from their leading digits: "12x" gives 12, an empty or wordy value gives 0,
  // and 99999999999 stops at the largest 32-bit int. The caller and the file id stay text.
  for (const char* name : {"pop_zvdsdubbing.tpl", "pop_zvdsdubbing_ifm.tpl"})
    EXPECT_EQ(Render(name, kEchoes,
                     "caller=stage&stageId=12x&activityId=-3&resGroupId=&resId=99999999999&"
                     "fileId=r 1&uploadAudio=1&showScore=abc"),
              "C=stage;S=12;A=-3;G=0;R=2147483647;F=r 1;U=1;H=0;")
        << name;
}

TEST_F(ZvdsDubbing, TheResourceIsReadLikeAClipAndItsTrackOnlyMeasured) {
  SignIn();
  // The activity comes first and the stage second, matching activityId=4 and stageId=12 in the
  // query below.
  ASSERT_TRUE(runner_.SetUserJoined(4, 12));
  dir_.WriteFile("unit_zip_dl/AcitivityRes/r1/data.json",
                 "{\"cartoon\":{\"name\":\"Contest <i>clip</i>\",\"video\":\"my clip.mp4\","
                 "\"bgMusic\":\"bg.mp3\",\"previewImg\":\"p.png\",\"datFile\":\"allSen.dat\"},"
                 "\"detailList\":[{\"role\":\"A\",\"content\":\"Hi\",\"senId\":3,\"startTime\":"
                 "\"00:01.5\",\"endTime\":\"00:03.25\",\"duration\":\"00:01.75\",\"priority\":1}]}");
  // 80000 samples at 16000 a second make five seconds. The data file names bg.mp3, so a time of 5
  // here would mean that the WAV beside it had been used.
  MakeWav(dir_.Join("unit_zip_dl/AcitivityRes/r1/bg.wav"), 16000, 16000 * 5);
  std::string page = Inner("stageId=12&activityId=4&fileId=r1");
  EXPECT_EQ(Cut(page, "J"), "1");
  EXPECT_EQ(Cut(page, "SC") + "|" + Cut(page, "ID"), "0|");
  EXPECT_EQ(Cut(page, "D"), "Contest <i>clip</i>");
  EXPECT_EQ(Cut(page, "M3"), "[bg.mp3]");
  EXPECT_EQ(Cut(page, "M4"), "my clip.mp4");
  // The address escapes the space in the file name, while M4 above keeps the name as written.
  EXPECT_EQ(Cut(page, "URL"), "vidavo://webapps/unit_zip_dl/AcitivityRes/r1/my%20clip.mp4");
  EXPECT_EQ(Cut(page, "JPG"), "vidavo://webapps/unit_zip_dl/AcitivityRes/r1/p.png");
  EXPECT_EQ(Cut(page, "DAT"), "allSen.dat");
  EXPECT_EQ(Cut(page, "TXT"), "[<p>A:Hi</p>]");
  EXPECT_EQ(page.substr(page.find("REC=")),
            "REC=[{\"senId\":3,\"stime\":1.5,\"etime\":3.25,\"duration\":1.75,\"priority\":1,"
            "\"mp3\":\"\"}]");
  // The missing MP3 is not made: the time stays 3.
  EXPECT_EQ(Cut(page, "T"), "3");
  EXPECT_NE(access(dir_.Join("unit_zip_dl/AcitivityRes/r1/bg.mp3").c_str(), F_OK), 0);
  // A WAV track is measured as a WAV; another stage is not joined.
  dir_.WriteFile("unit_zip_dl/AcitivityRes/r1/data.json",
                 "{\"cartoon\":{\"name\":\"n\",\"video\":\"v.mp4\",\"bgMusic\":\"bg.wav\"}}");
  page = Inner("stageId=13&activityId=4&fileId=r1");
  EXPECT_EQ(Cut(page, "T"), "5");
  EXPECT_EQ(Cut(page, "J"), "0");
  EXPECT_EQ(Cut(page, "TXT"), "");  // no list: no text
  EXPECT_EQ(page.substr(page.find("REC=")), "REC=[]");
}

TEST_F(ZvdsDubbing, AFileIdOrNamesOutsideTheResourceFolderReadNothing) {
  SignIn();
  dir_.WriteFile("unit_zip_dl/AcitivityRes/r1/data.json",
                 "{\"cartoon\":{\"name\":\"inside\",\"video\":\"../../../7.db\",\"bgMusic\":"
                 "\"../../../x.wav\",\"previewImg\":\"a/b.png\"},\"detailList\":[]}");
  // This is the file that a file id of ".." would reach from AcitivityRes, so following it would
  // show the title "outside".
  dir_.WriteFile("unit_zip_dl/data.json", "{\"cartoon\":{\"name\":\"outside\"}}");
  // The bgMusic path climbs three folders to this seven-second sound; the time staying 3 shows
  // that it wasn't measured.
  MakeWav(dir_.Join("x.wav"), 16000, 16000 * 7);
  // "../AcitivityRes/r1" leads back to the real folder, and "r1%00" would too if cut at the NUL,
  // yet both must give no title.
  for (const char* file_id : {"..", "../AcitivityRes/r1", "r1/..", "", "r1%00"}) {
    const std::string page = Inner(std::string("fileId=") + file_id);
    EXPECT_EQ(Cut(page, "D"), "") << file_id;
    EXPECT_EQ(page.substr(page.find("REC=")), "REC=[]") << file_id;
  }
  // A plain file id still reads the title; the names holding a path are dropped one by one, even
  // "a/b.png", which only goes down.
  const std::string page = Inner("fileId=r1");
  EXPECT_EQ(Cut(page, "D"), "inside");
  EXPECT_EQ(Cut(page, "M3") + "|" + Cut(page, "M4"), "unset|");
  EXPECT_EQ(Cut(page, "URL"), "");
  EXPECT_EQ(Cut(page, "JPG"), "");
  EXPECT_EQ(Cut(page, "T"), "3");
}

TEST_F(ZvdsDubbing, WithoutTheUnitsFolderOnlyTheDefaultsShow) {
  SignIn();
  // REC is empty here, not the "[]" given when the unit root exists but the file id is refused.
  EXPECT_EQ(Inner("stageId=1&fileId=r1"),
            "S=1;J=0;SC=0;ID=;D=;T=3;M3=unset;M4=;JPG=;URL=;DAT=;TXT=;REC=");
}

}  // namespace
}  // namespace zavtest
