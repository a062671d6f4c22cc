// Result MP3 files, the upload queue and its status over a real user database and real files
// in a temporary program folder: the names and the substitute recording byte for byte, the
// page's calling sequence with a stand-in upload, the accounting rows and their summary, and
// page-given names that would leave their folders.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_dir.h"
#include "platform/unique_fd.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/runner/user_db_fixture.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

const char kUuid[] = "3f6c0d2a-1111-4222-8333-944455556666";

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

class UploadTest : public UserDbTest {
 protected:
  UploadTest() { mkdir(dir_.Join("temp").c_str(), 0700); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    zavtest::RawSqlite raw(dir_.Join("7.db"));
    EXPECT_EQ(sqlite3_exec(raw.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  void AddResult(const std::string& uuid, int obj, int type, const std::string& send_data,
                 int local_only = 0, int ready = 1) {
    Exec(
        "insert into zav_resultlist (resultUuid, objId, unitId, type, actionType, fraction, "
        "taskTime, isLocalOnly, isReady, sendData, state, fileNo, isUploadedWav) values ('" +
        uuid + "', " + std::to_string(obj) + ", 11, " + std::to_string(type) +
        ", 2, 80, '20260101120000', " + std::to_string(local_only) + ", " + std::to_string(ready) +
        ", '" + send_data + "', 0, 1, 0)");
  }
  std::string Row(const std::string& uuid) {
    return Raw().One("select sendData, isUploadedWav from zav_resultlist where resultUuid = '" +
                     uuid + "'");
  }
  void Record(const std::string& name) {
    zavtest::MakeWav(dir_.Join("temp/" + name + ".wav"), 16000, 16000);
  }
  std::string Folder(const std::string& key) { return "task_wav_up/" + key; }
  // Every name in the program folder's `folder`, hidden ones included, sorted.
  std::vector<std::string> AllNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (platform::UniqueDir d{opendir(dir_.Join(folder).c_str())}) {
      while (dirent* e = readdir(d.get()))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          names.push_back(e->d_name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Plants an MP3 file for a name without encoding anything.
  void PlantMp3(const std::string& key, const std::string& name, const std::string& bytes) {
    dir_.WriteFile(Folder(key) + "/" + name + ".mp3", bytes);
  }
  // The page's loop with a stand-in upload that only records the names it was handed.
  std::vector<std::string> DrainQueue() {
    std::vector<std::string> served;
    std::string name = runner_.GetNextUploadResultWav("");
    if (name.empty()) name = runner_.GetNextUploadResultWav("");
    while (!name.empty() && served.size() < 50) {
      served.push_back(name);
      name = runner_.GetNextUploadResultWav(name);
    }
    return served;
  }
};

TEST_F(UploadTest, SaveRefusesBadArgumentsAndTouchesNothing) {
  AddResult(kUuid, 5, 4, "old");
  dir_.WriteFile("keep.txt", "x");
  struct Case {
    const char* uuid;
    int flag;
  } cases[] = {{kUuid, 0}, {"", 1}, {".", 1}, {"..", 1}, {"a\\b", 1}, {"../x", 1}, {"a:b", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uuid);
    EXPECT_FALSE(runner_.TaskWavSave(c.uuid, c.flag, "a@w@c@d@e"));
  }
  EXPECT_FALSE(runner_.TaskWavSave(std::string("ab\0c", 4), 1, ""));
  EXPECT_FALSE(runner_.TaskWavSave(kUuid, 1, std::string("a@w@c@d@e\0", 10)));
  EXPECT_FALSE(Exists(dir_.Join("task_wav_up")));
  EXPECT_TRUE(Exists(dir_.Join("keep.txt")));
  EXPECT_EQ(Row(kUuid), "old|0");
}

TEST_F(UploadTest, SaveNamesFilesAndStoresTheListUnchanged) {
  AddResult(kUuid, 5, 4, "");
  Record("w1");
  dir_.WriteFile(Folder(kUuid) + "/stale.txt", "old");
  dir_.WriteFile(Folder(kUuid) + "/sub/inner.mp3", "kept");
  const std::string list = "a@w1@c@d@e;;x@y;a@w1@c@d@e;p@q\\r@s@t@u";
  ASSERT_TRUE(runner_.TaskWavSave(kUuid, 3, list));
  const std::string name = std::string(kUuid) + "@7@a@w1@c@d@e";
  EXPECT_EQ(FilesIn(Folder(kUuid)), (std::vector<std::string>{name + ".mp3", "sub"}));
  EXPECT_TRUE(Exists(dir_.Join(Folder(kUuid) + "/sub/inner.mp3")));
  EXPECT_EQ(Row(kUuid), list + "|1");
  // A real MP3 of the one-second recording.
  EXPECT_EQ(runner_.DecodeMp3ToWav(dir_.Join(Folder(kUuid) + "/" + name + ".mp3"),
                                   dir_.Join("check.wav")),
            0);
  EXPECT_NEAR(GetWavDurationSeconds(dir_.Join("check.wav")), 1.0, 0.1);
}

TEST_F(UploadTest, MissingRecordingGetsTheSubstituteByteForByte) {
  AddResult(kUuid, 5, 4, "");
  const std::string blank("ID3\x03\0\0blank\xff\xfb", 13);
  dir_.WriteFile("blank.mp3", blank);
  ASSERT_TRUE(runner_.TaskWavSave(kUuid, 1, "a@gone@c@d@e"));
  EXPECT_EQ(dir_.ReadFile(Folder(kUuid) + "/" + kUuid + "@7@a@gone@c@d@e.mp3"), blank);
  EXPECT_EQ(Row(kUuid), "a@gone@c@d@e|1");
}

TEST_F(UploadTest, SaveOutcomesByCase) {
  struct Case {
    const char* what;
    bool row;
    const char* list;
    bool bad_wav;
    bool expected;
    const char* row_after;
    size_t files;
  } cases[] = {
      {"empty list", true, "", false, true, "|0", 0},
      {"no row", false, "a@w1@c@d@e", false, false, "<none>", 1},
      {"nothing to prepare", true, "a@gone@c@d@e", false, true, "a@gone@c@d@e|0", 0},
      // A recording the encoder refuses fails the save: no file and an unchanged row.
      {"broken recording", true, "a@w1@c@d@e;a@bad@c@d@e", true, false, "before|0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("delete from zav_resultlist");
    if (c.row) AddResult(kUuid, 5, 4, "before");
    Record("w1");
    if (c.bad_wav) dir_.WriteFile("temp/bad.wav", "RIFF not really a wave file");
    dir_.WriteFile(Folder(kUuid) + "/stale.mp3", "old");
    EXPECT_EQ(runner_.TaskWavSave(kUuid, 1, c.list), c.expected);
    EXPECT_EQ(Row(kUuid), c.row_after);
    EXPECT_EQ(FilesIn(Folder(kUuid)).size(), c.files);
    unlink(dir_.Join("temp/bad.wav").c_str());
  }
}

// A refused save leaves nothing of its own: without its result row it neither empties the
// folder nor makes a file; when the row refuses the update the files it made go again.
TEST_F(UploadTest, RefusedSaveLeavesNoFileOfItsOwn) {
  Record("w1");
  struct Case {
    const char* what;
    bool row;
    bool refuse_update;
    std::vector<std::string> left;  // every name in the folder afterwards, hidden ones too
  } cases[] = {
      {"no row", false, false, {"keep.mp3"}},
      {"the row refuses the update", true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("delete from zav_resultlist");
    Exec("drop trigger if exists refuse");
    if (c.row) AddResult(kUuid, 5, 4, "before");
    if (c.refuse_update)
      Exec(
          "create trigger refuse before update on zav_resultlist begin select raise(abort, "
          "'refused'); end");
    dir_.WriteFile(Folder(kUuid) + "/keep.mp3", "another run's");
    EXPECT_FALSE(runner_.TaskWavSave(kUuid, 1, "a@w1@c@d@e;b@w1@c@d@e"));
    EXPECT_EQ(AllNamesIn(Folder(kUuid)), c.left);
    if (c.row) {
      EXPECT_EQ(Row(kUuid), "before|0");
    }
  }
  // A UUID of no result makes no folder either.
  EXPECT_FALSE(runner_.TaskWavSave("no-such-result", 1, "a@w1@c@d@e"));
  EXPECT_FALSE(Exists(dir_.Join(Folder("no-such-result"))));
}

TEST_F(UploadTest, SaveRefusesALinkInPlaceOfTheResultFolder) {
  AddResult(kUuid, 5, 4, "before");
  Record("w1");
  dir_.WriteFile("elsewhere/precious.txt", "mine");
  mkdir(dir_.Join("task_wav_up").c_str(), 0755);
  ASSERT_EQ(symlink(dir_.Join("elsewhere").c_str(), dir_.Join(Folder(kUuid)).c_str()), 0);
  EXPECT_FALSE(runner_.TaskWavSave(kUuid, 1, "a@w1@c@d@e"));
  EXPECT_EQ(FilesIn("elsewhere"), std::vector<std::string>{"precious.txt"});
  EXPECT_EQ(Row(kUuid), "before|0");
}

TEST_F(UploadTest, CallingSequenceTakesEachItemOffAndAccountsForIt) {
  AddResult(kUuid, 5, 4, "");
  Record("w1");
  Record("w2");
  ASSERT_TRUE(runner_.TaskWavSave(kUuid, 1, "x@w1@c@d@e;;x@w2@c@d@e"));
  const std::string first = std::string(kUuid) + "@7@x@w1@c@d@e";
  const std::string second = std::string(kUuid) + "@7@x@w2@c@d@e";
  const std::string size1 =
      std::to_string(GetFileSize64(dir_.Join(Folder(kUuid) + "/" + first + ".mp3")));
  const std::string size2 =
      std::to_string(GetFileSize64(dir_.Join(Folder(kUuid) + "/" + second + ".mp3")));
  ASSERT_NE(size1, "0");

  // An empty queue answers nothing and is rebuilt for the following call.
  EXPECT_EQ(runner_.GetNextUploadResultWavJson(0, ""), "{\"uploadid\":0,\"nextresultwav\":\"\" }");
  ASSERT_TRUE(runner_.LoadResultWavList());  // a second build adds no second row
  EXPECT_EQ(Raw().Rows("select resultUuid, wavItem, uploadTotal, uploadNow, uploadSpeed, "
                       "uploadStatus, isDel from zav_uploadrecord order by _ID"),
            (std::vector<std::string>{std::string(kUuid) + "|x@w1@c@d@e|" + size1 + "|0|0|0|0",
                                      std::string(kUuid) + "|x@w2@c@d@e|" + size2 + "|0|0|0|0"}));
  EXPECT_TRUE(runner_.HasUploadJobs());

  const std::string id1 = Raw().One("select _ID from zav_uploadrecord where wavItem='x@w1@c@d@e'");
  const std::string id2 = Raw().One("select _ID from zav_uploadrecord where wavItem='x@w2@c@d@e'");
  EXPECT_EQ(runner_.GetNextUploadResultWavJson(0, ""),
            "{\"uploadid\":" + id1 + ",\"nextresultwav\":\"" + first + "\" }");
  EXPECT_EQ(runner_.GetNextUploadResultWavJson(std::stoi(id1), first),
            "{\"uploadid\":" + id2 + ",\"nextresultwav\":\"" + second + "\" }");
  EXPECT_FALSE(Exists(dir_.Join(Folder(kUuid) + "/" + first + ".mp3")));
  EXPECT_EQ(Row(kUuid), "x@w2@c@d@e|2");
  EXPECT_EQ(Raw().One("select uploadStatus from zav_uploadrecord where _ID = " + id1), "3");

  EXPECT_EQ(runner_.GetNextUploadResultWavJson(std::stoi(id2), second),
            "{\"uploadid\":0,\"nextresultwav\":\"\" }");
  EXPECT_EQ(Row(kUuid), "|3");
  EXPECT_FALSE(Exists(dir_.Join(Folder(kUuid))));  // the emptied folder goes too
  EXPECT_FALSE(runner_.HasUploadJobs());

  std::string summary;
  EXPECT_FALSE(runner_.HasUploadJobsJson(summary));
  EXPECT_EQ(summary, "{\"totalupload\":2,\"uploaded\":2,\"totaluploadSize\":" +
                         std::to_string(std::stoll(size1) + std::stoll(size2)) +
                         ",\"uploadedSize\":0,\"uploadid\":0,\"speed\":0}");
  EXPECT_EQ(Raw().One("select count(*) from zav_uploadrecord where isDel = 0"), "0");
  runner_.HasUploadJobsJson(summary);
  EXPECT_EQ(summary,
            "{\"totalupload\":0,\"uploaded\":0,\"totaluploadSize\":0,\"uploadedSize\":0,"
            "\"uploadid\":0,\"speed\":0}");
}

TEST_F(UploadTest, PlainFormMarksItsAccountingRowsSoTheBatchCloses) {
  AddResult(kUuid, 5, 4, "");
  Record("w1");
  ASSERT_TRUE(runner_.TaskWavSave(kUuid, 1, "x@w1@c@d@e"));
  EXPECT_EQ(DrainQueue(), std::vector<std::string>{std::string(kUuid) + "@7@x@w1@c@d@e"});
  EXPECT_EQ(Raw().One("select uploadStatus from zav_uploadrecord"), "3");
  std::string summary;
  runner_.HasUploadJobsJson(summary);
  EXPECT_EQ(summary.substr(0, 30), "{\"totalupload\":1,\"uploaded\":1,");
  EXPECT_EQ(Raw().One("select isDel from zav_uploadrecord"), "1");
}

TEST_F(UploadTest, QueueOrderAndWhichResultsCount) {
  // Keys served in byte order, each result's items in list order; a homework result of a
  // unit of type 10 waits for its task, an activity's does not; local-only and unready ones
  // and names whose file is missing are never handed out.
  struct Result {
    const char* key;
    int obj;
    int type;
    int local_only;
    int ready;
    bool planted;
  } rows[] = {
      {"b-key", 5, 4, 0, 1, true},    {"a-key", 5, 4, 0, 1, true}, {"t10", 5, 10, 0, 1, true},
      {"t10neg", -1, 10, 0, 1, true}, {"local", 5, 4, 1, 1, true}, {"unready", 5, 4, 0, 0, true},
      {"nofile", 5, 4, 0, 1, false},  {"zero", 0, 91, 0, 1, true}, {"zero4", 0, 4, 0, 1, true},
  };
  for (const Result& r : rows) {
    AddResult(r.key, r.obj, r.type, "i@r1@c@d@e;i@r2@c@d@e", r.local_only, r.ready);
    if (r.planted) {
      PlantMp3(r.key, std::string(r.key) + "@7@i@r1@c@d@e", "m");
      PlantMp3(r.key, std::string(r.key) + "@7@i@r2@c@d@e", "m");
    }
  }
  std::vector<std::string> expected;
  for (const char* key : {"a-key", "b-key", "t10neg", "zero"})
    for (const char* item : {"i@r1@c@d@e", "i@r2@c@d@e"})
      expected.push_back(std::string(key) + "@7@" + item);
  EXPECT_EQ(DrainQueue(), expected);
  EXPECT_EQ(Raw().One("select count(*) from zav_uploadrecord"), "8");
  EXPECT_EQ(Row("nofile"), "i@r1@c@d@e;i@r2@c@d@e|0");
}

TEST_F(UploadTest, PublishedTrackIsServedUnderItsRecordingAndEmptiedWhenDone) {
  Exec(
      "insert into zav_filmsharedtrack (unitId, userId, publicName, publicType, fraction, "
      "taskTime, isPublished, isReady, sendData) values (3, 7, 'n', 1, 90, '20260101', 1, 1, "
      "'p@k1@q@r@s')");
  PlantMp3("k1", "k1@7@p@k1@q@r@s", "track");
  EXPECT_EQ(DrainQueue(), std::vector<std::string>{"k1@7@p@k1@q@r@s"});
  EXPECT_EQ(Raw().One("select sendData from zav_filmsharedtrack"), "");
  EXPECT_FALSE(Exists(dir_.Join(Folder("k1"))));
  EXPECT_EQ(Raw().One("select uploadStatus from zav_uploadrecord"), "3");
}

TEST_F(UploadTest, FinishedNamesThatLeaveTheirFolderDeleteNothing) {
  dir_.WriteFile("task_wav_up/keep", "");  // the upload root exists
  struct Case {
    const char* name;
    const char* victim;  // a file the name would reach
  } cases[] = {
      {"..@7@a@b@c@d@e", "..@7@a@b@c@d@e.mp3"},
      {".@7@a@b@c@d@e", "task_wav_up/.@7@a@b@c@d@e.mp3"},
      {"k@7@a@../../v@c@d@e", "task_wav_up/k/v@c@d@e.mp3"},
      {"k@7@a@b\\c@c@d@e", "task_wav_up/k/k@7@a@b\\c@c@d@e.mp3"},
  };
  // The folder that the third name climbs out of.
  dir_.WriteFile("task_wav_up/k/k@7@a@../keep", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile(c.victim, "mine");
    runner_.GetNextUploadResultWav(c.name);
    EXPECT_TRUE(Exists(dir_.Join(c.victim)));
  }
  EXPECT_TRUE(Exists(dir_.Join("task_wav_up")));
}

TEST_F(UploadTest, FailedFinishMarksNothingAndServesTheNameAgain) {
  AddResult(kUuid, 5, 4, "");
  Record("w1");
  ASSERT_TRUE(runner_.TaskWavSave(kUuid, 1, "x@w1@c@d@e"));
  runner_.LoadResultWavList();
  const std::string name = runner_.GetNextUploadResultWav("");
  ASSERT_FALSE(name.empty());
  Exec(
      "create trigger refuse before update on zav_uploadrecord begin select raise(abort, "
      "'refused'); end");
  EXPECT_EQ(runner_.GetNextUploadResultWav(name), name);
  EXPECT_EQ(Row(kUuid), "x@w1@c@d@e|1");
  EXPECT_TRUE(Exists(dir_.Join(Folder(kUuid) + "/" + name + ".mp3")));
  EXPECT_EQ(Raw().One("select uploadStatus from zav_uploadrecord"), "0");
}

TEST_F(UploadTest, SummaryByRowStates) {
  struct Case {
    const char* what;
    const char* rows;  // (uploadTotal, uploadNow, uploadSpeed, uploadStatus) tuples
    const char* summary;
    const char* live_after;
  } cases[] = {
      {"none", "", "0,0,0,0,0,0", "0"},
      {"two of three", "(100,100,0,3),(200,0,0,0),(300,300,0,3)", "3,2,600,400,0,0", "3"},
      {"all three", "(100,100,0,3),(200,200,0,3),(300,300,0,3)", "3,3,600,600,0,0", "0"},
      {"uploading and odd states", "(100,40,9,1),(50,0,0,2),(70,70,0,3)", "3,1,220,110,ID,9", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("delete from zav_uploadrecord");
    std::string rows = c.rows;
    for (size_t at; (at = rows.find('(')) != std::string::npos;) {
      size_t end = rows.find(')', at);
      Exec(
          "insert into zav_uploadrecord (resultUuid, wavItem, uploadTotal, uploadNow, "
          "uploadSpeed, uploadStatus, isDel) values ('k', 'i', " +
          rows.substr(at + 1, end - at - 1) + ", 0)");
      rows.erase(0, end + 1);
    }
    std::string expected = c.summary;
    const size_t id = expected.find("ID");
    if (id != std::string::npos)
      expected.replace(id, 2, Raw().One("select _ID from zav_uploadrecord where uploadStatus = 1"));
    std::vector<std::string> n;
    for (size_t start = 0, comma;; start = comma + 1) {
      comma = expected.find(',', start);
      n.push_back(expected.substr(start, comma - start));
      if (comma == std::string::npos) break;
    }
    std::string summary;
    EXPECT_FALSE(runner_.HasUploadJobsJson(summary));  // the map is empty
    EXPECT_EQ(summary, "{\"totalupload\":" + n[0] + ",\"uploaded\":" + n[1] +
                           ",\"totaluploadSize\":" + n[2] + ",\"uploadedSize\":" + n[3] +
                           ",\"uploadid\":" + n[4] + ",\"speed\":" + n[5] + "}");
    EXPECT_EQ(Raw().One("select count(*) from zav_uploadrecord where isDel = 0"), c.live_after);
  }
}

TEST_F(UploadTest, BatchCloseIsAllOrNothing) {
  for (int i = 0; i < 3; ++i)
    Exec(
        "insert into zav_uploadrecord (resultUuid, wavItem, uploadTotal, uploadNow, "
        "uploadSpeed, uploadStatus, isDel) values ('k', 'i" +
        std::to_string(i) + "', 1, 1, 0, 3, 0)");
  Exec(
      "create trigger refuse before update on zav_uploadrecord when old.wavItem = 'i2' begin "
      "select raise(abort, 'refused'); end");
  std::string summary;
  EXPECT_FALSE(runner_.HasUploadJobsJson(summary));
  EXPECT_EQ(summary.substr(0, 30), "{\"totalupload\":3,\"uploaded\":3,");
  EXPECT_EQ(Raw().One("select count(*) from zav_uploadrecord where isDel = 0"), "3");
}

TEST_F(UploadTest, TaskUploadStatusDefaultsAndUnknownTask) {
  AddResult("r1", 42, 4, "");
  AddResult("r2", 42, 4, "");
  AddResult("r3", 43, 4, "");
  Exec("update zav_resultlist set isUploaded = NULL, isUploadedWav = NULL where resultUuid='r2'");
  Exec("update zav_resultlist set isUploaded = 0, isUploadedWav = 3 where resultUuid='r1'");
  const std::string id1 = Raw().One("select _ID from zav_resultlist where resultUuid='r1'");
  const std::string id2 = Raw().One("select _ID from zav_resultlist where resultUuid='r2'");
  EXPECT_EQ(runner_.GetTaskUploadStatus(42),
            "[{\"id\":" + id1 + ",\"isUploaded\":0,\"isUploadedWav\":3},{\"id\":" + id2 +
                ",\"isUploaded\":1,\"isUploadedWav\":0}]");
  EXPECT_EQ(runner_.GetTaskUploadStatus(99), "[]");
}

TEST_F(UploadTest, HostileListsAndQuotesStayWhole) {
  AddResult(kUuid, 5, 4, "");
  Record("w'1");
  std::string huge = "a@w'1@c@d@e";
  while (huge.size() < 100000) huge += ";x@missing@c@d@e";
  ASSERT_TRUE(runner_.TaskWavSave(kUuid, 1, huge));
  EXPECT_EQ(Raw().One("select length(sendData) from zav_resultlist"), std::to_string(huge.size()));
  runner_.LoadResultWavList();
  EXPECT_EQ(runner_.GetNextUploadResultWavJson(0, ""),
            "{\"uploadid\":1,\"nextresultwav\":\"" + std::string(kUuid) + "@7@a@w'1@c@d@e\" }");
  EXPECT_EQ(Raw().One("select count(*) from zav_uploadrecord"), "1");
}

TEST_F(UploadTest, WithoutADatabaseOnlyTheMapAnswers) {
  ZavRunner nobody;
  nobody.SetAppDir(dir_.path());
  EXPECT_TRUE(nobody.LoadResultWavList());
  EXPECT_FALSE(nobody.HasUploadJobs());
  EXPECT_EQ(nobody.GetNextUploadResultWavJson(0, ""), "{\"uploadid\":0,\"nextresultwav\":\"\" }");
  EXPECT_EQ(nobody.GetTaskUploadStatus(1), "[]");
  std::string summary;
  EXPECT_FALSE(nobody.HasUploadJobsJson(summary));
  EXPECT_EQ(summary,
            "{\"totalupload\":0,\"uploaded\":0,\"totaluploadSize\":0,\"uploadedSize\":0,"
            "\"uploadid\":0,\"speed\":0}");
  Record("w1");
  EXPECT_FALSE(nobody.TaskWavSave(kUuid, 1, "a@w1@c@d@e"));
  EXPECT_FALSE(Exists(dir_.Join("task_wav_up")));
}

TEST_F(UploadTest, PreparingAndFinishingOneFolderDoNotRace) {
  // A finished upload removes its folder once empty; a preparation running at the same time
  // must never find its folder gone between emptying it and writing into it.
  AddResult(kUuid, 5, 4, "");
  Record("w1");
  const std::string name = std::string(kUuid) + "@7@x@w1@c@d@e";
  std::atomic<bool> done{false};
  std::atomic<int> finishes{0};
  std::thread finisher([&] {
    while (!done) {
      runner_.GetNextUploadResultWav(name);
      ++finishes;
    }
  });
  int failed = 0;
  for (int i = 0; i < 5 || finishes < 5; ++i)
    if (!runner_.TaskWavSave(kUuid, 1, "x@w1@c@d@e")) ++failed;
  done = true;
  finisher.join();
  EXPECT_EQ(failed, 0);
}

// Whether some process waits for the lock on the file with this inode ("->" lines of
// /proc/locks are waiters).
bool SomeoneWaitsFor(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string tail = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(tail) != std::string::npos) return true;
  return false;
}

TEST_F(UploadTest, FilesLockIsHeldAgainstOtherProcesses) {
  // A renderer works "task_wav_up" too: while another process holds the lock file, a
  // finished upload waits before it deletes anything.
  AddResult(kUuid, 5, 4, "");
  Record("w1");
  ASSERT_TRUE(runner_.TaskWavSave(kUuid, 1, "x@w1@c@d@e"));
  const std::string name = std::string(kUuid) + "@7@x@w1@c@d@e";
  const std::string mp3 = dir_.Join(Folder(kUuid) + "/" + name + ".mp3");
  ASSERT_TRUE(Exists(mp3));
  EXPECT_EQ(runner_.GetNextUploadResultWav(""), "");
  ASSERT_EQ(runner_.GetNextUploadResultWav(""), name);

  // Another open file description stands for the other process: flock locks conflict
  // between them even within one process.
  platform::UniqueFd other(open(dir_.Join("task_wav_up.lock").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_GE(other.get(), 0) << "the lock file is made by the first holder";
  struct stat st;
  ASSERT_EQ(fstat(other.get(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(flock(other.get(), LOCK_EX | LOCK_NB), 0);
  std::thread finisher([&] { runner_.GetNextUploadResultWav(name); });
  bool waiting = false;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !waiting && std::chrono::steady_clock::now() < until;) {
    waiting = SomeoneWaitsFor(st.st_ino);
    std::this_thread::yield();
  }
  EXPECT_TRUE(waiting);
  EXPECT_TRUE(Exists(mp3)) << "deleted under another process's lock";
  other.reset();  // the other process lets go
  finisher.join();
  EXPECT_FALSE(Exists(mp3));
}

}  // namespace
}  // namespace zavenko
