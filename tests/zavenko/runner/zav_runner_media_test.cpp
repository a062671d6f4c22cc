// Payload files read back by UUID only, and MP3 files decoded back into WAV files with
// their own rate and channels: real WAV files, encoded with LAME, decoded with libmpg123.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

class MediaTest : public ::testing::Test {
 protected:
  MediaTest() { runner_.SetAppDir(dir_.path()); }
  zavtest::TempDir dir_;
  ZavRunner runner_;
};

TEST_F(MediaTest, PayloadComesBackUnchangedAndStays) {
  const std::u16string payload = u"录音 data \"x\" \\ " + std::u16string(100000, u'字');
  const std::string uuid = runner_.SavePayloadToTempFile(payload);
  ASSERT_EQ(uuid.size(), 36u);
  EXPECT_EQ(runner_.LoadPayloadFromTempFile(uuid), payload);
  EXPECT_TRUE(Exists(dir_.Join("temp/" + uuid + ".data")));
  EXPECT_EQ(runner_.LoadPayloadFromTempFile("01234567-89ab-cdef-0123-456789abcdef"), u"");
}

TEST_F(MediaTest, PayloadNamesOtherThanAUuidNeverReachTheDisk) {
  // Files that a traversing or sloppy name would reach.
  dir_.WriteFile("secret.data", "secret");
  dir_.WriteFile("temp/x.data", "x");
  const std::string uuid = "01234567-89ab-cdef-0123-456789abcdef";
  ASSERT_EQ(symlink(dir_.Join("secret.data").c_str(), dir_.Join("temp/" + uuid + ".data").c_str()),
            0);
  const std::string names[] = {
      "../secret",
      "x",
      "",
      std::string("01234567-89ab-cdef-0123-456789abcde\0", 36),
      "../temp/01234567-89ab-cdef-0123-45678",
      "01234567-89ab-cdef-0123-456789abcdef/",
      "0123456789abcdef0123456789abcdef0123",
      uuid,  // a link, even with the right name, is not followed
  };
  for (const std::string& name : names)
    EXPECT_EQ(runner_.LoadPayloadFromTempFile(name), u"") << name;
}

TEST_F(MediaTest, PayloadThatIsNotARegularFileIsRefused) {
  const std::string uuid = "11111111-2222-3333-4444-555555555555";
  ASSERT_EQ(mkdir(dir_.Join("temp").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir_.Join("temp/" + uuid + ".data").c_str(), 0600), 0);
  EXPECT_EQ(runner_.LoadPayloadFromTempFile(uuid), u"");  // returns, never blocks on the FIFO
}

struct SoundInfo {
  int rate = 0;
  int channels = 0;
  double seconds = 0;
};

SoundInfo ReadInfo(const std::string& path) {
  SF_INFO info{};
  zavenko::UniqueSndfile f(sf_open(path.c_str(), SFM_READ, &info));
  SoundInfo out;
  if (!f) return out;
  out.rate = info.samplerate;
  out.channels = info.channels;
  out.seconds = static_cast<double>(info.frames) / info.samplerate;
  return out;
}

TEST_F(MediaTest, Mp3DecodesWithItsOwnRateChannelsAndLength) {
  struct Case {
    int rate;
    int channels;
    long frames;
  } cases[] = {{16000, 1, 16000 * 3 / 2}, {44100, 2, 44100 * 2}, {22050, 1, 22050 / 2}};
  for (const Case& c : cases) {
    const std::string wav = dir_.Join("in.wav");
    const std::string mp3 = dir_.Join("in.mp3");
    const std::string out = dir_.Join("out.wav");
    zavtest::MakeWav(wav, c.rate, c.frames, c.channels);
    Mp3EncodeSettings settings;
    settings.channelMode = c.channels == 2 ? 1 : 0;
    settings.inSampleRate = c.rate;
    settings.outSampleRate = c.rate;
    ASSERT_EQ(Mp3Encoder().EncodeFile(wav, mp3, settings), Mp3Encoder::kOk);
    ASSERT_EQ(runner_.DecodeMp3ToWav(mp3, out), 0) << c.rate;
    const SoundInfo info = ReadInfo(out);
    EXPECT_EQ(info.rate, c.rate);
    EXPECT_EQ(info.channels, c.channels);
    // LAME's tag carries the encoder delay and padding, so the length comes back closely.
    EXPECT_NEAR(info.seconds, static_cast<double>(c.frames) / c.rate, 0.03) << c.rate;
    EXPECT_FALSE(Exists(out + ".part"));
  }
}

TEST_F(MediaTest, Mp3ThatDoesNotDecodeLeavesNoWav) {
  dir_.WriteFile("text.mp3", std::string(5000, 'a'));
  dir_.WriteFile("empty.mp3", "");
  zavtest::MakeWav(dir_.Join("real.wav"), 16000, 8000);
  const std::string inputs[] = {"text.mp3", "empty.mp3", "missing.mp3", "real.wav", ""};
  for (const std::string& name : inputs) {
    const std::string out = dir_.Join("out.wav");
    EXPECT_EQ(runner_.DecodeMp3ToWav(name.empty() ? "" : dir_.Join(name), out), -1) << name;
    EXPECT_FALSE(Exists(out)) << name;
    EXPECT_FALSE(Exists(out + ".part")) << name;
  }
}

TEST_F(MediaTest, DecodesFromManyThreadsEachComeOutWhole) {
  const std::string wav = dir_.Join("in.wav");
  const std::string mp3 = dir_.Join("in.mp3");
  zavtest::MakeWav(wav, 16000, 16000);
  Mp3EncodeSettings settings;
  settings.channelMode = 0;
  settings.inSampleRate = settings.outSampleRate = 16000;
  ASSERT_EQ(Mp3Encoder().EncodeFile(wav, mp3, settings), Mp3Encoder::kOk);
  std::vector<std::thread> threads;
  std::vector<int> results(6, 99);
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&, i] {
      results[i] = runner_.DecodeMp3ToWav(mp3, dir_.Join("out" + std::to_string(i) + ".wav"));
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(results[i], 0);
    EXPECT_NEAR(ReadInfo(dir_.Join("out" + std::to_string(i) + ".wav")).seconds, 1.0, 0.03);
  }
}

}  // namespace
}  // namespace zavenko
