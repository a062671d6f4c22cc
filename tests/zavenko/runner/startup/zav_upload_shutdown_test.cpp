// Shutdown empties the upload queue: nothing a closed session queued is handed out after it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "tests/fake_service/fake_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/runner/zav_runner.h"

namespace zavenko {
namespace {

TEST(UploadShutdown, ShutdownEmptiesTheQueue) {
  zavtest::TempDir dir;
  zavtest::FakeService fake;
  setenv("XDG_CONFIG_HOME", dir.Join("config").c_str(), 1);
  ASSERT_TRUE(fake.Start());
  ZavRunner runner;
  runner.SetAppDir(dir.path());
  runner.SetServerUrl(fake.BaseUrl());
  runner.SetApiUrl(fake.BaseUrl());
  runner.SetClientVersion("2.0");
  runner.Initialize("");
  runner.SetCurUserId(7);
  zavtest::MakeWav(dir.Join("temp/answer.wav"), 16000, 8000);
  ASSERT_EQ(runner.SavePqbkScore("", 5, 1, 4, 1, 80, 0, 0, "1@answer@x@y@z").size(), 36u);
  ASSERT_TRUE(runner.LoadResultWavList());
  ASSERT_TRUE(runner.HasUploadJobs());

  runner.Shutdown();
  // The database is closed now, so only the map could still answer.
  EXPECT_FALSE(runner.HasUploadJobs());
  EXPECT_EQ(runner.GetNextUploadResultWav(""), "");
  fake.Stop();
}

}  // namespace
}  // namespace zavenko
