/*
 * Decodes an MP3 file into interleaved 16-bit samples through a libmpg123 handle and measures
 * their root mean square. The output formats are set before the file is opened, and one loop then
 * reads to the end of the stream. `ok` turns true only after that end, so each earlier return
 * leaves it false.
 */
#include "tests/zavenko/audio/sound_files.h"

#include <mpg123.h>

#include <cmath>
#include <memory>

namespace zavtest {

double DecodedMp3::Rms() const {
  if (samples.empty()) return 0;
  double sum = 0;
  // Summed as double: samples 3 and -4 give 25, and the root of 25 / 2 is about 3.54.
  for (short s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / samples.size());
}

DecodedMp3 DecodeMp3(const std::string& path) {
  DecodedMp3 result;
  static const int init = mpg123_init();
  (void)init;
  int err = MPG123_OK;
  std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> h(mpg123_new(nullptr, &err),
                                                             mpg123_delete);
  if (!h) return result;
  mpg123_param(h.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_format_none(h.get());
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
    mpg123_format(h.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open(h.get(), path.c_str()) != MPG123_OK) return result;
  int encoding = 0;
  if (mpg123_getformat(h.get(), &result.rate, &result.channels, &encoding) != MPG123_OK) {
    mpg123_close(h.get());
    return result;
  }
  unsigned char buffer[16384];
  for (;;) {
    size_t done = 0;
    int rc = mpg123_read(h.get(), buffer, sizeof buffer, &done);
    const short* s = reinterpret_cast<const short*>(buffer);
    // `done` counts bytes, two to a sample. They are stored before `rc` is judged, so data that
    // comes along with MPG123_DONE is kept.
    result.samples.insert(result.samples.end(), s, s + done / 2);
    if (rc == MPG123_DONE) break;
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
      mpg123_close(h.get());
      return result;
    }
  }
  mpg123_close(h.get());
  result.ok = true;
  return result;
}

}  // namespace zavtest
