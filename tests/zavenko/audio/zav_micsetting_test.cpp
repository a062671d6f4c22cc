/*
 * Checks how a device name is turned into a mixer name, with tables of ordinary and megabyte-long
 * names, and that setting the volume fails when the ALSA configuration names a card that is not
 * there.
 */
#include "zavenko/audio/zav_micsetting.h"

#include <gtest/gtest.h>

#include "tests/support/fifo_microphone.h"
#include "tests/support/temp_dir.h"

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

TEST(ZavMicSetting, MegabyteDeviceNameIsReadWithoutCrashing) {
  // 1,048,576 digits. The row that lacks the closing bracket must fall back to "default", like a
  // name without a card.
  const std::string digits(1 << 20, '7');
  struct Case {
    std::string device;
    std::string mixer;
  } cases[] = {
      {"Card (hw:" + digits + ",0)", "hw:" + digits},
      {"(hw:1," + digits + ")", "hw:1"},
      {"(hw:" + digits + ",", "default"},
      {std::string(1 << 20, '(') + "(hw:2,0)", "hw:2"},
      {"(hw:3,0" + std::string(1 << 20, ')'), "hw:3"},
  };
  // The strings are compared inside EXPECT_TRUE, and the name is cut to 20 characters, so a
  // failure does not print megabytes.
  for (const auto& c : cases) {
    EXPECT_TRUE(ZavMicSetting::MixerNameForDevice(c.device) == c.mixer) << c.device.substr(0, 20);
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
