// LAME drives the encoding; libsndfile reads the WAV so that any header length, sample
// format, rate and channel count is understood. The ID3v2 tag is written by hand at the
// start so that its length is known when the LAME tag frame, which follows it, is rewritten
// after the last frame is out. The MP3 is written to a file of its own beside the target
// and renamed over it only when complete, so that neither a reader nor a failure ever
// meets a half-written MP3, and an earlier MP3 of that name survives a failed run.
#include "zavenko/audio/mp3_encoder.h"

#include <fcntl.h>
#include <lame/lame.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/exclusive_open.h"
#include "platform/unique_fd.h"
#include "platform/unique_file.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavenko {
namespace {

constexpr int kFramesPerRead = 4096;
// WAV rates the encoder takes: from telephone speech up to studio recordings. Far lower
// rates would make LAME upsample a small file into hours of sound.
constexpr int kMinInputRate = 8000;
constexpr int kMaxInputRate = 192000;

struct LameCloser {
  void operator()(lame_global_flags* gf) const { lame_close(gf); }
};

// A new file beside `path` for the encoder to write, or null. The name is unique to this
// process and call, so two conversions to one target never share it.
platform::UniqueFile CreatePartFile(const std::string& path, std::string* part_path) {
  static std::atomic<unsigned> counter{0};
  *part_path = path + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".part";
  platform::UniqueFd fd = platform::CreateExclusive(*part_path, 0666);
  if (!fd.valid()) return nullptr;
  platform::UniqueFile file(fdopen(fd.get(), "wb"));
  if (!file) {
    fd.reset();
    unlink(part_path->c_str());
    return nullptr;
  }
  fd.release();  // the stream closes it now
  return file;
}

// The sample rates of MPEG-1, -2 and -2.5 audio. LAME would take any other rate and quietly
// make the MP3 at the nearest one instead.
bool IsMp3SampleRate(int hz) {
  for (int rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}) {
    if (hz == rate) return true;
  }
  return false;
}

// The constant bit rates of the MPEG version that `sample_rate` belongs to; LAME would
// quietly use the nearest one instead of another value.
bool IsMp3Bitrate(int kbps, int sample_rate) {
  static const int kMpeg1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kMpeg2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  const int* rates = sample_rate >= 32000 ? kMpeg1 : kMpeg2;
  return std::find(rates, rates + 14, kbps) != rates + 14;
}

bool IsFloatFormat(int format) {
  const int samples = format & SF_FORMAT_SUBMASK;
  return samples == SF_FORMAT_FLOAT || samples == SF_FORMAT_DOUBLE;
}

// Reads up to `frames` frames as 16-bit samples. Float samples are full scale at 1.0 and are
// scaled here, clipped: libsndfile's own float-to-short scaling divides by the file's peak,
// which would change the recording's loudness.
sf_count_t ReadFrames(SNDFILE* input, bool is_float, sf_count_t frames, int channels,
                      std::vector<float>* scratch, short* out) {
  if (!is_float) return sf_readf_short(input, out, frames);
  scratch->resize(static_cast<size_t>(frames) * channels);
  const sf_count_t got = sf_readf_float(input, scratch->data(), frames);
  for (sf_count_t i = 0; i < got * channels; ++i) {
    const float v = (*scratch)[i];
    // NaN compares false both ways and becomes silence.
    const float clipped = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v == v ? v : 0.0f;
    out[i] = static_cast<short>(std::lrint(clipped * 32767.0f));
  }
  return got;
}

int NormalizeAverageBitrate(int kbps) {
  if (kbps > 7999) kbps = (kbps + 500) / 1000;
  return std::clamp(kbps, 8, 320);
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !bytes->empty();
}

