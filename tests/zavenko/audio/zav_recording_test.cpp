// Records for real through PortAudio's ALSA host API from the FIFO-fed device of the test.
#include "zavenko/audio/zav_recording.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "tests/support/fifo_microphone.h"
#include "tests/support/temp_dir.h"

namespace zavenko {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::vector<int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

class RecordingTest : public ::testing::Test {
 protected:
  zavtest::TempDir dir_;
};

TEST_F(RecordingTest, RecordsForItsTimeWithLiveLevels) {
  // A square wave 20 dB below full scale reads as level 67 of 100.
  zavtest::FifoMicrophone mic(dir_.path(), 3277);
  ZavRecording recorder(dir_.path());
  ASSERT_EQ(&recorder, ZavRecording::Get());

  std::mutex levels_mutex;
  std::vector<std::pair<int, int>> levels;
  std::string error;
  int rate = 0;
  const std::string raw = dir_.Join("take1");
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(recorder.StartRecord(
      1.0, raw, error, rate,
      [&](int level, int user) {
        std::lock_guard<std::mutex> lock(levels_mutex);
        levels.emplace_back(level, user);
      },
      42))
      << error;
  const double elapsed = SecondsSince(start);
  const size_t levels_at_return = levels.size();

  EXPECT_EQ(16000, rate);
  EXPECT_TRUE(error.empty());
  EXPECT_GT(elapsed, 0.75);
  EXPECT_LT(elapsed, 1.8);
  // Exactly the time asked, as 16-bit mono samples of what the device delivered.
  const std::vector<int16_t> samples = ReadSamples(raw);
  ASSERT_EQ(16000u, samples.size());
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_EQ(3277, peak);

  ASSERT_GE(levels.size(), 5u);
  int loud = 0;
  for (const auto& [level, user] : levels) {
    EXPECT_EQ(42, user);
    if (std::abs(level - 67) <= 2) ++loud;
  }
  EXPECT_GE(loud, static_cast<int>(levels.size()) - 1);
  // No level arrives once StartRecord has returned.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(levels_at_return, levels.size());
}

TEST_F(RecordingTest, OneRecordingAtATimeAndStopFromAnotherThread) {
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  ZavRecording recorder(dir_.path());
  EXPECT_FALSE(recorder.StopRecord());  // nothing runs yet

  bool first_ok = false;
  std::string first_error;
  int first_rate = 0;
  double first_seconds = 0;
  std::thread first([&] {
    const Clock::time_point start = Clock::now();
    first_ok = recorder.StartRecord(5.0, dir_.Join("long"), first_error, first_rate, nullptr, 0);
    first_seconds = SecondsSince(start);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(600));

  std::string error;
  int rate = -1;
  EXPECT_FALSE(recorder.StartRecord(1.0, dir_.Join("second"), error, rate, nullptr, 0));
  EXPECT_EQ(ZavRecording::kErrorBusy, error);
  EXPECT_EQ(0, rate);
  EXPECT_FALSE(Exists(dir_.Join("second")));

  EXPECT_TRUE(recorder.StopRecord());
  first.join();
  EXPECT_TRUE(first_ok) << first_error;
  EXPECT_EQ(16000, first_rate);
  EXPECT_LT(first_seconds, 1.5);
  // What was recorded until the stop is kept: about as long as the recording ran.
  const double recorded = ReadSamples(dir_.Join("long")).size() / 16000.0;
  EXPECT_GT(recorded, 0.3);
  EXPECT_NEAR(first_seconds, recorded, 0.3);
  EXPECT_FALSE(recorder.StopRecord());
}

TEST_F(RecordingTest, StopThatComesWhileTheDeviceOpensIsKept) {
  auto mic = std::make_unique<zavtest::FifoMicrophone>(dir_.path(), 1000);
  ZavRecording recorder(dir_.path());
  recorder.Initialize();
  // Without a writer, opening the FIFO (and so the device) waits: the recording is held
  // in its start-up while the stop comes.
  mic->Close();
  bool ok = false;
  std::string error;
  int rate = 0;
  std::thread recording(
      [&] { ok = recorder.StartRecord(5.0, dir_.Join("short"), error, rate, nullptr, 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(recorder.StopRecord());
  // A writer lets the device open; its end later lets the stream's reads return.
  platform::UniqueFd writer(open(dir_.Join("mic.fifo").c_str(), O_WRONLY));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  writer.reset();
  recording.join();
  EXPECT_TRUE(ok) << error;
  EXPECT_LT(ReadSamples(dir_.Join("short")).size(), 16000u);
}

TEST_F(RecordingTest, DeviceThatStopsDeliveringIsReported) {
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  ZavRecording recorder(dir_.path());
  // The file plug-in blocks in its read while the FIFO is silent; ending the FIFO after the
  // recorder gave up lets the stream's thread come back.
  std::thread device([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    mic.Stall();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    mic.Close();
  });
  std::string error;
  int rate = 0;
  const std::string raw = dir_.Join("lost");
  EXPECT_FALSE(recorder.StartRecord(6.0, raw, error, rate, nullptr, 0));
  device.join();
  EXPECT_EQ(ZavRecording::kErrorDeviceLost, error);
  EXPECT_FALSE(Exists(raw));
}

TEST_F(RecordingTest, BadArgumentsAreReportedWithoutAFile) {
  zavtest::FifoMicrophone mic(dir_.path(), 1000);
  ZavRecording recorder(dir_.path());
  struct {
    const char* name;
    double seconds;
    std::string path;
    std::string error_prefix;
  } cases[] = {
      {"unwritable_file", 1.0, dir_.Join("no/such/folder/raw"), ZavRecording::kErrorFile},
      {"zero_length", 0.0, dir_.Join("zero"), ZavRecording::kErrorBadLength},
      {"negative_length", -2.0, dir_.Join("negative"), ZavRecording::kErrorBadLength},
      {"not_a_number", std::nan(""), dir_.Join("nan"), ZavRecording::kErrorBadLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    int rate = -1;
    EXPECT_FALSE(recorder.StartRecord(c.seconds, c.path, error, rate, nullptr, 0));
    EXPECT_EQ(0u, error.rfind(c.error_prefix, 0)) << error;
    EXPECT_EQ(0, rate);
    EXPECT_FALSE(Exists(c.path));
  }
  // The recorder is free again after each refusal.
  std::string error;
  int rate = 0;
  EXPECT_TRUE(recorder.StartRecord(0.2, dir_.Join("after"), error, rate, nullptr, 0)) << error;
}

// The only device names a sound card that is not there, as on a machine without one.
const char kNoCardConfig[] = "pcm.!default { type hw card 7 }\n";

TEST_F(RecordingTest, NoDeviceIsReported) {
  zavtest::UseAlsaConfig(dir_.Join("asound.conf"), kNoCardConfig);
  ZavRecording recorder(dir_.path());
  recorder.Initialize();
  std::string error;
  int rate = -1;
  EXPECT_FALSE(recorder.StartRecord(1.0, dir_.Join("raw"), error, rate, nullptr, 0));
  EXPECT_EQ(ZavRecording::kErrorNoDevice, error);
  EXPECT_FALSE(Exists(dir_.Join("raw")));
  int low = -1, high = -1;
  recorder.GetInputLatency(low, high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(0, high);
  EXPECT_TRUE(recorder.IsNeedSettingMicrophone());
}

TEST_F(RecordingTest, RegistrationEndsWithTheRecorder) {
  zavtest::UseAlsaConfig(dir_.Join("asound.conf"), kNoCardConfig);
  {
    ZavRecording recorder(dir_.path());
    EXPECT_EQ(&recorder, ZavRecording::Get());
  }
  EXPECT_EQ(nullptr, ZavRecording::Get());
}

// Everything written to the standard error while `f` runs.
template <typename F>
std::string StderrOf(const zavtest::TempDir& dir, F f) {
  const std::string path = dir.Join("stderr.txt");
  fflush(stderr);
  platform::UniqueFd saved(dup(2));
  {
    platform::UniqueFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    dup2(file.get(), 2);
  }
  f();
  fflush(stderr);
  dup2(saved.get(), 2);
  saved.reset();
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// PortAudio probes every ALSA device and JACK when it starts; on a machine with a device
// that is not there and no JACK server, the start must stay quiet on the terminal.
TEST_F(RecordingTest, StartingTheAudioLibrariesPrintsNothing) {
  zavtest::UseAlsaConfig(dir_.Join("asound.conf"),
                         "pcm.!default { type hw card 7 }\n"
                         "pcm.zavtest_gone { type hw card 9 device 3 }\n"
                         "pcm.zavtest_plug { type plug slave.pcm \"zavtest_gone\" }\n");
  setenv("JACK_NO_START_SERVER", "1", 1);
  std::string printed = StderrOf(dir_, [&] {
    ZavRecording recorder(dir_.path());
    recorder.Initialize();
    std::string error;
    int rate = -1;
    EXPECT_FALSE(recorder.StartRecord(1.0, dir_.Join("raw"), error, rate, nullptr, 0));
  });
  EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace zavenko
