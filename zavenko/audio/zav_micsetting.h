// Microphone level through the ALSA mixer: the capture volume of the card behind an input
// device. A device name that carries "(hw:N,M)" (how PortAudio names ALSA's hardware
// devices) means card N; any other device is taken to be on the "default" control.
// Stateless; any thread.
#pragma once

#include <string>

namespace zavenko {

class ZavMicSetting {
 public:
  // The ALSA control name ("hw:N" or "default") for a PortAudio device name.
  static std::string MixerNameForDevice(const std::string& device_name);
  // Sets every channel of the card's capture volume elements to `percent` (0..100) of
  // their range; false when the control cannot be opened or has no capture volume.
  static bool SetCaptureVolume(const std::string& mixer_name, int percent);
};

}  // namespace zavenko
