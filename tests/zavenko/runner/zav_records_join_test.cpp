// Joined recordings and dubbing publication over real WAV files, real MP3 encoding and a real
// user database: the joined file's header and length read back, names that would leave the
// unit folder, and a published track that reaches the upload queue.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

// lstat does not follow links, so even a link that points nowhere counts as something left behind.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The zeros stand for a file that could not be opened, which is what the failing joins expect with
// an empty shape.
struct WavShape {
  int rate = 0;
  int channels = 0;
  long frames = 0;
};

WavShape ReadShape(const std::string& path) {
  // libsndfile wants the format field to be 0 when it opens a file for reading, hence the braces.
  SF_INFO info{};
  WavShape shape;
  if (zavenko::UniqueSndfile f{sf_open(path.c_str(), SFM_READ, &info)}) {
    shape = {info.samplerate, info.channels, static_cast<long>(info.frames)};
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  }
  return shape;
}

// Lays out the program folder that the runner works in, with one unit, 3/9, and the temp folder
// that recordings are published from. The join tests then check the output file itself, and the
// publication tests compare three places that must agree: the upload folder, the local film copy
// and the database row.
class JoinTest : public UserDbTest {
 protected:
  JoinTest() {
    // mkdir makes a single level, so parents come before their children.
    mkdir(dir_.Join("unit_zip_dl").c_str(), 0755);
    mkdir(dir_.Join("unit_zip_dl/3").c_str(), 0755);
    mkdir(dir_.Join(kUnit).c_str(), 0755);
    mkdir(dir_.Join("temp").c_str(), 0755);
  }
  std::string U(const std::string& name) const {
    return dir_.Join(std::string(kUnit) + "/" + name);
  }

  static constexpr char kUnit[] = "unit_zip_dl/3/9";
};

