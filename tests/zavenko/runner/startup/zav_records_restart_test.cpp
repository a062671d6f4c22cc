// A restart between saving a result and uploading its recordings: the browser start-up
// empties "temp", and the recordings a saved result lists must still be found by name.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

// The status call follows links and fails for a missing or empty path, so a lookup that finds no
// recording counts as no file. A folder of that name does not count either.
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class RestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    ASSERT_TRUE(fake_.Start());
  }
  void TearDown() override { fake_.Stop(); }
  // Both starts share this folder and service, so whatever the first runner left on disk is what
  // the second one finds.
  std::unique_ptr<ZavRunner> Start() {
    auto runner = std::make_unique<ZavRunner>();
    runner->SetAppDir(dir_.path());
    runner->SetServerUrl(fake_.BaseUrl());
    runner->SetApiUrl(fake_.BaseUrl());
    runner->SetClientVersion("2.0");
    runner->Initialize("");
    runner->SetCurUserId(7);
    return runner;
  }

  zavtest::TempDir dir_;
  zavtest::FakeService fake_;
};

TEST_F(RestartTest, SavedRecordingsSurviveTheNextStart) {
  struct Case {
    const char* name;
    bool with_list;
  } cases[] = {{"later", true}, {"exam", false}};
  auto runner = Start();
  for (const Case& c : cases) {
    zavtest::MakeWav(dir_.Join(std::string("temp/") + c.name + ".wav"), 16000, 8000);
    // The second field of the list names the recording without folder or extension:
    // "1@later@x@y@z" stands for temp/later.wav.
    const std::string list = std::string("1@") + c.name + "@x@y@z";
    const std::string uuid = c.with_list ? runner->SaveEvalScoreEx("", 0, 1, 4, 1, 80, 0, 0, list)
                                         : runner->SavePqbkScore("", 0, 1, 4, 1, 80, 0, 0, list);
    ASSERT_EQ(uuid.size(), 36u) << c.name;
  }
  // No list names this file. Its removal proves that the clean-up ran, so the other two did not
  // survive merely because nothing was deleted.
  zavtest::MakeWav(dir_.Join("temp/unsaved.wav"), 16000, 8000);
  runner->Shutdown();
  // Assigning the result of Start() directly would build the second runner while the first was
  // still alive.
  runner.reset();

  runner = Start();
  EXPECT_FALSE(IsFile(dir_.Join("temp/unsaved.wav")));  // the start-up still tidies "temp"
  for (const Case& c : cases) {
    const std::string path = runner->GetRecordingPath(c.name);
    EXPECT_TRUE(IsFile(path)) << c.name << " at " << path;
  }
  runner->Shutdown();
}

}  // namespace
}  // namespace zavenko
