// The libraries the program opens on first use: none is mapped before its first call, the
// first calls may come from many threads at once, and each call reaches the real library with
// its arguments whole.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pocketsphinx.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/portaudio_on_demand/portaudio_on_demand.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/eval/score_formula.h"
#include "zavenko/eval/speech_audio.h"
#include "zavenko/runner/zav_runner.h"

namespace {

// libsndfile is not among them, nor LAME and libmpg123, which it needs: the tests' WAV maker
// links it. Their shims are called all the same.
const char* const kOpenedOnDemand[] = {"libmuparser.so.2", "libportaudio.so.2",
                                       "libpocketsphinx.so.3"};

bool Mapped(const char* soname) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}

TEST(FirstUse, ManyThreadsCallingFirstAllReachTheLibraries) {
  for (const char* soname : kOpenedOnDemand) EXPECT_FALSE(Mapped(soname)) << soname;
  zavtest::TempDir dir;
  const std::string wav = dir.Join("tone.wav");
  zavtest::MakeWav(wav, 16000, 8000);
  zavenko::ZavRunner runner;
  runner.SetAppDir(dir.path());

  constexpr int kThreads = 8;
  std::mutex mutex;
  std::condition_variable gate;
  bool open = false;
  struct Result {
    double formula = -1;
    bool read = false;
    size_t samples = 0;
    void* port_audio = nullptr;
    double beam = 0;
    int encoded = -1;
    int decoded = -1;
  } results[kThreads];
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      {
        std::unique_lock<std::mutex> lock(mutex);
        gate.wait(lock, [&] { return open; });
      }
      Result& r = results[i];
      if (!zavenko::EvaluateScoreFormula("x * 2 + 1", i, &r.formula)) r.formula = -1;
      std::vector<int16_t> samples;
      std::string error;
      r.read = zavenko::ReadSpeechSamples(wav, &samples, &error);
      r.samples = samples.size();
      r.port_audio = platform::PortAudioLibrary();
      const std::string beam = "1e-" + std::to_string(40 + i);
      if (cmd_ln_t* config =
              cmd_ln_init(nullptr, ps_args(), TRUE, "-beam", beam.c_str(), nullptr)) {
        r.beam = cmd_ln_float_r(config, "-beam");
        cmd_ln_free_r(config);
      }
      // A take made into an MP3 and back, as an upload and a playback do.
      const std::string mp3 = dir.Join("take" + std::to_string(i) + ".mp3");
      zavenko::Mp3EncodeSettings settings;
      settings.inSampleRate = settings.outSampleRate = 16000;
      r.encoded = zavenko::Mp3Encoder().EncodeFile(wav, mp3, settings);
      r.decoded = runner.DecodeMp3ToWav(mp3, dir.Join("back" + std::to_string(i) + ".wav"));
    });
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
  }
  gate.notify_all();
  for (std::thread& t : threads) t.join();

  for (int i = 0; i < kThreads; ++i) {
    const Result& r = results[i];
    EXPECT_DOUBLE_EQ(2.0 * i + 1, r.formula) << "thread " << i;
    EXPECT_TRUE(r.read) << "thread " << i;
    EXPECT_EQ(8000u, r.samples) << "thread " << i;
    EXPECT_NE(nullptr, r.port_audio) << "thread " << i;
    EXPECT_DOUBLE_EQ(std::stod("1e-" + std::to_string(40 + i)), r.beam) << "thread " << i;
    EXPECT_EQ(zavenko::Mp3Encoder::kOk, r.encoded) << "thread " << i;
    EXPECT_EQ(0, r.decoded) << "thread " << i;
  }
  for (const char* soname : kOpenedOnDemand) EXPECT_TRUE(Mapped(soname)) << soname;
  // The recorder silences JACK through the functions PortAudio brought with it.
  void* port_audio = platform::PortAudioLibrary();
  ASSERT_NE(nullptr, port_audio);
  for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
    EXPECT_NE(nullptr, dlsym(port_audio, name)) << name;
}

// The configuration's texts, handed on as variable arguments, reach the library in order and
// whole.
TEST(FirstUse, ConfigurationTextsArriveWhole) {
  const char* const names[] = {
      "-beam",         "-pbeam",      "-wbeam",    "-lpbeam",        "-lponlybeam", "-fwdflatbeam",
      "-fwdflatwbeam", "-pl_beam",    "-pl_pbeam", "-fillprob",      "-silprob",    "-lw",
      "-ascale",       "-wip",        "-pip",      "-nwpen",         "-pl_weight",  "-pl_pip",
      "-fwdflatlw",    "-bestpathlw", "-uw",       "-kws_threshold", "-kws_plp"};
  std::vector<std::string> values;
  for (size_t i = 0; i < std::size(names); ++i) values.push_back(std::to_string(i + 1) + ".5");
  // 23 pairs: more than the program's longest list (17), all of them handed on.
  cmd_ln_t* config = cmd_ln_init(
      nullptr, ps_args(), TRUE, names[0], values[0].c_str(), names[1], values[1].c_str(), names[2],
      values[2].c_str(), names[3], values[3].c_str(), names[4], values[4].c_str(), names[5],
      values[5].c_str(), names[6], values[6].c_str(), names[7], values[7].c_str(), names[8],
      values[8].c_str(), names[9], values[9].c_str(), names[10], values[10].c_str(), names[11],
      values[11].c_str(), names[12], values[12].c_str(), names[13], values[13].c_str(), names[14],
      values[14].c_str(), names[15], values[15].c_str(), names[16], values[16].c_str(), names[17],
      values[17].c_str(), names[18], values[18].c_str(), names[19], values[19].c_str(), names[20],
      values[20].c_str(), names[21], values[21].c_str(), names[22], values[22].c_str(), nullptr);
  ASSERT_NE(nullptr, config);
  for (size_t i = 0; i < std::size(names); ++i)
    EXPECT_DOUBLE_EQ(std::stod(values[i]), cmd_ln_float_r(config, names[i])) << names[i];
  cmd_ln_free_r(config);

  // An odd list is the library's own refusal.
  EXPECT_EQ(nullptr, cmd_ln_init(nullptr, ps_args(), TRUE, "-beam", nullptr));
}

}  // namespace
