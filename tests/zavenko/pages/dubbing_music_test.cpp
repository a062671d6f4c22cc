// The dubbing unit's background track: made once from the WAV when only the WAV came, never
// from a link or a hostile name, and its playing time from the file's own format.
#include "zavenko/pages/dubbing/dubbing_music.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"

namespace zavenko {
namespace dubbing {
namespace {

long ChangeTime(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000L : -1;
}

TEST(DubbingMusic, OnlyTheWavIsThereSoTheMp3IsMadeOnceFromItsOwnFormat) {
  zavtest::TempDir dir;
  // Not the 16 kHz mono the page asks for: the WAV's own header is read.
  zavtest::MakeWav(dir.Join("mp3_bg.wav"), 44100, 44100 * 5 + 100, 2);
  ASSERT_TRUE(EnsureBackgroundMusic(dir.path(), "mp3_bg.mp3"));
  ASSERT_EQ(access(dir.Join("mp3_bg.mp3").c_str(), F_OK), 0);
  EXPECT_EQ(PlayingSeconds(dir.Join("mp3_bg.mp3")), 5);
  EXPECT_EQ(PlayingSeconds(dir.Join("mp3_bg.wav")), 5);
  const long made = ChangeTime(dir.Join("mp3_bg.mp3"));
  ASSERT_TRUE(EnsureBackgroundMusic(dir.path(), "mp3_bg.mp3"));
  EXPECT_EQ(ChangeTime(dir.Join("mp3_bg.mp3")), made) << "a second render encoded again";
}

TEST(DubbingMusic, PlayingTimeOfTracksThatAreNoMp3) {
  zavtest::TempDir dir;
  zavtest::MakeWav(dir.Join("tone.wav"), 16000, 16000 * 3);
  const std::string wav_bytes = dir.ReadFile("tone.wav");
  const struct {
    const char* name;
    std::string bytes;
    int seconds;
  } cases[] = {
      {"empty.mp3", "", -1},
      {"text.mp3", "not really an mp3", -1},
      {"nul.mp3", std::string(100000, '\0'), -1},
      {"header_only.mp3", std::string("\xFF\xFB\x90\x64", 4), -1},
      {"tag_only.mp3", std::string("ID3\x04\0\0\0\0\0\0", 10), -1},
  };
  for (const auto& c : cases) {
    dir.WriteFile(c.name, c.bytes);
    EXPECT_EQ(PlayingSeconds(dir.Join(c.name)), c.seconds) << c.name;
  }
  // An MP3 that is a link is not read, as a WAV link is not.
  ASSERT_TRUE(EnsureBackgroundMusic(dir.path(), "tone.mp3"));
  ASSERT_EQ(PlayingSeconds(dir.Join("tone.mp3")), 3);
  ASSERT_EQ(symlink(dir.Join("tone.mp3").c_str(), dir.Join("linked.mp3").c_str()), 0);
  EXPECT_EQ(PlayingSeconds(dir.Join("linked.mp3")), -1);
}

TEST(DubbingMusic, ATrackThatIsThereIsNeverEncodedOver) {
  zavtest::TempDir dir;
  dir.WriteFile("bg.mp3", "not really an mp3");
  zavtest::MakeWav(dir.Join("bg.wav"), 16000, 16000);
  ASSERT_TRUE(EnsureBackgroundMusic(dir.path(), "bg.mp3"));
  EXPECT_EQ(dir.ReadFile("bg.mp3"), "not really an mp3");
}

TEST(DubbingMusic, NamesThePageCannotPlayOrMustNotReach) {
  zavtest::TempDir dir;
  const struct {
    const char* name;
    bool shown;
  } cases[] = {
      {"bg.ogg", false},    {"bg.MP3", false},        {"bg", false},
      {"bg.wav", true},     // a missing WAV makes nothing; the page still shows
      {"", true},           // no track named
      {"../bg.mp3", false}, {"a/bg.mp3", false},      {"bg.mp3\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EnsureBackgroundMusic(dir.path(), c.name), c.shown) << c.name;
  EXPECT_NE(access(dir.Join("bg.wav").c_str(), F_OK), 0);
}

TEST(DubbingMusic, ABrokenWavLeavesNoMp3AndALinkIsNotEncodedFrom) {
  zavtest::TempDir dir;
  dir.WriteFile("cut.wav", "RIFF\x10\0\0\0WAVEfmt ");
  ASSERT_TRUE(EnsureBackgroundMusic(dir.path(), "cut.mp3"));
  EXPECT_NE(access(dir.Join("cut.mp3").c_str(), F_OK), 0) << "a failed encode left an MP3";

  zavtest::TempDir outside;
  zavtest::MakeWav(outside.Join("secret.wav"), 16000, 16000);
  ASSERT_EQ(symlink(outside.Join("secret.wav").c_str(), dir.Join("linked.wav").c_str()), 0);
  ASSERT_TRUE(EnsureBackgroundMusic(dir.path(), "linked.mp3"));
  EXPECT_NE(access(dir.Join("linked.mp3").c_str(), F_OK), 0);
  EXPECT_EQ(PlayingSeconds(dir.Join("linked.wav")), -1);
  EXPECT_EQ(PlayingSeconds(dir.Join("missing.mp3")), -1);
}

}  // namespace
}  // namespace dubbing
}  // namespace zavenko
