// Video-mix inputs with the real encoder on one-second fixtures that the encoder makes
// itself: the unit data read, the recording and a missing background made into MP3, the
// served address of a non-empty video, and names that would leave their folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/ffmpeg_mixer.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

bool MakeFixture(const std::string& source, const std::string& out, const std::string& codec = "") {
  std::vector<std::string> argv = {
      platform::FindProgramOnPath("ffmpeg"), "-loglevel", "error", "-f", "lavfi", "-i", source};
  if (!codec.empty()) argv.insert(argv.end(), {"-c:v", codec});
  argv.insert(argv.end(), {"-y", out});
  platform::ProcessResult r = platform::RunProcess(argv, "/", 30000);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

class VideoMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::FindProgramOnPath("ffmpeg").empty()) GTEST_SKIP() << "no ffmpeg";
    runner_.SetAppDir(dir_.path());
    SetFfmpegProgram("");
    ASSERT_TRUE(CreateDirectoryTree(dir_.Join("temp")));
    ASSERT_TRUE(PrepareFfmpegFolder(dir_.path()));
    zavtest::MakeWav(dir_.Join("temp/rec.wav"), 16000, 16000);
  }
  // A unit folder with a one-second video and background music.
  void MakeUnit(const std::string& folder, const std::string& video, const std::string& music) {
    ASSERT_TRUE(CreateDirectoryTree(dir_.Join(folder)));
    ASSERT_TRUE(
        MakeFixture("testsrc=duration=1:size=64x48:rate=10", dir_.Join(folder + "/" + video),
                    video.size() > 5 && video.substr(video.size() - 5) == ".webm" ? "libvpx" : ""));
    if (!music.empty()) zavtest::MakeWav(dir_.Join(folder + "/" + music), 16000, 16000);
  }
  // The video behind a served address, "" when the address is not ours.
  std::string FileOf(const std::string& address) {
    const std::string prefix = "vidavo://webapps/temp/";
    if (address.compare(0, prefix.size(), prefix) != 0) return "";
    return dir_.Join("temp/" + address.substr(prefix.size()));
  }

  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(VideoMixTest, DataJsonUnitMixesAConvertedRecording) {
  MakeUnit("unit_zip_dl/131/4", "film.mp4", "music.wav");
  dir_.WriteFile("unit_zip_dl/131/4/data.json",
                 "{\"cartoon\":{\"video\":\"film.mp4\",\"bgMusic\":\"music.wav\"}}");
  std::string rec = "any/folder/rec.wav", bg, video;
  const std::string address = runner_.PrepareMixedMp3ToMp4(4, 131, rec, bg, video);
  ASSERT_EQ(address.size(), std::string("vidavo://webapps/temp/").size() + 36 + 4) << address;
  EXPECT_EQ(address.substr(address.size() - 4), ".mp4");
  EXPECT_GT(GetFileSize64(FileOf(address)), 0u);
  // The recording was mixed as the MP3 made next to the video.
  const std::string stem = FileOf(address).substr(0, FileOf(address).size() - 4);
  EXPECT_GT(GetFileSize64(stem + ".mp3"), 0u);
  // Each call gets an output of its own.
  std::string rec2 = "rec.wav", bg2, video2;
  EXPECT_NE(runner_.PrepareMixedMp3ToMp4(4, 131, rec2, bg2, video2), address);
}

TEST_F(VideoMixTest, MissingBackgroundMp3IsMadeFromItsWavForUnitsOnly) {
  MakeUnit("unit_zip_dl/13/5", "film.webm", "mp3_bg.wav");
  dir_.WriteFile("unit_zip_dl/13/5/list.xml",
                 "<xml><playUrl>film.webm</playUrl><wavUrl>mp3_bg.mp3</wavUrl></xml>");
  ASSERT_TRUE(CreateDirectoryTree(dir_.Join("film_wav_dl")));
  ASSERT_TRUE(MakeFixture("sine=frequency=660:duration=1", dir_.Join("film_wav_dl/dub.mp3")));
  std::string rec = "dub.mp3", bg, video;
  const std::string address = runner_.PrepareMixedMp3ToMp4(5, 13, rec, bg, video);
  EXPECT_EQ(address.substr(address.size() < 5 ? 0 : address.size() - 5), ".webm") << address;
  EXPECT_GT(GetFileSize64(FileOf(address)), 0u);
  EXPECT_GT(GetFileSize64(dir_.Join("unit_zip_dl/13/5/mp3_bg.mp3")), 0u);

  MakeUnit("unit_zip_dl/AcitivityRes/f1", "film.mp4", "bg.wav");
  dir_.WriteFile("unit_zip_dl/AcitivityRes/f1/data.json",
                 "{\"cartoon\":{\"video\":\"film.mp4\",\"bgMusic\":\"bg.mp3\"}}");
  std::string rec2 = "rec.wav", bg2, video2;
  EXPECT_EQ(runner_.PrepareActivityMixedMp3ToMp4(0, "f1", rec2, bg2, video2), "");
  std::string rec3 = "rec.wav", bg3 = "bg.wav", video3 = "film.mp4";
  const std::string activity = runner_.PrepareActivityMixedMp3ToMp4(0, "f1", rec3, bg3, video3);
  EXPECT_GT(GetFileSize64(FileOf(activity)), 0u) << activity;
}

TEST_F(VideoMixTest, RefusedInputsAnswerNothing) {
  MakeUnit("unit_zip_dl/131/4", "film.mp4", "music.wav");
  dir_.WriteFile("unit_zip_dl/131/4/data.json", "{\"other\":1}");
  dir_.WriteFile("unit_zip_dl/131/6/data.json",
                 "{\"cartoon\":{\"video\":\"../4/film.mp4\",\"bgMusic\":\"../4/music.wav\"}}");
  MakeUnit("unit_zip_dl/AcitivityRes/f1", "film.mp4", "music.wav");
  struct Case {
    const char* what;
    int type;
    int unit;
    std::string rec, bg, video;
  } cases[] = {
      {"unit type 12", 12, 4, "rec.wav", "music.wav", "film.mp4"},
      {"upper-case extension", 131, 4, "rec.WAV", "music.wav", "film.mp4"},
      {"no recording", 131, 4, "", "music.wav", "film.mp4"},
      {"missing recording", 131, 4, "gone.wav", "music.wav", "film.mp4"},
      {"one name given, no cartoon", 131, 4, "rec.wav", "music.wav", ""},
      {"background outside the folder", 131, 4, "rec.wav", "../../../temp/rec.wav", "film.mp4"},
      {"video outside the folder", 131, 4, "rec.wav", "music.wav", "../4/film.mp4"},
      {"names from the unit data outside the folder", 131, 6, "rec.wav", "", ""},
      {"recording named ..", 131, 4, "..", "music.wav", "film.mp4"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(runner_.PrepareMixedMp3ToMp4(c.unit, c.type, c.rec, c.bg, c.video), "");
  }
  for (const char* id : {"", "..", "../AcitivityRes/f1", "f1/."}) {
    SCOPED_TRACE(id);
    std::string rec = "rec.wav", bg = "music.wav", video = "film.mp4";
    EXPECT_EQ(runner_.PrepareActivityMixedMp3ToMp4(0, id, rec, bg, video), "");
  }
  // Given both names, the unit data is not needed.
  std::string rec = "rec.wav", bg = "music.wav", video = "film.mp4";
  EXPECT_NE(runner_.PrepareMixedMp3ToMp4(4, 131, rec, bg, video), "");
}

}  // namespace
}  // namespace zavenko
