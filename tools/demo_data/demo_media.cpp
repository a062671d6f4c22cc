/*
 * Turns texts into speech sound and makes the pictures, zip archives and short videos of the data
 * set, with whole-file read and write helpers. Sound takes one path: Speak runs an external
 * program that leaves a WAV, ReadSamples turns it into mono samples, Tone stands in when no
 * program delivers, and EncodeMp3 or WavBytes packs the result. SpeakAll does this for many
 * separate files in parallel, SpeakInTurn for one sound joined from several texts. Failures come
 * back as a false or empty result, and a missing speech program is not one of them, while a
 * missing ffmpeg makes the video functions return false.
 */
#include "tools/demo_data/demo_media.h"

#include <lame/lame.h>
#include <sndfile.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/process_runner.h"
#include "zavenko/util/unique_sndfile.h"

namespace zavdemo {
namespace {

// The limit for each single run of a speech program or of ffmpeg, not for a whole batch.
constexpr int kSpeechTimeoutMs = 20000;
// The sample rate of generated tones. It is a multiple of two, so that Tone can switch notes on an
// exact half second.
constexpr int kToneRate = 16000;

struct LameCloser {
  void operator()(lame_global_flags* l) const { lame_close(l); }
};

// The mono samples of a WAV file; false when it cannot be read or is empty.
bool ReadSamples(const std::string& path, std::vector<short>* samples, int* rate) {
  // libsndfile wants the info structure zeroed before a file is opened for reading.
  SF_INFO info{};
  zavenko::UniqueSndfile file(sf_open(path.c_str(), SFM_READ, &info));
  // The upper limit counts frames, not seconds: 2,880,000 frames are one minute at 48 kHz but
  // three minutes at 16 kHz. It bounds the buffer allocated from the header's figures.
  if (!file || info.channels < 1 || info.frames <= 0 || info.frames > (60 * 48000)) return false;
  std::vector<short> frames(static_cast<size_t>(info.frames) * info.channels);
  sf_count_t got = sf_readf_short(file.get(), frames.data(), info.frames);
  if (got <= 0) return false;
  // Sized by the frames really read, since a file may hold fewer than its header says.
  samples->resize(static_cast<size_t>(got));
  // Frames are interleaved, so stepping by the channel count keeps the first channel and drops the
  // others.
  for (sf_count_t i = 0; i < got; ++i)
    (*samples)[i] = frames[static_cast<size_t>(i) * info.channels];
  *rate = info.samplerate;
  return true;
}

// A two-note chime of `seconds`; for machines without a speech program, a short one.
std::vector<short> Tone(const std::string& text, double seconds = 0.6) {
  // The length of the text picks the pitch, from 330 to 550 Hz, so the same text gives the same
  // tone. "chime" has five letters: 330 + 20 * 5 = 430 Hz.
  const double base = 330.0 + 20.0 * static_cast<double>(text.size() % 12);
  std::vector<short> samples(static_cast<size_t>(kToneRate * seconds));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kToneRate;
    // The note changes every 8000 samples, half a second. At the default 0.6 seconds the higher
    // note fills only the last tenth; longer tones keep alternating.
    const double f = (i / (kToneRate / 2)) % 2 == 0 ? base : base * 1.25;
    // Ramps the volume over the first and last 0.05 seconds (0.05 * 20 = 1), because a sound that
    // starts or stops at full level clicks.
    const double fade = std::min(1.0, std::min(t, seconds - t) * 20.0);
    samples[i] = static_cast<short>(8000.0 * fade * std::sin(2.0 * M_PI * f * t));
  }
  return samples;
}

// Packs mono samples of any rate LAME accepts as 32 kbit/s, 16 kHz MP3; LAME resamples when the
// input rate differs. An empty result counts as failure.
bool EncodeMp3(const std::vector<short>& samples, int rate, std::string* mp3) {
  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) return false;
  lame_set_in_samplerate(lame.get(), rate);
  lame_set_num_channels(lame.get(), 1);
  lame_set_mode(lame.get(), MONO);
  lame_set_out_samplerate(lame.get(), 16000);
  lame_set_brate(lame.get(), 32);
  // With the tag on, LAME puts a placeholder frame first that must be filled in after encoding,
  // which nothing here does.
  lame_set_bWriteVbrTag(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) return false;
  // LAME's documented worst case, 1.25 bytes per sample plus 7200. A 0.6 second tone of 9600
  // samples gets 19200 bytes.
  std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200);
  std::vector<short> copy(samples);  // LAME takes non-const buffers
  int n = lame_encode_buffer(lame.get(), copy.data(), copy.data(), static_cast<int>(copy.size()),
                             buffer.data(), static_cast<int>(buffer.size()));
  if (n < 0) return false;
  // LAME holds back the last partial frames; without the flush the end of the sound would be
  // missing. The tail goes right behind the first n bytes, in what room is left.
  int tail = lame_encode_flush(lame.get(), buffer.data() + n, static_cast<int>(buffer.size()) - n);
  if (tail < 0) return false;
  mp3->assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n + tail));
  return !mp3->empty();
}