TEST_F(JoinTest, JoinedHeaderStatesTheInputsFormatAndLength) {
  // The third number is a count of frames and not of milliseconds: 16000 and 8000 frames join to
  // the 24000 expected below, and the stereo pair of 1000 and 500 to 1500.
  zavtest::MakeWav(U("m1.wav"), 16000, 16000);
  zavtest::MakeWav(U("m2.wav"), 16000, 8000);
  zavtest::MakeWav(U("s1.wav"), 22050, 1000, 2);
  zavtest::MakeWav(U("s2.wav"), 22050, 500, 2);
  dir_.WriteFile(std::string(kUnit) + "/noise.wav", "not a sound file");
  // Missing files and files that are not sound are passed over as long as one readable input
  // remains. "x/m2.wav" still adds its 8000 frames, so only the last part of a listed name is
  // used. Inputs whose rate or channels differ refuse the whole join.
  struct Case {
    const char* what;
    std::vector<std::string> list;
    bool ok;
    WavShape shape;
  } cases[] = {
      {"two mono files, one missing, one not sound",
       {"m1.wav", "gone.wav", "noise.wav", "x/m2.wav"},
       true,
       {16000, 1, 24000}},
      {"two stereo files", {"s1.wav", "s2.wav"}, true, {22050, 2, 1500}},
      {"the list changed: made afresh", {"m2.wav"}, true, {16000, 1, 8000}},
      {"formats that differ", {"m1.wav", "s1.wav"}, false, {}},
      {"nothing readable", {"gone.wav", "noise.wav"}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a join that failed could be judged by the file of the case before it.
    unlink(U("out.wav").c_str());
    EXPECT_EQ(runner_.JoinWavFiles(9, 3, c.list, "out.wav"), c.ok);
    const WavShape shape = ReadShape(U("out.wav"));
    EXPECT_EQ(shape.rate, c.shape.rate);
    EXPECT_EQ(shape.channels, c.shape.channels);
    EXPECT_EQ(shape.frames, c.shape.frames);
    // The partial file must be gone after a refusal as well as after a success.
    EXPECT_FALSE(Exists(U("out.wav.part")));
  }
}

TEST_F(JoinTest, JoinRefusesNamesOutsideTheUnitFolder) {
  zavtest::MakeWav(U("m1.wav"), 16000, 1600);
  // These try to climb out, to name the parent itself, to enter a subfolder with either kind of
  // slash, and to give no name.
  for (const char* dest : {"../escaped.wav", "..", "a/b.wav", "a\\b.wav", ""}) {
    SCOPED_TRACE(dest);
    EXPECT_FALSE(runner_.JoinWavFiles(9, 3, {"m1.wav"}, dest));
  }
  EXPECT_FALSE(runner_.JoinWavFiles(9, 3, {}, "out.wav"));
  EXPECT_FALSE(runner_.JoinWavFiles(404, 3, {"m1.wav"}, "out.wav"));
  EXPECT_FALSE(Exists(dir_.Join("unit_zip_dl/3/escaped.wav")));
  // The one input is still the only file, so no refused call left an output or a partial file.
  EXPECT_EQ(FilesIn(kUnit), std::vector<std::string>{"m1.wav"});
}

TEST_F(JoinTest, PublishMakesTheTrackAndKeepsOneRowPerUnit) {
  const std::string item = "p@k1@q@r@s";
  const std::string name = "k1@7@" + item + ".mp3";
  zavtest::MakeWav(dir_.Join("temp/k1.wav"), 16000, 16000);
  // An older file under the very same name must be replaced, as the comparison of the two copies
  // below shows.
  dir_.WriteFile("film_wav_dl/" + name, "stale copy");
  ASSERT_TRUE(runner_.PublishDubbingData(9, "我的配音", 2, item, 88.5f));
  EXPECT_EQ(FilesIn("task_wav_up/k1"), std::vector<std::string>{name});
  EXPECT_EQ(dir_.ReadFile("film_wav_dl/" + name), dir_.ReadFile("task_wav_up/k1/" + name));
  EXPECT_EQ(Raw().One("select userId, unitId, publicName, publicType, mp3File, isPublished, "
                      "isReady, sendData, isDel from zav_filmsharedtrack"),
            "7|9|我的配音|2|" + name + "|0|1|" + item + "|0");

  // The track was sent and uploaded: its item emptied. Publishing the same item again queues
  // it again, in one row.
  zavtest::RawSqlite(dir_.Join("7.db"))
      .Rows(
          "update zav_filmsharedtrack set sendData = '', "
          "isPublished = 1");
  // The unit's row is reused: sendData is filled again and isPublished falls back to 0, so the
  // upload starts over.
  ASSERT_TRUE(runner_.PublishDubbingData(9, "新名字", 3, item, 90.0f));
  EXPECT_EQ(Raw().One("select count(*), publicName, publicType, isPublished, sendData from "
                      "zav_filmsharedtrack"),
            "1|新名字|3|0|" + item);

  // Changes the name and type and leaves the item in place, so the track stays ready to be sent.
  EXPECT_TRUE(runner_.UpdatePublishDubbingData(9, "再改", 4));
  EXPECT_EQ(Raw().One("select publicName, publicType, isPublished, isReady, sendData from "
                      "zav_filmsharedtrack"),
            "再改|4|0|1|" + item);
  // Unit 10 has no row, and an update does not create one.
  EXPECT_FALSE(runner_.UpdatePublishDubbingData(10, "x", 1));
  EXPECT_EQ(Raw().One("select count(*) from zav_filmsharedtrack"), "1");
}

TEST_F(JoinTest, PublishedTrackIsUploadedUnderItsName) {
  zavtest::MakeWav(dir_.Join("temp/k1.wav"), 16000, 8000);
  ASSERT_TRUE(runner_.PublishDubbingData(9, "n", 1, "p@k1@q@r@s", 70.0f));
  // Publishing leaves isPublished at 0, so it is set by hand before the queue is loaded.
  zavtest::RawSqlite(dir_.Join("7.db")).Rows("update zav_filmsharedtrack set isPublished = 1");
  ASSERT_TRUE(runner_.LoadResultWavList());
  // An empty argument asks for the first waiting file. Handing a name back reports it as sent: its
  // sendData is emptied, its upload folder goes away and the next name is returned, or an empty
  // string at the end. Names come without ".mp3".
  const std::string name = runner_.GetNextUploadResultWav("");
  EXPECT_EQ(name, "k1@7@p@k1@q@r@s");
  EXPECT_EQ(runner_.GetNextUploadResultWav(name), "");
  EXPECT_EQ(Raw().One("select sendData from zav_filmsharedtrack"), "");
  EXPECT_FALSE(Exists(dir_.Join("task_wav_up/k1")));
}

// The upload key comes from the page. A key that names a waiting result or another unit's
// track is refused before anything is touched, and both stay queued and are sent whole.
TEST_F(JoinTest, PublishNeverTakesAKeyAnotherRowOwns) {
  const std::string result = "3f6c0d2a-1111-4222-8333-944455556666";
  const std::string result_name = result + "@7@x@w1@c@d@e";
  const std::string track_name = "k8@7@p@k8@q@r@s";
  // A result and the track of unit 8 are both waiting, each with its file in the upload folder
  // that its key names.
  Exec(
      "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
      "taskTime, isLocalOnly, isReady, sendData, state, fileNo, isUploadedWav) values ('" +
      result + "', 5, 11, 4, 2, 80, '20260101120000', 0, 1, 'x@w1@c@d@e', 0, 1, 1)");
  dir_.WriteFile("task_wav_up/" + result + "/" + result_name + ".mp3", "the result's answer");
  Exec(
      "insert into zav_filmsharedtrack (unitId, userId, publicName, publicType, fraction, "
      "taskTime, mp3File, isPublished, isReady, sendData, isDel) values (8, 7, 'n', 1, 90, "
      "'20260101', '" +
      track_name + ".mp3', 1, 1, 'p@k8@q@r@s', 0)");
  dir_.WriteFile("task_wav_up/k8/" + track_name + ".mp3", "unit 8's track");
  dir_.WriteFile("film_wav_dl/" + track_name + ".mp3", "unit 8's track");
  // Recordings under both keys, so that only the owners can refuse the publication.
  zavtest::MakeWav(dir_.Join("temp/" + result + ".wav"), 16000, 1600);
  zavtest::MakeWav(dir_.Join("temp/k8.wav"), 16000, 1600);

  // The third item shares nothing with unit 8's track but the key k8, so the key alone decides the
  // refusal and not the whole item.
  for (const std::string& item :
       {"p@" + result + "@q@r@s", std::string("p@k8@q@r@s"), std::string("z@k8@y@x@w")}) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(runner_.PublishDubbingData(9, "n", 1, item, 70.0f));
  }
  EXPECT_EQ(FilesIn("task_wav_up/" + result), std::vector<std::string>{result_name + ".mp3"});
  EXPECT_EQ(dir_.ReadFile("task_wav_up/" + result + "/" + result_name + ".mp3"),
            "the result's answer");
  EXPECT_EQ(FilesIn("task_wav_up/k8"), std::vector<std::string>{track_name + ".mp3"});
  EXPECT_EQ(dir_.ReadFile("task_wav_up/k8/" + track_name + ".mp3"), "unit 8's track");
  EXPECT_EQ(FilesIn("film_wav_dl"), std::vector<std::string>{track_name + ".mp3"});
  EXPECT_EQ(dir_.ReadFile("film_wav_dl/" + track_name + ".mp3"), "unit 8's track");
  EXPECT_EQ(Raw().One("select count(*) from zav_filmsharedtrack where unitId = 9"), "0");
  EXPECT_EQ(Raw().One("select sendData, isUploadedWav from zav_resultlist"), "x@w1@c@d@e|1");

  ASSERT_TRUE(runner_.LoadResultWavList());
  std::vector<std::string> served;
  // The limit of five ends the loop even if the queue were to hand out the same names again and
  // again.
  for (std::string name = runner_.GetNextUploadResultWav(""); !name.empty() && served.size() < 5;
       name = runner_.GetNextUploadResultWav(name))
    served.push_back(name);
  EXPECT_EQ(served, (std::vector<std::string>{result_name, track_name}));
  // Sending the file changes isUploadedWav from 1 to 3 and empties sendData, so the refused
  // publications did not disturb the normal course.
  EXPECT_EQ(Raw().One("select sendData, isUploadedWav from zav_resultlist"), "|3");
  EXPECT_EQ(Raw().One("select sendData from zav_filmsharedtrack"), "");
}

