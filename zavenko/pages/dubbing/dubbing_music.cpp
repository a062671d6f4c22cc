// The dubbing unit's background track; see dubbing_music.h.
#include "zavenko/pages/dubbing/dubbing_music.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#include "platform/unique_fd.h"
#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace dubbing {
namespace {

// A file of the unit itself: a link planted in a downloaded folder is neither read nor
// encoded from.
bool IsUnitFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWith(const std::string& text, const char* tail) {
  const std::string end(tail);
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the page's player and the video mix expect of the track.
Mp3EncodeSettings MusicSettings() {
  Mp3EncodeSettings settings;
  settings.channelMode = 0;
  settings.bitrateMode = 1;
  settings.constantBitrate = 32;
  settings.inSampleRate = 16000;  // the WAV's own header decides
  settings.outSampleRate = 16000;
  return settings;
}

struct Mpg123Deleter {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};

// Whole frames, as players count them (no encoder delay taken off): from the frame count of a
// Xing or Info header, which LAME writes, else estimated from the file's size and bit rate.
int Mp3Seconds(const std::string& path) {
  static std::once_flag init_once;
  std::call_once(init_once, [] { mpg123_init(); });
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return -1;
  int error = MPG123_OK;
  std::unique_ptr<mpg123_handle, Mpg123Deleter> mh(mpg123_new(nullptr, &error));
  if (!mh) return -1;
  mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  if (mpg123_open_fd(mh.get(), fd.get()) != MPG123_OK) return -1;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
    return -1;
  const off_t samples = mpg123_length(mh.get());
  return samples < 0 ? -1 : static_cast<int>(samples / rate);
}

int WavSeconds(const std::string& path) {
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return -1;
  SF_INFO info = {};
  UniqueSndfile file(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
  if (!file || info.samplerate <= 0 || info.frames < 0) return -1;
  return static_cast<int>(info.frames / info.samplerate);
}

}  // namespace

bool EnsureBackgroundMusic(const std::string& folder, const std::string& name) {
  if (name.empty()) return true;
  if (!IsPlainFileName(name)) return false;
  const std::string track = JoinPath(folder, name);
  if (PathExists(track)) return true;
  if (EndsWith(name, ".wav")) return true;
  if (!EndsWith(name, ".mp3")) return false;
  const std::string wav = JoinPath(folder, name.substr(0, name.size() - 3) + "wav");
  if (IsUnitFile(wav)) Mp3Encoder().EncodeFile(wav, track, MusicSettings());
  return true;
}

int PlayingSeconds(const std::string& path) {
  if (!IsUnitFile(path)) return -1;
  if (EndsWith(path, ".wav")) return WavSeconds(path);
  const int seconds = Mp3Seconds(path);
  return seconds >= 0 ? seconds : WavSeconds(path);
}

}  // namespace dubbing
}  // namespace zavenko