// Applies the settings to a fresh LAME handle; false when LAME refuses them.
bool ConfigureLame(lame_global_flags* gf, const Mp3EncodeSettings& s, const SF_INFO& in) {
  lame_set_num_channels(gf, in.channels);
  lame_set_in_samplerate(gf, in.samplerate);
  lame_set_out_samplerate(gf, s.outSampleRate);
  if (!IsMp3SampleRate(s.outSampleRate)) return false;
  if (s.channelMode != 0 && s.channelMode != 1) return false;
  lame_set_mode(gf, s.channelMode == 1 ? JOINT_STEREO : MONO);
  lame_set_bWriteVbrTag(gf, 1);
  lame_set_write_id3tag_automatic(gf, 0);
  switch (s.bitrateMode) {
    case 0:
      lame_set_VBR(gf, vbr_abr);
      lame_set_VBR_mean_bitrate_kbps(gf, NormalizeAverageBitrate(s.averageBitrate));
      break;
    case 1:
      if (!IsMp3Bitrate(s.constantBitrate, s.outSampleRate)) return false;
      lame_set_VBR(gf, vbr_off);
      lame_set_brate(gf, s.constantBitrate);
      lame_set_quality(gf, s.quality);
      break;
    case 2:
      lame_set_VBR(gf, vbr_default);
      lame_set_VBR_q(gf, s.quality);
      break;
    default:
      return false;
  }

  id3tag_init(gf);
  // Both tag versions, so that players reading either one see the texts.
  id3tag_add_v2(gf);
  const std::pair<void (*)(lame_global_flags*, const char*), const std::string*> texts[] = {
      {id3tag_set_title, &s.title}, {id3tag_set_artist, &s.artist},   {id3tag_set_album, &s.album},
      {id3tag_set_year, &s.year},   {id3tag_set_comment, &s.comment},
  };
  for (const auto& [setter, text] : texts) {
    if (!text->empty()) setter(gf, text->c_str());
  }
  // Track and genre are checked by LAME; a value it does not take is left out, not fatal.
  if (!s.track.empty()) id3tag_set_track(gf, s.track.c_str());
  if (!s.genre.empty()) id3tag_set_genre(gf, s.genre.c_str());
  if (!s.albumArt.empty()) {
    std::vector<unsigned char> picture;
    if (!ReadWholeFile(s.albumArt, &picture) ||
        id3tag_set_albumart(gf, reinterpret_cast<const char*>(picture.data()), picture.size()) !=
            0) {
      printf("WARNING: album art '%s' can't be used, left out.\n", s.albumArt.c_str());
    }
  }
  return lame_init_params(gf) >= 0;
}

}  // namespace

Mp3EncodeSettings::Mp3EncodeSettings()
    : channelMode(0),
      averageBitrate(128),
      constantBitrate(128),
      quality(5),
      bitrateMode(1),
      outSampleRate(44100),
      inSampleRate(44100) {}

struct Mp3Encoder::Handles {
  std::unique_ptr<lame_global_flags, LameCloser> lame;
  UniqueSndfile input;
  platform::UniqueFile output;
  std::vector<short> pcm;
  std::vector<float> floats;
  std::vector<unsigned char> mp3;
};

Mp3Encoder::Mp3Encoder() : handles_(std::make_unique<Handles>()) {}
Mp3Encoder::~Mp3Encoder() = default;

