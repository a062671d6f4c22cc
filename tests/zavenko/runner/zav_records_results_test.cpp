// Result records in a real user database: the three writers' flags and owners, saving a
// result again, recordings kept out of "temp" until upload, exam MP3 files made at once, and
// page-given names that would leave their folders.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

// Checks what a saved result leaves behind, in its row and on disk. Record makes a sound file in
// "temp", Save calls one of three writers, and Row reads columns back. A writer that gets a list
// moves the recordings named in it to "pending_wav"; the exam writer also makes MP3 files under
// "task_wav_up", in a folder named by the result, and stores no row if that fails. Exists asks
// lstat, so a link counts by itself, wherever it points.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

class ResultsTest : public UserDbTest {
 protected:
  // The uuid goes into the SQL as it is, so a name with quotes needs a query of its own.
  std::string Row(const std::string& uuid, const std::string& columns) {
    return Raw().One("select " + columns + " from zav_resultlist where resultUuid = '" + uuid +
                     "'");
  }
  // At 16 kHz the default of 16000 frames is one second. The folder may be there from an earlier
  // call, so mkdir's answer is not looked at.
  void Record(const std::string& name, long frames = 16000) {
    mkdir(dir_.Join("temp").c_str(), 0700);
    zavtest::MakeWav(dir_.Join("temp/" + name + ".wav"), 16000, frames);
  }
};

enum Writer { kPlain, kWithList, kExam };

// Unit 11, type 4, action 2, score 87.5 and file number 3 are fixed, and the flag test expects
// them in the row. The plain writer takes no list, so one given here is dropped for it.
std::string Save(ZavRunner& r, Writer w, const std::string& uuid, int obj, int state,
                 const std::string& list = "") {
  switch (w) {
    case kPlain:
      return r.SaveEvalScore(uuid, obj, 11, 4, 2, 87.5, state, 3);
    case kWithList:
      return r.SaveEvalScoreEx(uuid, obj, 11, 4, 2, 87.5, state, 3, list);
    case kExam:
      return r.SavePqbkScore(uuid, obj, 11, 4, 2, 87.5, state, 3, list);
  }
  return "";
}

TEST_F(ResultsTest, FlagsByWriterOwnerAndState) {
  // The plain writer leaves a result of owner 5 not ready, and for owner -3 readiness follows the
  // state: -1 is not ready, 0 is. The list writer differs there and is ready at -1. The plain and
  // exam writers store a negative state as 0, so -4 becomes 0, while the list writer keeps it.
  // Exam rows are ready and not local in all three cases.
  struct Case {
    Writer writer;
    int obj;
    int state;
    const char* expected;  // isLocalOnly|isReady|state|isUploaded|isUploadedWav
  } cases[] = {
      {kPlain, 5, 2, "1|0|2|0|0"},       {kWithList, 5, 2, "1|0|2|0|0"},
      {kExam, 5, 2, "0|1|2|0|0"},        {kPlain, 0, -4, "1|1|0|0|0"},
      {kWithList, 0, -4, "1|1|-4|0|0"},  {kExam, 0, -4, "0|1|0|0|0"},
      {kPlain, -3, -1, "1|0|0|0|0"},     {kPlain, -3, 0, "1|1|0|0|0"},
      {kWithList, -3, -1, "1|1|-1|0|0"}, {kExam, -3, -1, "0|1|0|0|0"},
  };
  for (const Case& c : cases) {
    const std::string uuid = Save(runner_, c.writer, "", c.obj, c.state);
    ASSERT_EQ(uuid.size(), 36u) << c.writer;
    EXPECT_EQ(Row(uuid, "isLocalOnly, isReady, state, isUploaded, isUploadedWav"), c.expected)
        << "writer " << c.writer << " obj " << c.obj << " state " << c.state;
    EXPECT_EQ(Row(uuid, "objId, unitId, type, actionType, fraction, fileNo"),
              std::to_string(c.obj) + "|11|4|2|87.5|3");
    EXPECT_EQ(Row(uuid, "length(taskTime)"), "14");
  }
}