// Speaks `text` into `wav` with the first speech program that works.
bool Speak(const std::string& espeak, const std::string& flite, const std::string& text,
           const std::string& wav, std::vector<short>* samples, int* rate) {
  using platform::ProcessResult;
  // A clean exit alone is not enough for Speak: the WAV must also be readable and hold samples,
  // otherwise the next program gets its turn.
  auto ran = [](const ProcessResult& r) {
    return r.outcome == ProcessResult::Outcome::kExited && r.exit_code == 0;
  };
  if (!espeak.empty() &&
      ran(platform::RunProcess({espeak, "-v", "en-us", "-s", "135", "-w", wav, text}, "",
                               kSpeechTimeoutMs)) &&
      ReadSamples(wav, samples, rate))
    return true;
  if (!flite.empty() &&
      ran(platform::RunProcess({flite, "-t", text, "-o", wav}, "", kSpeechTimeoutMs)) &&
      ReadSamples(wav, samples, rate))
    return true;
  return false;
}

// Appends the number high byte first, the order PNG uses; WAV needs the opposite, which WavBytes
// handles itself.
void PutU32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Appends one PNG chunk. The length counts only the data, while the checksum covers the four type
// letters and the data; a reader rejects the chunk if the two are mixed up.
void PngChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                          static_cast<uInt>(body.size()))));
}

}  // namespace

// Each job becomes one MP3 file. A job that cannot be written does not stop the others, and the
// error text then names whichever failure was recorded last.
bool SpeakAll(const std::vector<SpeechJob>& jobs, const std::string& scratch, std::string* error) {
  const std::string espeak = platform::FindProgramOnPath("espeak-ng");
  const std::string flite = platform::FindProgramOnPath("flite");
  std::atomic<size_t> next{0};
  std::mutex error_lock;  // guards `error` and `failed`
  bool failed = false;
  auto work = [&]() {
    // The atomic counter hands every index to exactly one worker, so the scratch names built from
    // the index never clash within a call.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      const std::string wav = scratch + "/speech_" + std::to_string(i) + ".wav";
      std::vector<short> samples;
      int rate = kToneRate;
      if (!Speak(espeak, flite, jobs[i].text, wav, &samples, &rate)) {
        samples = Tone(jobs[i].text);
        rate = kToneRate;
      }
      ::unlink(wav.c_str());
      std::string mp3;
      if (!EncodeMp3(samples, rate, &mp3) || !WriteWholeFile(jobs[i].mp3_path, mp3)) {
        std::lock_guard<std::mutex> lock(error_lock);
        failed = true;
        *error = "cannot write " + jobs[i].mp3_path;
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of one
  // worker; eight is the upper bound.
  const unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < count; ++i) workers.emplace_back(work);
  for (auto& w : workers) w.join();
  // Read without the lock, which is fine only because all workers have been joined.
  return !failed;
}

namespace {

// 16-bit mono PCM samples as the bytes of a WAV file.
std::string WavBytes(const std::vector<short>& samples, int rate) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::string wav;
  auto u32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&wav](uint16_t v) {
    wav += static_cast<char>(v & 0xff);
    wav += static_cast<char>(v >> 8);
  };
  wav += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36. For 9600 samples data is 19200, this field 19236 and the
  // whole file 19244 bytes.
  u32(36 + data);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame and bits per sample; all three follow from 16-bit mono
  // and must change together.
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  wav += "data";
  u32(data);
  for (short v : samples) u16(static_cast<uint16_t>(v));
  return wav;
}

}  // namespace

