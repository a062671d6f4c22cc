#include "zavenko/util/ffmpeg_mixer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/process_runner.h"
#include "tests/support/temp_dir.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// Fixtures are made by the encoder itself: one-second tones and a one-second video.
bool make_fixture(const std::string& folder, const std::string& source, const std::string& out) {
  std::string ffmpeg = platform::FindProgramOnPath("ffmpeg");
  platform::ProcessResult r = platform::RunProcess(
      {ffmpeg, "-loglevel", "error", "-f", "lavfi", "-i", source, "-y", out}, folder, 20000);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

class FfmpegMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::FindProgramOnPath("ffmpeg").empty()) GTEST_SKIP() << "no ffmpeg";
    SetFfmpegProgram("");
    // A program folder whose path holds a blank and a quote.
    app_ = dir_.Join("my \"app\" dir/");
    ASSERT_TRUE(CreateDirectoryTree(app_ + "temp"));
    ASSERT_TRUE(make_fixture(app_, "sine=frequency=440:duration=1", app_ + "music 1.wav"));
    ASSERT_TRUE(make_fixture(app_, "sine=frequency=660:duration=1", app_ + "voice's.wav"));
    ASSERT_TRUE(make_fixture(app_, "testsrc=duration=1:size=64x48:rate=10", app_ + "film.mp4"));
  }
  void TearDown() override { SetFfmpegProgram(""); }

  zavtest::TempDir dir_;
  std::string app_;
};

TEST_F(FfmpegMixerTest, MixesRealInputsIntoAVideo) {
  dir_.WriteFile("my \"app\" dir/ffmpeg/stale.txt", "x");
  dir_.WriteFile("my \"app\" dir/ffmpeg/old/part.bin", "x");
  ASSERT_TRUE(PrepareFfmpegFolder(app_));
  EXPECT_FALSE(PathExists(app_ + "ffmpeg/stale.txt"));
  EXPECT_FALSE(PathExists(app_ + "ffmpeg/old"));

  FfmpegMixer mixer(30);
  std::string out = app_ + "temp/mixed 1.mp4";
  ASSERT_TRUE(
      mixer.BuildMixCommand(app_ + "music 1.wav", app_ + "voice's.wav", app_ + "film.mp4", out));
  EXPECT_TRUE(mixer.Run());
  EXPECT_GT(GetFileSize64(out), 0u);
}

TEST_F(FfmpegMixerTest, NextCommandDeletesThePreviousOutputEvenWhenAnInputIsMissing) {
  ASSERT_TRUE(PrepareFfmpegFolder(app_));
  FfmpegMixer mixer(30);
  dir_.WriteFile("my \"app\" dir/temp/first.mp4", "old mix");
  ASSERT_TRUE(mixer.BuildMixCommand(app_ + "music 1.wav", app_ + "voice's.wav", app_ + "film.mp4",
                                    app_ + "temp/first.mp4"));
  EXPECT_FALSE(mixer.BuildMixCommand(app_ + "music 1.wav", app_ + "missing.wav", app_ + "film.mp4",
                                     app_ + "temp/second.mp4"));
  EXPECT_FALSE(PathExists(app_ + "temp/first.mp4"));
  EXPECT_FALSE(mixer.Run()) << "a command that was not built must not run";
}

TEST_F(FfmpegMixerTest, EncoderFailureOrMissingEncoderIsNoSuccess) {
  // An encoder that exits 0 but writes nothing is no success either.
  dir_.WriteFile("fake-encoder", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(::chmod(dir_.Join("fake-encoder").c_str(), 0755), 0);
  SetFfmpegProgram(dir_.Join("fake-encoder"));
  ASSERT_TRUE(PrepareFfmpegFolder(app_));
  FfmpegMixer mixer(30);
  ASSERT_TRUE(mixer.BuildMixCommand(app_ + "music 1.wav", app_ + "voice's.wav", app_ + "film.mp4",
                                    app_ + "temp/none.mp4"));
  EXPECT_FALSE(mixer.Run());

  SetFfmpegProgram(dir_.Join("no-such-encoder"));
  EXPECT_FALSE(PrepareFfmpegFolder(app_));
  EXPECT_FALSE(mixer.BuildMixCommand(app_ + "music 1.wav", app_ + "voice's.wav", app_ + "film.mp4",
                                     app_ + "temp/none.mp4"));
}

TEST_F(FfmpegMixerTest, TidyingKeepsAnEncoderSetToLieInsideTheFolder) {
  dir_.WriteFile("my \"app\" dir/ffmpeg/bin/encoder", "#!/bin/sh\nexit 0\n");
  dir_.WriteFile("my \"app\" dir/ffmpeg/stale.txt", "x");
  dir_.WriteFile("my \"app\" dir/ffmpeg/old/part.bin", "x");
  ASSERT_EQ(::chmod((app_ + "ffmpeg/bin/encoder").c_str(), 0755), 0);
  SetFfmpegProgram(app_ + "ffmpeg/bin/encoder");
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    EXPECT_TRUE(PrepareFfmpegFolder(app_));
    EXPECT_TRUE(PathExists(app_ + "ffmpeg/bin/encoder"));
    EXPECT_FALSE(PathExists(app_ + "ffmpeg/stale.txt"));
    EXPECT_FALSE(PathExists(app_ + "ffmpeg/old"));
  }
}

TEST_F(FfmpegMixerTest, HangingEncoderIsKilledAtTheTimeOut) {
  dir_.WriteFile("hanging-encoder", "#!/bin/sh\nexec sleep 60\n");
  ASSERT_EQ(::chmod(dir_.Join("hanging-encoder").c_str(), 0755), 0);
  SetFfmpegProgram(dir_.Join("hanging-encoder"));
  ASSERT_TRUE(PrepareFfmpegFolder(app_));
  FfmpegMixer mixer(1);
  ASSERT_TRUE(mixer.BuildMixCommand(app_ + "music 1.wav", app_ + "voice's.wav", app_ + "film.mp4",
                                    app_ + "temp/late.mp4"));
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(mixer.Run());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace zavenko