// Under a key of its own the publication succeeds, and publishing again replaces this track's
// MP3 only: a file of another user of this computer under the same key stays.
TEST_F(JoinTest, PublishUnderItsOwnKeyReplacesOnlyItsOwnTrack) {
  // The second field of the name is the user, so this file lies in the same k1 folder but belongs
  // to user 8.
  dir_.WriteFile("task_wav_up/k1/k1@8@a@w@c@d@e.mp3", "user 8's");
  zavtest::MakeWav(dir_.Join("temp/k1.wav"), 16000, 8000);
  ASSERT_TRUE(runner_.PublishDubbingData(9, "n", 1, "p@k1@q@r@s", 70.0f));
  // The new item gives the track a new name, so the file of the first publication would stay
  // beside it unless it were removed.
  ASSERT_TRUE(runner_.PublishDubbingData(9, "n", 1, "p2@k1@q@r@s", 75.0f));
  EXPECT_EQ(FilesIn("task_wav_up/k1"),
            (std::vector<std::string>{"k1@7@p2@k1@q@r@s.mp3", "k1@8@a@w@c@d@e.mp3"}));
  EXPECT_EQ(dir_.ReadFile("task_wav_up/k1/k1@8@a@w@c@d@e.mp3"), "user 8's");
  EXPECT_EQ(Raw().One("select count(*), mp3File, sendData from zav_filmsharedtrack"),
            "1|k1@7@p2@k1@q@r@s.mp3|p2@k1@q@r@s");

  zavtest::RawSqlite(dir_.Join("7.db")).Rows("update zav_filmsharedtrack set isPublished = 1");
  ASSERT_TRUE(runner_.LoadResultWavList());
  const std::string name = runner_.GetNextUploadResultWav("");
  EXPECT_EQ(name, "k1@7@p2@k1@q@r@s");
  EXPECT_EQ(runner_.GetNextUploadResultWav(name), "");
  // Once the track is sent its file goes, but the folder stays because user 8's file is still in
  // it.
  EXPECT_EQ(FilesIn("task_wav_up/k1"), std::vector<std::string>{"k1@8@a@w@c@d@e.mp3"});
}

