// MP3 decoding for the unit downloads: one MP3 file becomes a 16-bit PCM WAV file with the
// MP3's own sample rate and channel count, through libmpg123, writing with libsndfile. The
// decode runs on the caller's thread (a unit-download worker) under the singleton's decoding
// lock, so decodes run one after another.
#include <mpg123.h>
#include <sndfile.h>
#include <stdio.h>

#include <memory>
#include <mutex>
#include <vector>

#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

// An hour of 48 kHz stereo is about 660 MiB of samples; a file that decodes to more than
// this is not a unit's recording but a bomb, and is refused.
constexpr uint64_t kMaxPcmBytes = 1ULL << 30;

struct Mpg123Closer {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};
using Mpg123Ptr = std::unique_ptr<mpg123_handle, Mpg123Closer>;

// Decodes into `part_path`; true only when every frame was decoded and written.
bool DecodeInto(const std::string& mp3_path, const std::string& part_path) {
  static std::once_flag init_once;
  std::call_once(init_once, [] { mpg123_init(); });

  int error = MPG123_OK;
  Mpg123Ptr mh(mpg123_new(nullptr, &error));
  if (!mh) return false;
  mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  if (mpg123_open(mh.get(), mp3_path.c_str()) != MPG123_OK) return false;
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK) return false;
  if (rate <= 0 || (channels != 1 && channels != 2)) return false;
  // The source's rate and channels stay; only the sample form is fixed to 16-bit.
  mpg123_format_none(mh.get());
  if (mpg123_format(mh.get(), rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;

  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  UniqueSndfile out(sf_open(part_path.c_str(), SFM_WRITE, &info));
  if (!out) return false;

  std::vector<unsigned char> buffer(mpg123_outblock(mh.get()));
  uint64_t total = 0;
  bool any = false;
  for (;;) {
    size_t done = 0;
    const int rc = mpg123_read(mh.get(), buffer.data(), buffer.size(), &done);
    if (done > 0) {
      total += done;
      if (total > kMaxPcmBytes) return false;
      const sf_count_t items = static_cast<sf_count_t>(done / sizeof(short));
      if (sf_write_short(out.get(), reinterpret_cast<const short*>(buffer.data()), items) != items)
        return false;
      any = true;
    }
    if (rc == MPG123_DONE) break;
    if (rc == MPG123_NEW_FORMAT) {
      // Only the one format was allowed; a stream that switches rate or channels midway
      // cannot go into one WAV file.
      long r = 0;
      int c = 0;
      int e = 0;
      mpg123_getformat(mh.get(), &r, &c, &e);
      if (r != rate || c != channels) return false;
      continue;
    }
    if (rc != MPG123_OK) return false;
  }
  if (!any) return false;
  return sf_close(out.release()) == 0;
}

}  // namespace

int ZavRunner::DecodeMp3ToWav(const std::string& mp3_path, const std::string& wav_path) {
  ScopedLock lock(&mp3_decode_lock_);
  if (mp3_path.empty() || wav_path.empty()) return -1;
  // The WAV appears whole or not at all: a failed decode never leaves a short file that a
  // later reader would take for the unit's recording.
  const std::string part_path = wav_path + ".part";
  if (!DecodeInto(mp3_path, part_path) || rename(part_path.c_str(), wav_path.c_str()) != 0) {
    remove(part_path.c_str());
    return -1;
  }
  return 0;
}

}  // namespace zavenko
