// The microphone settings of the recorder: the device list PortAudio sees on the test's
// own ALSA devices, and the row kept in "setting.db".
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include <functional>
#include <set>
#include <string>

#include "tests/support/fifo_microphone.h"
#include "tests/support/temp_dir.h"
#include "zavenko/audio/zav_recording.h"

namespace zavenko {
namespace {

// The rows of setting.db's table, each as "column=value" joined by ",".
std::vector<std::string> StoredRows(const std::string& db_path) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  // sqlite3_open can hand back a handle even when it fails, so the error path closes it too.
  if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  // sqlite3_exec calls the lambda once for each row. It captures nothing, since only such a lambda
  // converts to a plain C function pointer, and reaches rows through the void pointer. The order
  // of the columns here sets their order in the text, so expected rows elsewhere must follow it.
  sqlite3_exec(
      db,
      "SELECT userId, deviceCount, isDefaultDevice, deviceId, deviceName, deviceVolume, "
      "isUseMME, isProcessAGC, isProcessEcho, isProcessNoise FROM zav_microphoneInfo",
      [](void* out, int n, char** values, char** names) {
        std::string row;
        for (int i = 0; i < n; ++i) {
          // SQL NULL arrives as a null pointer, which must not be added to a string, so it is
          // written out as a word. Two columns would give "userId=0,deviceCount=2".
          row += std::string(i ? "," : "") + names[i] + "=" + (values[i] ? values[i] : "NULL");
        }
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

class MicrophoneSettingsTest : public ::testing::Test {
 protected:
  // Asks the recorder for its JSON list on each call and returns the id of the first device with
  // this name, or -1 if there is none. Callers pass the result straight to ChangeMicrophone.
  int DeviceId(ZavRecording& recorder, const std::string& name) {
    rapidjson::Document info;
    info.Parse(recorder.LoadMicrophoneInfo().c_str());
    for (const auto& d : info["devices"].GetArray()) {
      if (name == d["name"].GetString()) return d["id"].GetInt();
    }
    return -1;
  }

  // Destroyed after the locals of the test body, so microphones and recorders are gone before the
  // folder is.
  zavtest::TempDir dir_;
};

TEST_F(MicrophoneSettingsTest, ListsPresentDevicesAndTheChoice) {
  // The microphone comes first: its constructor writes the ALSA configuration and sets
  // ALSA_CONFIG_PATH, which must be in place before the recorder looks for devices.
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  ZavRecording recorder(dir_.path());
  recorder.Initialize();

  rapidjson::Document info;
  info.Parse(recorder.LoadMicrophoneInfo().c_str());
  ASSERT_TRUE(info.IsObject());
  EXPECT_EQ(2, info["deviceCount"].GetInt());
  EXPECT_TRUE(info["isDefaultDevice"].GetBool());
  EXPECT_EQ(-1, info["deviceVolume"].GetInt());
  std::set<std::string> names;
  // Differs from the -1 that DeviceId returns for a missing name, so a list with no default entry
  // cannot pass the comparison of the two below.
  int default_id = -2;
  for (const auto& d : info["devices"].GetArray()) {
    names.insert(d["name"].GetString());
    EXPECT_GE(d["channels"].GetInt(), 1);
    if (d["isDefault"].GetBool()) default_id = d["id"].GetInt();
  }
  EXPECT_EQ((std::set<std::string>{"default", "zavtest_mic"}), names);
  EXPECT_EQ(default_id, info["defaultDeviceId"].GetInt());
  EXPECT_EQ(default_id, DeviceId(recorder, "default"));

  const int mic_id = DeviceId(recorder, "zavtest_mic");
  EXPECT_TRUE(recorder.ChangeMicrophone(false, mic_id, "zavtest_mic"));
  info.Parse(recorder.LoadMicrophoneInfo().c_str());
  EXPECT_FALSE(info["isDefaultDevice"].GetBool());
  EXPECT_EQ(mic_id, info["deviceId"].GetInt());
  EXPECT_STREQ("zavtest_mic", info["deviceName"].GetString());
  EXPECT_FALSE(recorder.ChangeMicrophone(false, 57, "a microphone not plugged in"));

  int low = 0, high = 0;
  recorder.GetInputLatency(low, high);
  EXPECT_GT(low, 0);
  EXPECT_GE(high, low);
}

TEST_F(MicrophoneSettingsTest, ChosenDeviceRecords) {
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  ZavRecording recorder(dir_.path());
  // Initialize is not called in this test: listing, choosing and recording have to work on a
  // recorder that was only constructed.
  ASSERT_TRUE(recorder.ChangeMicrophone(false, DeviceId(recorder, "zavtest_mic"), "zavtest_mic"));
  std::string error;
  int rate = 0;
  EXPECT_TRUE(recorder.StartRecord(0.3, dir_.Join("raw"), error, rate, nullptr, 0)) << error;
  EXPECT_EQ(16000, rate);
}

TEST_F(MicrophoneSettingsTest, SavedSettingsComeBackAfterARestart) {
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  const std::string db_path = dir_.Join("setting.db");
  {
    // This recorder lives in a block of its own, so the second one below can get the choices only
    // from the database.
    ZavRecording recorder(dir_.path());
    recorder.Initialize();
    EXPECT_TRUE(recorder.IsNeedSettingMicrophone());  // nothing stored yet
    const int mic_id = DeviceId(recorder, "zavtest_mic");
    ASSERT_TRUE(recorder.ChangeMicrophone(false, mic_id, "zavtest_mic"));
    EXPECT_TRUE(recorder.SetMicrophoneProcess(true, true, false, true));
    // No mixer control exists here: the level is kept, though it could not be applied.
    EXPECT_FALSE(recorder.SetMicrophoneVolume(140));
    // 140 is above the range and is kept as 100.
    EXPECT_EQ(100, recorder.GetSettings().deviceVolume);
    EXPECT_FALSE(recorder.SetMicrophoneVolume(35));
    ASSERT_TRUE(recorder.SaveMicrophoneInfo());
    ASSERT_TRUE(recorder.SaveMicrophoneInfo());  // updates the row, adds none
    // The four switches passed as true, true, false, true appear here as 1, 1, 0, 1 in the same
    // order. The volume is 35 because the later call replaced 100.
    const std::string expected =
        "userId=0,deviceCount=2,isDefaultDevice=0,deviceId=" + std::to_string(mic_id) +
        ",deviceName=zavtest_mic,deviceVolume=35,isUseMME=1,isProcessAGC=1,isProcessEcho=0,"
        "isProcessNoise=1";
    // Comparing whole vectors also checks the number of rows: a second insert would give two
    // elements.
    EXPECT_EQ(std::vector<std::string>{expected}, StoredRows(db_path));
    recorder.CloseDatabase();
  }

  ZavRecording recorder(dir_.path());
  recorder.Initialize();
  const MicrophoneSettings s = recorder.GetSettings();
  EXPECT_FALSE(s.isDefaultDevice);
  EXPECT_EQ("zavtest_mic", s.deviceName);
  EXPECT_EQ(35, s.deviceVolume);
  EXPECT_TRUE(s.isUseMME);
  EXPECT_TRUE(s.isProcessAGC);
  EXPECT_FALSE(s.isProcessEcho);
  EXPECT_TRUE(s.isProcessNoise);
  EXPECT_FALSE(recorder.IsNeedSettingMicrophone());

  // The chosen microphone is gone (the card now shows another name): ask again.
  zavtest::UseAlsaConfig(dir_.Join("asound.conf"),
                         "pcm.!default { type plug slave.pcm \"zavtest_other\" }\n"
                         "pcm.zavtest_other { type file slave.pcm { type null } "
                         "file \"/dev/null\" infile \"" +
                             dir_.Join("mic.fifo") + "\" format \"raw\" }\n");
  // Same recorder, with no new Initialize: the answer has to come from the devices present now,
  // not from those at the start.
  EXPECT_TRUE(recorder.IsNeedSettingMicrophone());
}

// A recorder that nothing initialised (as in the browser, and in a web process until a page
// records) reads the stored row before its first change: saving keeps the rest of the row.
TEST_F(MicrophoneSettingsTest, AChangeBeforeAnyReadKeepsTheRestOfTheStoredRow) {
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  int mic_id = -1;
  {
    ZavRecording recorder(dir_.path());
    mic_id = DeviceId(recorder, "zavtest_mic");
    ASSERT_TRUE(recorder.ChangeMicrophone(false, mic_id, "zavtest_mic"));
    recorder.SetMicrophoneVolume(35);
    ASSERT_TRUE(recorder.SetMicrophoneProcess(true, true, false, true));
    ASSERT_TRUE(recorder.SaveMicrophoneInfo());
    recorder.CloseDatabase();
  }
  const std::string stored =
      "userId=0,deviceCount=2,isDefaultDevice=0,deviceId=" + std::to_string(mic_id) +
      ",deviceName=zavtest_mic,deviceVolume=35,isUseMME=1,isProcessAGC=1,isProcessEcho=0,"
      "isProcessNoise=1";
  ASSERT_EQ(std::vector<std::string>{stored}, StoredRows(dir_.Join("setting.db")));

  // Each change in a recorder of its own, one after another, each row keeping the earlier ones.
  const struct {
    const char* change;
    std::function<void(ZavRecording&)> make;
    // Searched for as plain substrings of the row, so a piece that spans several columns must list
    // them in the order of the query in StoredRows.
    std::vector<std::string> kept;
  } cases[] = {
      {"volume", [](ZavRecording& r) { r.SetMicrophoneVolume(60); },
       {"deviceVolume=60", "deviceName=zavtest_mic", "isUseMME=1,isProcessAGC=1"}},
      {"switches", [](ZavRecording& r) { r.SetMicrophoneProcess(false, false, true, false); },
       {"isUseMME=0,isProcessAGC=0,isProcessEcho=1,isProcessNoise=0", "deviceVolume=60",
        "deviceName=zavtest_mic"}},
      {"default device", [](ZavRecording& r) { r.ChangeMicrophone(true, -1, ""); },
       {"isDefaultDevice=1", "deviceVolume=60", "isUseMME=0"}},
  };
  // The cases depend on their order because they share one database: the volume 60 from the first
  // is expected in the second and third, and isUseMME=0 from the second in the third.
  for (const auto& c : cases) {
    {
      // Reading is checked on a separate recorder, so that the one making the change has read
      // nothing beforehand.
      ZavRecording reader(dir_.path());
      EXPECT_EQ("zavtest_mic", reader.GetSettings().deviceName) << c.change;
      reader.CloseDatabase();
    }
    ZavRecording recorder(dir_.path());
    c.make(recorder);
    ASSERT_TRUE(recorder.SaveMicrophoneInfo()) << c.change;
    recorder.CloseDatabase();
    const std::vector<std::string> rows = StoredRows(dir_.Join("setting.db"));
    ASSERT_EQ(1u, rows.size()) << c.change;
    for (const std::string& part : c.kept)
      EXPECT_NE(std::string::npos, rows[0].find(part)) << c.change << ": " << rows[0];
  }
}

TEST_F(MicrophoneSettingsTest, MicrophonePluggedInAfterTheStartIsFoundByTheFirstChoice) {
  // Both microphones use the file name mic.fifo, and mkfifo fails on an existing path, so the old
  // one needs a folder of its own.
  zavtest::TempDir before;
  zavtest::FifoMicrophone old_mic(before.path(), 1000, "zavtest_old");
  ZavRecording recorder(dir_.path());
  recorder.Initialize();
  // The card changes after the start and before anything asks for a device.
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  // With -1 as the id, only the name can identify the device. The recorder was initialised while
  // zavtest_old was configured, so it has to look at the devices again.
  EXPECT_TRUE(recorder.ChangeMicrophone(false, -1, "zavtest_mic"));
  EXPECT_EQ("zavtest_mic", recorder.GetSettings().deviceName);
  std::string error;
  int rate = 0;
  EXPECT_TRUE(recorder.StartRecord(0.3, dir_.Join("raw"), error, rate, nullptr, 0)) << error;
}

TEST_F(MicrophoneSettingsTest, UnopenableDatabaseIsNotFatal) {
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  // SQLite creates a missing database file but not missing folders, so opening fails here.
  ZavRecording recorder(dir_.Join("missing/folder/"));
  recorder.Initialize();
  EXPECT_FALSE(recorder.OpenDatabase().isOpen());
  EXPECT_FALSE(recorder.SaveMicrophoneInfo());
  EXPECT_TRUE(recorder.IsNeedSettingMicrophone());
  recorder.CloseDatabase();
}

TEST_F(MicrophoneSettingsTest, OpenDatabaseCreatesTheTableOnce) {
  zavtest::UseAlsaConfig(dir_.Join("asound.conf"), "pcm.!default { type hw card 7 }\n");
  ZavRecording recorder(dir_.path());
  sql::Database& db = recorder.OpenDatabase();
  ASSERT_TRUE(db.isOpen());
  // The same object comes back while it is open, and the reference has to stay usable after
  // CloseDatabase for the check that follows it.
  EXPECT_EQ(&db, &recorder.OpenDatabase());
  recorder.CloseDatabase();
  EXPECT_FALSE(db.isOpen());
  EXPECT_TRUE(recorder.OpenDatabase().isOpen());
  EXPECT_TRUE(StoredRows(dir_.Join("setting.db")).empty());
}

}  // namespace
}  // namespace zavenko