// Joins the texts into one sound, each followed by its own silence in seconds, and reports where
// each text starts and ends. Two 0.6 second tones with silences of 5 give the spans 0 to 0.6 and
// 5.6 to 6.2. Silences must not be negative. The WAV is optional and holds the same samples as the
// MP3.
bool SpeakInTurn(const std::vector<std::string>& texts, const std::vector<double>& silences,
                 const std::string& scratch, std::string* mp3, std::vector<SpokenSpan>* spans,
                 std::string* wav) {
  if (texts.size() != silences.size()) return false;
  const std::string espeak = platform::FindProgramOnPath("espeak-ng");
  const std::string flite = platform::FindProgramOnPath("flite");
  std::vector<std::vector<short>> parts(texts.size());
  std::vector<int> rates(texts.size(), kToneRate);
  bool same_rate = true;
  for (size_t i = 0; i < texts.size(); ++i) {
    // This path hides the output parameter of the same name, which is used again only after the
    // loops.
    const std::string wav = scratch + "/turn_" + std::to_string(i) + ".wav";
    if (!Speak(espeak, flite, texts[i], wav, &parts[i], &rates[i])) {
      parts[i] = Tone(texts[i]);
      rates[i] = kToneRate;
    }
    ::unlink(wav.c_str());
    // Rates can differ when one text is spoken and another falls back to a tone, say 22050 and
    // 16000 Hz. Joined as they are, one of them would play at the wrong speed and the spans would
    // be off.
    same_rate = same_rate && rates[i] == rates[0];
  }
  // One rate for the whole sound: a machine whose speech fails part way gets tones only.
  if (!same_rate)
    for (size_t i = 0; i < texts.size(); ++i) {
      parts[i] = Tone(texts[i]);
      rates[i] = kToneRate;
    }
  const int rate = texts.empty() ? kToneRate : rates[0];
  std::vector<short> sound;
  spans->clear();
  for (size_t i = 0; i < texts.size(); ++i) {
    SpokenSpan span;
    // Times are taken from the samples joined so far, not by adding up durations, so rounding of
    // the silences cannot build up into drift.
    span.start = static_cast<double>(sound.size()) / rate;
    sound.insert(sound.end(), parts[i].begin(), parts[i].end());
    span.end = static_cast<double>(sound.size()) / rate;
    sound.resize(sound.size() + static_cast<size_t>(silences[i] * rate), 0);
    spans->push_back(span);
  }
  if (wav) *wav = WavBytes(sound, rate);
  return EncodeMp3(sound, rate, mp3);
}

// Draws a left-to-right shaded picture with a striped band across the middle. It depends only on
// size and seed, so equal arguments give the same pixels. Returns an empty string when compression
// fails.
std::string MakePng(int width, int height, uint32_t seed) {
  // Each base colour lies between 90 and 229. Seed 1 gives 127, 161 and 203; seed 2 gives 164, 92
  // and 176.
  const int r0 = 90 + static_cast<int>(seed * 37 % 140),
            g0 = 90 + static_cast<int>(seed * 71 % 140),
            b0 = 90 + static_cast<int>(seed * 113 % 140);
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + width * 3));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // filter type: none
    const bool band = y > height * 2 / 5 && y < height * 3 / 5;
    for (int x = 0; x < width; ++x) {
      // Runs from -30 at the left edge to just under +30 at the right. In the band, every other
      // 8-pixel block takes 90 instead, and an odd seed swaps which blocks. 229 + 90 exceeds a
      // byte, so the sums are clamped.
      int shade = (x * 60) / std::max(1, width) - 30;
      if (band && ((x / 8 + static_cast<int>(seed)) % 2 == 0)) shade = 90;
      raw += static_cast<char>(std::clamp(r0 + shade, 0, 255));
      raw += static_cast<char>(std::clamp(g0 + shade, 0, 255));
      raw += static_cast<char>(std::clamp(b0 + shade, 0, 255));
    }
  }
  // Goes in as the room available and comes back as the size used, so the string must be cut to it
  // afterwards.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                9) != Z_OK)
    return "";
  packed.resize(packed_size);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes, at which a plain string literal would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  PngChunk(png, "IHDR", header);
  PngChunk(png, "IDAT", packed);
  PngChunk(png, "IEND", "");
  return png;
}