TEST_F(ResultsTest, SavingAgainUpdatesTheSameRowAndResetsItsUploadFlags) {
  const std::string uuid = runner_.SaveEvalScore("", 0, 11, 4, 2, 50, 0, 0);
  ASSERT_EQ(uuid.size(), 36u);
  // Changes all three flags by hand, so the 0, 0 and 1 read below can only come from the second
  // save.
  sqlite3_exec(Raw().get(),
               "update zav_resultlist set isUploaded=1, isUploadedWav=1, isLocalOnly=0", nullptr,
               nullptr, nullptr);
  EXPECT_EQ(runner_.SaveEvalScore(uuid, 0, 11, 4, 2, 90, 0, 0), uuid);
  EXPECT_EQ(Raw().One("select count(*) from zav_resultlist"), "1");
  EXPECT_EQ(Row(uuid, "fraction, isUploaded, isUploadedWav, isLocalOnly"), "90.0|0|0|1");

  // Names the page chose, quotes and all, are values, never SQL.
  const std::string odd[] = {"it's", "x' OR '1'='1", "given-name"};
  for (const std::string& name : odd) {
    EXPECT_EQ(runner_.SaveEvalScoreEx(name, 0, 1, 1, 1, 10, 0, 0, ""), name);
    EXPECT_EQ(runner_.SaveEvalScoreEx(name, 0, 1, 1, 1, 20, 0, 0, "a@b@c@d@e"), name);
  }
  // One row from above and one for each of the three names, though each was saved twice. Spliced
  // into a lookup, "x' OR '1'='1" would have matched every row.
  EXPECT_EQ(Raw().One("select count(*) from zav_resultlist"), "4");
  EXPECT_EQ(Raw().One("select fraction, sendData from zav_resultlist where resultUuid = 'it''s'"),
            "20.0|a@b@c@d@e");
  EXPECT_EQ(runner_.SaveEvalScore(std::string("a\0b", 3), 0, 1, 1, 1, 10, 0, 0), "");
}

TEST_F(ResultsTest, NothingIsStoredWithoutAUserDatabase) {
  runner_.SetCurUserId(-1);
  for (Writer w : {kPlain, kWithList, kExam}) EXPECT_EQ(Save(runner_, w, "", 0, 0), "") << w;
}

TEST_F(ResultsTest, TwoThreadsSavingOneResultMakeOneRow) {
  // Both look the name up before either writes: without one transaction for the lookup and
  // the write, each would add its own row.
  for (int round = 0; round < 20; ++round) {
    const std::string name = "shared-" + std::to_string(round);
    std::atomic<int> ready{0};
    auto save = [&] {
      ++ready;
      // Holds each thread until both have arrived, so the two saves start close together.
      while (ready < 2) {
      }
      runner_.SaveEvalScore(name, 0, 1, 1, 1, 50, 0, 0);
    };
    std::thread a(save);
    std::thread b(save);
    a.join();
    b.join();
    ASSERT_EQ(Raw().One("select count(*) from zav_resultlist where resultUuid = '" + name + "'"),
              "1")
        << round;
  }
}

TEST_F(ResultsTest, ListedRecordingsWaitInPendingFolderUntilUpload) {
  Record("rec1");
  Record("rec2");
  // Entries are split at ';' and fields at '@', with the recording's name second. The empty entry
  // is passed over, and a recording that is not there does not fail the save.
  const std::string list = "p@rec1@q@r@s;;p@rec2@q@r@s;p@missing@q@r@s";
  const std::string uuid = runner_.SaveEvalScoreEx("", 0, 1, 1, 1, 60, 0, 0, list);
  ASSERT_EQ(uuid.size(), 36u);
  EXPECT_EQ(Row(uuid, "sendData"), list);  // stored as the page gave it
  EXPECT_EQ(FilesIn("pending_wav"), (std::vector<std::string>{"rec1.wav", "rec2.wav"}));
  EXPECT_FALSE(Exists(dir_.Join("temp/rec1.wav")));
  EXPECT_EQ(runner_.GetRecordingPath("rec1"), dir_.Join("pending_wav/rec1.wav"));
  // A name without a file in either folder still gets a path, the one in "temp".
  EXPECT_EQ(runner_.GetRecordingPath("fresh"), dir_.Join("temp/fresh.wav"));
}

TEST_F(ResultsTest, RecordingNamesThatLeaveTheirFolderTouchNothing) {
  dir_.WriteFile("outside.wav", "x");
  Record("ok");
  const std::string names[] = {"../outside",      "a/b", "..", ".", "", std::string("ok\0x", 4),
                               "sub\\..\\outside"};
  // Such a name is skipped while the row is still saved, hence 36 characters; only the one with a
  // NUL makes the whole save fail. Cut at the NUL it would mean ok.wav, which exists.
  for (const std::string& name : names) {
    EXPECT_EQ(runner_.GetRecordingPath(name), "") << name;
    EXPECT_EQ(runner_.SaveEvalScoreEx("", 0, 1, 1, 1, 60, 0, 0, "p@" + name + "@q@r@s").size(),
              name.find('\0') == std::string::npos ? 36u : 0u)
        << name;
  }
  EXPECT_TRUE(Exists(dir_.Join("outside.wav")));
  EXPECT_TRUE(Exists(dir_.Join("temp/ok.wav")));
  EXPECT_FALSE(Exists(dir_.Join("pending_wav/outside.wav")));
}

double Seconds(const std::string& path) {
  SF_INFO info{};
  // The handle closes at the end of the condition, but info is already filled. A file that does
  // not open gives -1, outside the tolerance used below.
  if (!zavenko::UniqueSndfile(sf_open(path.c_str(), SFM_READ, &info))) return -1;
  return static_cast<double>(info.frames) / info.samplerate;
}