TEST_F(JoinTest, PublishWithoutARecordingUsesTheSubstituteOrMarksNothing) {
  const std::string blank("ID3blank\xff\xfb", 10);
  dir_.WriteFile("blank.mp3", blank);
  // There is no temp/k2.wav, so the bytes of blank.mp3 are copied unchanged to both places.
  ASSERT_TRUE(runner_.PublishDubbingData(9, "n", 1, "p@k2@q@r@s", 70.0f));
  EXPECT_EQ(dir_.ReadFile("task_wav_up/k2/k2@7@p@k2@q@r@s.mp3"), blank);
  EXPECT_EQ(dir_.ReadFile("film_wav_dl/k2@7@p@k2@q@r@s.mp3"), blank);

  unlink(dir_.Join("blank.mp3").c_str());
  // With neither a recording nor the substitute there is nothing to publish.
  EXPECT_FALSE(runner_.PublishDubbingData(10, "n", 1, "p@k3@q@r@s", 70.0f));
  // A recording the encoder refuses marks nothing either.
  dir_.WriteFile("temp/k4.wav", "RIFF broken");
  EXPECT_FALSE(runner_.PublishDubbingData(11, "n", 1, "p@k4@q@r@s", 70.0f));
  EXPECT_EQ(FilesIn("task_wav_up/k4"), std::vector<std::string>{});
  // Only unit 9 has a row; the refused units 10 and 11 left none.
  EXPECT_EQ(Raw().One("select group_concat(unitId) from zav_filmsharedtrack"), "9");
}

TEST_F(JoinTest, PublishRefusesItemsThatAreNotFiveFieldsOrLeaveTheirFolder) {
  // Both a recording and the substitute are present, so a refusal can only come from the item or,
  // further down, from the score.
  zavtest::MakeWav(dir_.Join("temp/k1.wav"), 16000, 1600);
  dir_.WriteFile("blank.mp3", "blank");
  // The first four have the wrong number of fields or an empty key; for example "p@k1@q@r@s@" has
  // a sixth, empty field. The others put "..", a slash, a backslash or a colon into a field that
  // becomes part of a file name.
  for (const char* item : {"", "p@@@@k1", "p@k1@q@r@s@", "p@k1@q@r", "p@..@q@r@s",
                           "p@k1@q/../../x@r@s", "p@k1@q\\r@r@s", "p@k:1@q@r@s"}) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(runner_.PublishDubbingData(9, "n", 1, item, 70.0f));
  }
  // 0.0f / 0.0f is NaN, a score that is refused although the item itself is good.
  EXPECT_FALSE(runner_.PublishDubbingData(9, "n", 1, "p@k1@q@r@s", 0.0f / 0.0f));
  // Not even the upload folder was created, so the checks come before the first write to disk.
  EXPECT_FALSE(Exists(dir_.Join("task_wav_up")));
  EXPECT_EQ(Raw().One("select count(*) from zav_filmsharedtrack"), "0");
}

}  // namespace
}  // namespace zavenko