int Mp3Encoder::EncodeFile(const std::string& wavPath, const std::string& mp3Path,
                           Mp3EncodeSettings settings) {
  Handles& h = *handles_;
  h = Handles();

  SF_INFO info{};
  h.input.reset(sf_open(wavPath.c_str(), SFM_READ, &info));
  if (!h.input || info.channels < 1 || info.channels > 2) {
    h.input.reset();
    printf("FATAL ERROR: file '%s' can't be open for read. Aborting!\n", wavPath.c_str());
    return kFileError;
  }
  if (info.frames < 1 || info.samplerate < kMinInputRate || info.samplerate > kMaxInputRate) {
    h.input.reset();
    printf("FATAL ERROR: file '%s' has no samples or an unusable sample rate (%d). Aborting!\n",
           wavPath.c_str(), info.samplerate);
    return kFileError;
  }

  h.lame.reset(lame_init());
  if (!h.lame || !ConfigureLame(h.lame.get(), settings, info)) {
    printf("FATAL ERROR: parameters failed to initialize properly in lame. Aborting!\n");
    return kBadSettings;
  }

  std::string part_path;
  h.output = CreatePartFile(mp3Path, &part_path);
  if (!h.output) {
    printf("FATAL ERROR: file '%s' can't be open for write. Aborting!\n", mp3Path.c_str());
    return kFileError;
  }
  auto fail_output = [&]() {
    h.output.reset();
    std::remove(part_path.c_str());
    printf("FATAL ERROR: writing file '%s' failed. Aborting!\n", mp3Path.c_str());
    return kFileError;
  };
  FILE* out = h.output.get();
  lame_global_flags* gf = h.lame.get();

  // The ID3v2 tag goes first; the LAME tag frame is rewritten right behind it at the end.
  size_t id3v2_size = lame_get_id3v2_tag(gf, nullptr, 0);
  if (id3v2_size > 0) {
    std::vector<unsigned char> tag(id3v2_size);
    lame_get_id3v2_tag(gf, tag.data(), tag.size());
    if (fwrite(tag.data(), 1, tag.size(), out) != tag.size()) return fail_output();
  }

  h.pcm.resize(static_cast<size_t>(kFramesPerRead) * info.channels);
  // LAME's bound on one call's output counts the samples after resampling: an 8 kHz WAV made
  // into a 48 kHz MP3 yields six times as many.
  const size_t out_frames =
      static_cast<size_t>(kFramesPerRead) * lame_get_out_samplerate(gf) / info.samplerate + 1;
  h.mp3.resize(std::max<size_t>(out_frames, kFramesPerRead) * 5 / 4 + 7200);
  const bool is_float = IsFloatFormat(info.format);
  sf_count_t total_frames = 0;
  for (;;) {
    sf_count_t frames =
        ReadFrames(h.input.get(), is_float, kFramesPerRead, info.channels, &h.floats, h.pcm.data());
    if (frames <= 0) break;
    total_frames += frames;
    int n = info.channels == 2
                ? lame_encode_buffer_interleaved(gf, h.pcm.data(), static_cast<int>(frames),
                                                 h.mp3.data(), static_cast<int>(h.mp3.size()))
                : lame_encode_buffer(gf, h.pcm.data(), nullptr, static_cast<int>(frames),
                                     h.mp3.data(), static_cast<int>(h.mp3.size()));
    if (n < 0) return fail_output();
    if (fwrite(h.mp3.data(), 1, n, out) != static_cast<size_t>(n)) return fail_output();
  }
  if (total_frames == 0) {
    // The header promised samples that the file does not hold.
    h.output.reset();
    std::remove(part_path.c_str());
    printf("FATAL ERROR: file '%s' has no samples. Aborting!\n", wavPath.c_str());
    return kFileError;
  }
  int n = lame_encode_flush(gf, h.mp3.data(), static_cast<int>(h.mp3.size()));
  if (n < 0 || fwrite(h.mp3.data(), 1, n, out) != static_cast<size_t>(n)) return fail_output();

  unsigned char id3v1[128];
  size_t id3v1_size = lame_get_id3v1_tag(gf, id3v1, sizeof id3v1);
  if (id3v1_size > 0 && fwrite(id3v1, 1, id3v1_size, out) != id3v1_size) return fail_output();

  // LAME leaves the tag frame out when it would not fit in one frame (low bit rates at
  // 16 kHz), and answers 0 here.
  size_t frame_size = lame_get_lametag_frame(gf, h.mp3.data(), h.mp3.size());
  if (frame_size > 0) {
    if (fseek(out, static_cast<long>(id3v2_size), SEEK_SET) != 0) {
      printf("WARNING: can't seek back to update LAME-tag frame!\n");
    } else if (fwrite(h.mp3.data(), 1, frame_size, out) != frame_size) {
      return fail_output();
    }
  }
  if (fflush(out) != 0) return fail_output();
  FILE* closing = h.output.release();
  if (fclose(closing) != 0 || std::rename(part_path.c_str(), mp3Path.c_str()) != 0)
    return fail_output();
  h.input.reset();
  h.lame.reset();
  return kOk;
}

}  // namespace zavenko
