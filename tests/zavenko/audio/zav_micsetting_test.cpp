#include "zavenko/audio/zav_micsetting.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/zavenko/audio/fifo_microphone.h"

namespace zavenko {
namespace {

TEST(ZavMicSetting, MixerOfADeviceIsItsCard) {
  struct {
    const char* device;
    const char* mixer;
  } cases[] = {
      {"HDA Intel PCH: ALC892 Analog (hw:0,0)", "hw:0"},
      {"USB PnP Sound Device: Audio (hw:12,0)", "hw:12"},
      {"sysdefault", "default"},
      {"default", "default"},
      {"", "default"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.mixer, ZavMicSetting::MixerNameForDevice(c.device)) << c.device;
  }
}

TEST(ZavMicSetting, VolumeWithoutAMixerIsRefused) {
  zavtest::TempDir dir;
  zavtest::UseAlsaConfig(dir.Join("asound.conf"), "pcm.!default { type hw card 7 }\n");
  EXPECT_FALSE(ZavMicSetting::SetCaptureVolume("hw:7", 50));
  EXPECT_FALSE(ZavMicSetting::SetCaptureVolume("default", 50));
}

}  // namespace
}  // namespace zavenko
