// The program's speech and audio calls when their libraries cannot be used: this program runs
// with a library path whose libsndfile, eSpeak NG, LAME and libmpg123 are not libraries at all
// and whose
// PortAudio, PocketSphinx and muParser are libraries without a function. Every call answers as
// the library answers a failure, through the program's own functions where it has them.
#include <espeak-ng/speak_lib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <mpg123.h>
#include <pocketsphinx.h>
#include <portaudio.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/portaudio_on_demand/portaudio_on_demand.h"
#include "zavenko/audio/zav_recording.h"
#include "zavenko/eval/score_formula.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/eval/speech_engine.h"
#include "zavenko/runner/zav_runner.h"

namespace {

// A folder of this test's own, removed with what it holds.
class Folder {
 public:
  Folder() {
    char name[] = "/tmp/zav-on-demand-XXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~Folder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A valid 16 kHz mono WAV file of a loud tone, written byte by byte (libsndfile is missing).
std::string WriteWav(const std::string& folder) {
  const uint32_t frames = 16000, data = frames * 2;
  std::string bytes = "RIFF";
  auto u32 = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&bytes](uint16_t v) {
    bytes.push_back(static_cast<char>(v));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  u32(36 + data);
  bytes += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(16000);
  u32(32000);
  u16(2);
  u16(16);
  bytes += "data";
  u32(data);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i % 40 < 20 ? 12000 : -12000));
  const std::string path = folder + "/tone.wav";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

TEST(MissingLibraries, SoundFilesDoNotOpen) {
  Folder folder;
  const std::string wav = WriteWav(folder.path());
  ASSERT_FALSE(wav.empty());
  SF_INFO info{};
  EXPECT_EQ(nullptr, sf_open(wav.c_str(), SFM_READ, &info));
  EXPECT_EQ(0, sf_close(nullptr));

  // A descriptor handed over to be closed is closed, as libsndfile closes one it cannot read;
  // one that stays the caller's stays open.
  for (const int close_desc : {SF_FALSE, SF_TRUE}) {
    const int fd = open(wav.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(nullptr, sf_open_fd(fd, SFM_READ, &info, close_desc));
    const bool still_open = fcntl(fd, F_GETFD) != -1;
    EXPECT_EQ(!close_desc, still_open) << "close_desc " << close_desc;
    if (still_open) close(fd);
  }

  std::vector<int16_t> samples;
  std::string error;
  EXPECT_FALSE(zavenko::ReadSpeechSamples(wav, &samples, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(samples.empty());
}

TEST(MissingLibraries, Mp3FilesNeitherEncodeNorDecode) {
  EXPECT_EQ(nullptr, lame_init());
  EXPECT_EQ(-1, lame_close(nullptr));
  EXPECT_EQ(MPG123_ERR, mpg123_init());
  int error = MPG123_OK;
  EXPECT_EQ(nullptr, mpg123_new(nullptr, &error));
  EXPECT_EQ(MPG123_ERR, error);
  EXPECT_EQ(nullptr, mpg123_new(nullptr, nullptr));

  // The decoder's answer is a failure, with no WAV (nor part of one) left behind.
  Folder folder;
  const std::string mp3 = folder.path() + "/take.mp3", wav = folder.path() + "/take.wav";
  FILE* f = std::fopen(mp3.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  const unsigned char frame_header[] = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0};
  std::fwrite(frame_header, 1, sizeof frame_header, f);
  std::fclose(f);
  zavenko::ZavRunner runner;
  runner.SetAppDir(folder.path());
  EXPECT_EQ(-1, runner.DecodeMp3ToWav(mp3, wav));
  EXPECT_NE(0, access(wav.c_str(), F_OK));
  EXPECT_NE(0, access((wav + ".part").c_str(), F_OK));
}

TEST(MissingLibraries, RecorderFindsNoDevice) {
  EXPECT_EQ(nullptr, platform::PortAudioLibrary());
  EXPECT_EQ(paNotInitialized, Pa_Initialize());
  EXPECT_LT(Pa_GetDeviceCount(), 0);
  EXPECT_EQ(nullptr, Pa_GetDeviceInfo(0));
  EXPECT_EQ(nullptr, Pa_GetHostApiInfo(0));
  EXPECT_STREQ("PortAudio not initialized", Pa_GetErrorText(paNotInitialized));
  EXPECT_EQ(paNotInitialized, Pa_Terminate());

  Folder folder;
  zavenko::ZavRecording recorder(folder.path() + "/");
  recorder.Initialize();
  EXPECT_FALSE(recorder.ChangeMicrophone(true, 0, ""));
  int low = -1, high = -1;
  recorder.GetInputLatency(low, high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(0, high);
  std::string error;
  int rate = 0;
  EXPECT_FALSE(recorder.StartRecord(0.2, folder.path() + "/take.raw", error, rate, nullptr, 0));
  EXPECT_FALSE(error.empty());
}

TEST(MissingLibraries, SpeechEngineHasNoModel) {
  EXPECT_EQ(nullptr, cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", "/nowhere", nullptr));
  EXPECT_EQ(nullptr, ps_init(nullptr));
  EXPECT_EQ(EE_INTERNAL_ERROR, espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0));
  EXPECT_EQ(EE_INTERNAL_ERROR, espeak_SetVoiceByName("en-us"));
  const void* text = "hello";
  EXPECT_EQ(nullptr, espeak_TextToPhonemes(&text, espeakCHARS_UTF8, espeakPHONEMES_IPA));

  EXPECT_FALSE(zavenko::SpeechEngineLoad());
  std::vector<int16_t> samples(16000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = i % 40 < 20 ? 12000 : -12000;
  const zavenko::SpeechScore score = zavenko::ScoreSpeech(samples, "hello world");
  EXPECT_FALSE(score.ok);
  EXPECT_FALSE(score.error.empty());
}

TEST(MissingLibraries, ScoreFormulasDoNotEvaluate) {
  for (const char* formula : {"x", "x * 0.9 + 10", "if(x >= 60, x + 5, x)", "x +"}) {
    double v = -1;
    EXPECT_FALSE(zavenko::EvaluateScoreFormula(formula, 80, &v)) << formula;
    EXPECT_EQ(-1, v) << formula;
  }
}

}  // namespace
