/*
 * Turns an input device's name into the name of an ALSA control, and sets the capture level of a
 * control so named. The two steps share nothing but that string, so a caller finds the name first
 * and passes it on. The mixer is opened for one call, and its owner closes it on each return after
 * the opening.
 */
#include "zavenko/audio/zav_micsetting.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>

namespace zavenko {
namespace {

struct MixerCloser {
  void operator()(snd_mixer_t* m) const { snd_mixer_close(m); }
};

}  // namespace

std::string ZavMicSetting::MixerNameForDevice(const std::string& device_name) {
  // The card of the first "(hw:<card>,<device>)" in the name, read by hand: the name comes
  // from the sound system and is not bounded in length.
  const auto digits_end = [&](size_t from) {
    while (from < device_name.size() && device_name[from] >= '0' && device_name[from] <= '9')
      ++from;
    return from;
  };
  // "USB (x) (hw:1,0)" gives "hw:1". A match without digits, comma or closing bracket, such as
  // "(hw:,0)", is passed over and the search goes on one character later.
  for (size_t at = device_name.find("(hw:"); at != std::string::npos;
       at = device_name.find("(hw:", at + 1)) {
    const size_t card = at + 4;
    const size_t card_end = digits_end(card);
    if (card_end == card || card_end == device_name.size() || device_name[card_end] != ',')
      continue;
    const size_t device_end = digits_end(card_end + 1);
    if (device_end == card_end + 1 || device_end == device_name.size() ||
        device_name[device_end] != ')')
      continue;
    return "hw:" + device_name.substr(card, card_end - card);
  }
  return "default";
}

bool ZavMicSetting::SetCaptureVolume(const std::string& mixer_name, int percent) {
  percent = std::clamp(percent, 0, 100);
  snd_mixer_t* raw = nullptr;
  if (snd_mixer_open(&raw, 0) < 0) return false;
  std::unique_ptr<snd_mixer_t, MixerCloser> mixer(raw);
  if (snd_mixer_attach(raw, mixer_name.c_str()) < 0 ||
      snd_mixer_selem_register(raw, nullptr, nullptr) < 0 || snd_mixer_load(raw) < 0) {
    return false;
  }
  bool applied = false;
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(raw); e; e = snd_mixer_elem_next(e)) {
    if (!snd_mixer_selem_is_active(e) || !snd_mixer_selem_has_capture_volume(e)) continue;
    long low = 0, high = 0;
    if (snd_mixer_selem_get_capture_volume_range(e, &low, &high) < 0 || high <= low) continue;
    // Multiplying before dividing keeps the precision: a range of 0..63 at 50 percent gives 3150 /
    // 100 = 31.
    long value = low + (high - low) * percent / 100;
    if (snd_mixer_selem_set_capture_volume_all(e, value) == 0) applied = true;
  }
  return applied;
}

}  // namespace zavenko