// Writes the entries in the given order and deletes the archive if any step fails, so no partial
// one is left under that name.
bool WriteZip(const std::string& path, const std::vector<ZipFileEntry>& entries) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipFileEntry& entry : entries) {
    zip_fileinfo info{};
    // The fixed time keeps the clock out of the archive's bytes. Months count from 0, so 8 is
    // September.
    info.tmz_date = {0, 0, 9, 1, 8, 2026};  // 2026-09-01 09:00:00
    // The negative window size asks for raw deflate data, as zip entries need, and flag 0x800
    // marks the names as UTF-8.
    if (zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                             Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                             Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0x800) != ZIP_OK) {
      ok = false;
      break;
    }
    // An entry without data is still listed in the archive, as an empty file.
    if (!entry.data.empty() &&
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) !=
            ZIP_OK)
      ok = false;
    if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
    if (!ok) break;
  }
  // Closing writes the central directory, without which the archive cannot be opened, so a failure
  // here counts too. It also runs after an earlier error, to release the handle.
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

// The fixed text gives the same 430 Hz chime as WriteChimeWav, so for equal seconds both files
// start from the same samples.
bool WriteChimeMp3(const std::string& path, int seconds) {
  std::string mp3;
  return EncodeMp3(Tone("chime", seconds), kToneRate, &mp3) && WriteWholeFile(path, mp3);
}

bool WriteChimeWav(const std::string& path, int seconds) {
  return WriteWholeFile(path, WavBytes(Tone("chime", seconds), kToneRate));
}

bool HasVideoMaker() { return !platform::FindProgramOnPath("ffmpeg").empty(); }

// Makes a silent test-pattern clip of the given length, replacing an existing file. VP8 is held to
// a bit rate, MPEG-4 to a fixed quality.
bool MakeVideo(const std::string& path, int seconds) {
  const std::string ffmpeg = platform::FindProgramOnPath("ffmpeg");
  if (ffmpeg.empty()) return false;
  // A ".webm" name asks for VP8 in WebM, anything else MPEG-4 in MP4.
  const bool webm = path.size() > 5 && path.compare(path.size() - 5, 5, ".webm") == 0;
  // One thread and the bit-exact flags keep the bytes the same from run to run.
  const platform::ProcessResult r =
      platform::RunProcess({ffmpeg,
                            "-nostdin",
                            "-loglevel",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc=size=320x240:rate=10:duration=" + std::to_string(seconds),
                            "-c:v",
                            webm ? "libvpx" : "mpeg4",
                            webm ? "-b:v" : "-q:v",
                            webm ? "200k" : "8",
                            "-threads",
                            "1",
                            "-flags",
                            "+bitexact",
                            "-fflags",
                            "+bitexact",
                            "-map_metadata",
                            "-1",
                            "-f",
                            webm ? "webm" : "mp4",
                            path},
                           "", kSpeechTimeoutMs);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

// The test pattern has no duration of its own here; "-shortest" ends the video with the sound.
// Without it ffmpeg would run on until the time limit.
bool MakeVideoWithSound(const std::string& path, const std::string& sound_path) {
  const std::string ffmpeg = platform::FindProgramOnPath("ffmpeg");
  if (ffmpeg.empty()) return false;
  const platform::ProcessResult r =
      platform::RunProcess({ffmpeg,    "-nostdin",  "-loglevel",
                            "error",   "-y",        "-f",
                            "lavfi",   "-i",        "testsrc=size=320x240:rate=10",
                            "-i",      sound_path,  "-shortest",
                            "-c:v",    "mpeg4",     "-q:v",
                            "8",       "-c:a",      "aac",
                            "-b:a",    "64k",       "-threads",
                            "1",       "-flags",    "+bitexact",
                            "-fflags", "+bitexact", "-map_metadata",
                            "-1",      "-f",        "mp4",
                            path},
                           "", kSpeechTimeoutMs);
  return r.outcome == platform::ProcessResult::Outcome::kExited && r.exit_code == 0;
}

// An empty file counts as read: the failed copy marks the string stream, not the file stream. When
// the file cannot be opened, the caller's string stays as it was.
bool ReadWholeFile(const std::string& path, std::string* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *data = bytes.str();
  return static_cast<bool>(in) || in.eof();
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing before the check flushes the buffer, so a write error that shows only then, such as a
  // full disk, still reaches the caller.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace zavdemo