TEST_F(ResultsTest, ExamResultHasItsMp3FilesBeforeItAnswers) {
  Record("first", 16000 * 2);
  dir_.WriteFile("blank.mp3", "ID3-blank");
  // Two of the six entries give files: "first" is encoded, and "gone", which has no recording,
  // gets a copy of blank.mp3. The empty entry, the name with a slash, the entry of four fields and
  // the one with a ".." field give none. The fields become part of the file name.
  const std::string list = "1@first@x@y@z;;2@gone@x@y@z;3@a/b@x@y@z;4@ok@x@y;5@ok@..@y@z";
  const std::string uuid = runner_.SavePqbkScore("ignored", 9, 11, 4, 2, 70, 0, 1, list);
  ASSERT_EQ(uuid.size(), 36u);
  ASSERT_NE(uuid, "ignored");
  const std::string folder = "task_wav_up/" + uuid;
  const std::string first = uuid + "@7@1@first@x@y@z.mp3";
  const std::string second = uuid + "@7@2@gone@x@y@z.mp3";
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{first, second}));
  EXPECT_EQ(dir_.ReadFile(folder + "/" + second), "ID3-blank");
  // Decoded back, the encoded answer is as long as the recording, give or take the MP3
  // frames' delay and padding (about 90 ms at 16 kHz); a lost header block or half the
  // samples would be far off.
  ASSERT_EQ(runner_.DecodeMp3ToWav(dir_.Join(folder + "/" + first), dir_.Join("back.wav")), 0);
  EXPECT_NEAR(Seconds(dir_.Join("back.wav")), 2.0, 0.1);
  EXPECT_EQ(Row(uuid, "isLocalOnly, isReady, isUploadedWav, sendData"), "0|1|1|" + list);
  EXPECT_TRUE(Exists(dir_.Join("pending_wav/first.wav")));

  const std::string empty = runner_.SavePqbkScore("", 9, 11, 4, 2, 70, 0, 1, "");
  EXPECT_EQ(FilesIn("task_wav_up/" + empty), std::vector<std::string>{});
  EXPECT_EQ(Row(empty, "isUploadedWav"), "0");
}

TEST_F(ResultsTest, ExamRecordingThatDoesNotEncodeFailsTheSave) {
  // Not a sound file: the encoder refuses it, and no row may send an empty answer.
  mkdir(dir_.Join("temp").c_str(), 0700);
  dir_.WriteFile("temp/broken.wav", std::string(8000, 'x'));
  Record("good");
  // "good" comes first in the list, yet no MP3 of it may remain once "broken" fails. A missing
  // recording can be replaced by the blank file; one that does not encode stops the save.
  EXPECT_EQ(runner_.SavePqbkScore("", 9, 11, 4, 2, 70, 0, 1, "1@good@x@y@z;2@broken@x@y@z"), "");
  EXPECT_EQ(Raw().One("select count(*) from zav_resultlist"), "0");
  EXPECT_EQ(FilesIn("task_wav_up"), std::vector<std::string>{});
  // The recordings are kept, so the answer can be saved again.
  EXPECT_TRUE(Exists(dir_.Join("pending_wav/good.wav")));
  EXPECT_TRUE(Exists(dir_.Join("pending_wav/broken.wav")));
}

TEST_F(ResultsTest, RecordingLinksAreNotFollowed) {
  // A link planted under a recording's name reaches a file outside; it is never read.
  zavtest::MakeWav(dir_.Join("elsewhere.wav"), 16000, 16000);
  mkdir(dir_.Join("temp").c_str(), 0700);
  mkdir(dir_.Join("pending_wav").c_str(), 0700);
  ASSERT_EQ(symlink(dir_.Join("elsewhere.wav").c_str(), dir_.Join("pending_wav/p.wav").c_str()), 0);
  ASSERT_EQ(symlink(dir_.Join("elsewhere.wav").c_str(), dir_.Join("temp/t.wav").c_str()), 0);
  // A link in "pending_wav" does not count as a recording, so the answer falls back to "temp".
  EXPECT_EQ(runner_.GetRecordingPath("p"), dir_.Join("temp/p.wav"));
  const std::string uuid = runner_.SavePqbkScore("", 9, 11, 4, 2, 70, 0, 1, "1@t@x@y@z");
  ASSERT_EQ(uuid.size(), 36u);
  EXPECT_EQ(FilesIn("task_wav_up/" + uuid), std::vector<std::string>{});
  EXPECT_FALSE(Exists(dir_.Join("pending_wav/t.wav")));
}

TEST_F(ResultsTest, ExamResultWithoutItsUploadFolderIsNotSaved) {
  dir_.WriteFile("task_wav_up", "a file where the folder should be");
  Record("good");
  // The save stops before the recordings move: good.wav is still in "temp", whereas a failed
  // encoding leaves it in "pending_wav".
  EXPECT_EQ(runner_.SavePqbkScore("", 9, 11, 4, 2, 70, 0, 1, "1@good@x@y@z"), "");
  EXPECT_EQ(Raw().One("select count(*) from zav_resultlist"), "0");
  EXPECT_TRUE(Exists(dir_.Join("temp/good.wav")));
}

}  // namespace
}  // namespace zavenko
