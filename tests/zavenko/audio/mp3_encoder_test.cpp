/*
 * Encodes generated WAV files to MP3 in temporary folders, then judges the result by decoding it
 * or by looking into its bytes. Several tests walk a table of cases, with settings that mostly
 * start from RecordingSettings and change a few fields. Successful runs are checked for such
 * things as rate, length and loudness, failing runs for the result code and for what is left on
 * disk. One test lowers the file size limit of the whole process, and does so only inside a small
 * block.
 */
#include "zavenko/audio/mp3_encoder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/unique_dir.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_maker.h"
#include "tests/zavenko/audio/sound_files.h"

namespace zavenko {
namespace {

struct Wav {
  int rate;
  int channels;
  double seconds;
  bool tone;  // the shared maker's quiet tone (peak 1000), or silence
};

// Rounds to the nearest frame, since truncating could lose one when seconds times rate falls just
// below a whole number. 0.5 s at 16000 Hz gives 8000 frames.
void Make(const std::string& path, const Wav& w) {
  long frames = std::lround(w.seconds * w.rate);
  if (w.tone) {
    zavtest::MakeWav(path, w.rate, frames, w.channels);
  } else {
    zavtest::MakeSilentWav(path, w.rate, frames, w.channels);
  }
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The settings the result recordings are converted with.
Mp3EncodeSettings RecordingSettings() {
  Mp3EncodeSettings s;
  s.channelMode = 0;
  // 1 selects constantBitrate, which is in kbit/s; modes 2 and 0 are used below for variable and
  // average rates.
  s.bitrateMode = 1;
  s.constantBitrate = 32;
  s.inSampleRate = 16000;
  s.outSampleRate = 16000;
  return s;
}

struct EncodeCase {
  const char* name;
  Wav wav;
  Mp3EncodeSettings settings;
  int expectChannels;
  // Whether LAME can fit its tag frame at this bit rate; only then can a decoder drop the
  // encoder's delay and padding.
  bool gapless;
  double expectKbps;  // 0: not checked
};

std::vector<EncodeCase> EncodeCases() {
  std::vector<EncodeCase> cases;
  cases.push_back({"silence_1s", {16000, 1, 1.0, false}, RecordingSettings(), 1, false, 0});
  cases.push_back({"tone_1s", {16000, 1, 1.0, true}, RecordingSettings(), 1, false, 0});
  // Long enough for tags and padding to weigh little against the sound, so the bit rate can be
  // checked: 32 kbit/s for 10 s is 40000 bytes.
  cases.push_back({"tone_10s", {16000, 1, 10.0, true}, RecordingSettings(), 1, false, 32});
  // Joined recordings are stereo WAV files converted with the mono settings.
  cases.push_back({"stereo_wav_to_mono", {16000, 2, 1.0, true}, RecordingSettings(), 1, false, 0});
  // The header, not the settings, tells the input rate.
  cases.push_back({"header_rate_wins", {44100, 1, 1.0, true}, RecordingSettings(), 1, false, 0});
  // Starts from the defaults of the struct, not from RecordingSettings, so the output rate
  // expected later is the default one.
  Mp3EncodeSettings stereo;
  stereo.channelMode = 1;
  cases.push_back({"joint_stereo_44k", {44100, 2, 1.0, true}, stereo, 2, true, 0});
  Mp3EncodeSettings vbr = RecordingSettings();
  vbr.bitrateMode = 2;
  vbr.quality = 4;
  cases.push_back({"variable_rate", {16000, 1, 1.0, true}, vbr, 1, true, 0});
  Mp3EncodeSettings abr = RecordingSettings();
  // Mode 0 takes averageBitrate, whose unit differs from that of constantBitrate: 64000 here must
  // come out as the 64 kbit/s expected below.
  abr.bitrateMode = 0;
  abr.outSampleRate = 44100;
  abr.averageBitrate = 64000;  // bits per second
  cases.push_back({"average_rate_in_bps", {44100, 1, 10.0, true}, abr, 1, true, 64});
  // Upsampling makes more MP3 bytes per read than the WAV's own frame count suggests.
  Mp3EncodeSettings upsampled;
  // 8000 input frames become 48000, and one second at 320 kbit/s is 40000 bytes. That is five
  // bytes for each input frame, which an output buffer has to allow for.
  upsampled.outSampleRate = 48000;
  upsampled.constantBitrate = 320;
  cases.push_back({"upsampled_8k_to_48k", {8000, 1, 1.0, true}, upsampled, 1, true, 0});
  return cases;
}

TEST(Mp3Encoder, EncodesEverySampleAtTheSettingsRate) {
  zavtest::TempDir dir;
  for (const EncodeCase& c : EncodeCases()) {
    SCOPED_TRACE(c.name);
    const std::string wav = dir.Join(std::string(c.name) + ".wav");
    const std::string mp3 = dir.Join(std::string(c.name) + ".mp3");
    Make(wav, c.wav);
    Mp3Encoder encoder;
    ASSERT_EQ(Mp3Encoder::kOk, encoder.EncodeFile(wav, mp3, c.settings));

    zavtest::DecodedMp3 decoded = zavtest::DecodeMp3(mp3);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(c.settings.outSampleRate, decoded.rate);
    EXPECT_EQ(c.expectChannels, decoded.channels);
    // A skipped or misread header shortens the sound by far more than these margins.
    const double seconds = static_cast<double>(decoded.frames()) / decoded.rate;
    if (c.gapless) {
      // 5 ms is 80 samples at 16 kHz, far less than one MP3 frame of 576 samples there, so
      // leftover padding would show.
      EXPECT_NEAR(c.wav.seconds, seconds, 0.005);
    } else {
      // Without the tag the delay and padding stay in the decoded sound, which may make it longer
      // but not shorter. 0.15 s is 2400 samples at 16 kHz, a little over four MP3 frames.
      EXPECT_GE(seconds, c.wav.seconds);
      EXPECT_LE(seconds, c.wav.seconds + 0.15);
    }
    if (c.wav.tone) {
      // A sine of peak 1000 has an RMS near 707.
      EXPECT_NEAR(707, decoded.Rms(), 120);
    } else {
      EXPECT_LT(decoded.Rms(), 50);
    }
    if (c.expectKbps > 0) {
      EXPECT_NEAR(c.expectKbps, FileSize(mp3) * 8 / 1000.0 / c.wav.seconds, c.expectKbps / 4);
    }
  }
}

TEST(Mp3Encoder, FloatWavsKeepTheirLoudness) {
  zavtest::TempDir dir;
  struct {
    const char* name;
    bool doubles;
    int channels;
    double peak;  // of full scale
    int overs;    // samples at +-4.0
  } cases[] = {
      {"float_half_scale", false, 1, 0.5, 0},
      {"float_quiet", false, 1, 0.05, 0},
      {"double_half_scale", true, 1, 0.5, 0},
      {"float_stereo", false, 2, 0.3, 0},
      // Beyond full scale is clipped there; the rest keeps its level.
      {"float_with_overs", false, 1, 0.3, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = dir.Join(std::string(c.name) + ".wav");
    const std::string mp3 = dir.Join(std::string(c.name) + ".mp3");
    zavtest::MakeFloatWav(wav, 16000, 32000, c.channels, c.peak, c.doubles, c.overs);
    Mp3Encoder encoder;
    ASSERT_EQ(Mp3Encoder::kOk, encoder.EncodeFile(wav, mp3, RecordingSettings()));
    zavtest::DecodedMp3 decoded = zavtest::DecodeMp3(mp3);
    ASSERT_TRUE(decoded.ok);
    EXPECT_GE(static_cast<double>(decoded.frames()) / decoded.rate, 2.0);
    // A sine's RMS is its peak over the square root of two.
    const double expected = c.peak * 32767 / std::sqrt(2.0);
    // A peak of 0.5 gives 0.5 * 32767 / 1.414, about 11585. In the case with overs, scaling the
    // whole sound down by 4 to fit them would leave a quarter of the expected level and fail,
    // while six clipped samples among 32000 hardly move it.
    EXPECT_NEAR(expected, decoded.Rms(), expected * 0.15);
  }
}

TEST(Mp3Encoder, WritesId3TextsAndLameTagFrame) {
  zavtest::TempDir dir;
  const std::string wav = dir.Join("in.wav"), mp3 = dir.Join("out.mp3");
  Make(wav, {16000, 1, 1.0, true});
  Mp3EncodeSettings s = RecordingSettings();
  s.constantBitrate = 64;  // room for the tag frame at 16 kHz
  s.title = "Unit 3 reading";
  s.artist = "zav teacher";
  s.year = "2024";
  Mp3Encoder encoder;
  ASSERT_EQ(Mp3Encoder::kOk, encoder.EncodeFile(wav, mp3, s));

  std::ifstream in(mp3, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 10u);
  ASSERT_EQ("ID3", bytes.substr(0, 3));
  EXPECT_NE(std::string::npos, bytes.find("Unit 3 reading"));
  EXPECT_NE(std::string::npos, bytes.find("zav teacher"));
  // The first MPEG frame right after the ID3v2 tag is the constant-rate info frame.
  const size_t tag_size = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 |
                                (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
  // Each size byte carries 7 bits, and the ten header bytes are not counted in the size: 0, 0, 2,
  // 1 would give 2 * 128 + 1 + 10 = 267.
  ASSERT_LT(tag_size + 4, bytes.size());
  EXPECT_EQ(0xff, static_cast<unsigned char>(bytes[tag_size]));
  // An MPEG-2 frame at 64 kbit/s and 16 kHz takes 72 * 64000 / 16000 = 288 bytes, so 400 bytes
  // cover the first frame.
  const std::string first_frame = bytes.substr(tag_size, 400);
  EXPECT_NE(std::string::npos, first_frame.find("Info"));
  EXPECT_NE(std::string::npos, first_frame.find("LAME"));
  // The ID3v1 tag closes the file.
  EXPECT_EQ("TAG", bytes.substr(bytes.size() - 128, 3));
}

TEST(Mp3Encoder, AlbumArtIsEmbeddedWhenItIsAPicture) {
  zavtest::TempDir dir;
  const std::string wav = dir.Join("in.wav");
  Make(wav, {16000, 1, 0.5, true});
  // Only the eight signature bytes are real; the zeros after them hold no image, so embedding
  // cannot depend on decoding the picture.
  dir.WriteFile("cover.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
  dir.WriteFile("cover.txt", "not a picture");
  struct {
    const char* name;
    std::string art;
    bool embedded;
  } cases[] = {
      {"png", dir.Join("cover.png"), true},
      {"not_a_picture", dir.Join("cover.txt"), false},
      {"missing", dir.Join("none.png"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mp3EncodeSettings s = RecordingSettings();
    s.title = "with art";
    s.albumArt = c.art;
    const std::string mp3 = dir.Join(std::string(c.name) + ".mp3");
    Mp3Encoder encoder;
    // Art that is missing or is not a picture must not fail the encoding; it is just left out.
    ASSERT_EQ(Mp3Encoder::kOk, encoder.EncodeFile(wav, mp3, s));
    std::ifstream in(mp3, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(c.embedded, bytes.find("APIC") != std::string::npos);
    EXPECT_TRUE(zavtest::DecodeMp3(mp3).ok);
  }
}

TEST(Mp3Encoder, FailuresAnswerTheirCodeAndLeaveNoOutput) {
  zavtest::TempDir dir;
  const std::string wav = dir.Join("good.wav");
  Make(wav, {16000, 1, 1.0, true});
  dir.WriteFile("text.wav", "not a sound file at all");
  Mp3EncodeSettings bad_mode = RecordingSettings();
  bad_mode.bitrateMode = 5;
  Mp3EncodeSettings bad_channels = RecordingSettings();
  bad_channels.channelMode = 3;
  zavtest::MakeSilentWav(dir.Join("empty.wav"), 16000, 0);
  zavtest::MakeWav(dir.Join("4k.wav"), 4000, 4000);
  zavtest::MakeWav(dir.Join("400k.wav"), 400000, 4000);
  // A header that promises samples the file does not hold.
  zavtest::MakeWav(dir.Join("cut.wav"), 16000, 16000);
  // 44 bytes is the size of a plain PCM WAV header, so the header stays and the samples go.
  ASSERT_EQ(0, truncate(dir.Join("cut.wav").c_str(), 44));
  // Sets up rates that MP3 does not allow: 100 kbit/s is in no Layer III table, 8 kbit/s does not
  // exist at 44100 Hz, which is MPEG-1, and 320 kbit/s does not exist at 16000 Hz, which is
  // MPEG-2.
  auto with_rate = [](int out_rate, int kbps) {
    Mp3EncodeSettings s = RecordingSettings();
    s.outSampleRate = out_rate;
    s.constantBitrate = kbps;
    return s;
  };
  Mp3EncodeSettings odd_rate_vbr = with_rate(12345, 32);
  odd_rate_vbr.bitrateMode = 2;
  struct {
    const char* name;
    std::string input;
    std::string output;
    Mp3EncodeSettings settings;
    int expect;
  } cases[] = {
      {"missing_input", dir.Join("none.wav"), dir.Join("a.mp3"), RecordingSettings(),
       Mp3Encoder::kFileError},
      {"input_not_sound", dir.Join("text.wav"), dir.Join("b.mp3"), RecordingSettings(),
       Mp3Encoder::kFileError},
      {"output_folder_missing", wav, dir.Join("no/such/c.mp3"), RecordingSettings(),
       Mp3Encoder::kFileError},
      {"unknown_bitrate_mode", wav, dir.Join("d.mp3"), bad_mode, Mp3Encoder::kBadSettings},
      {"unknown_channel_mode", wav, dir.Join("f.mp3"), bad_channels, Mp3Encoder::kBadSettings},
      {"no_samples", dir.Join("empty.wav"), dir.Join("g.mp3"), RecordingSettings(),
       Mp3Encoder::kFileError},
      {"samples_missing", dir.Join("cut.wav"), dir.Join("h.mp3"), RecordingSettings(),
       Mp3Encoder::kFileError},
      {"wav_rate_too_low", dir.Join("4k.wav"), dir.Join("i.mp3"), RecordingSettings(),
       Mp3Encoder::kFileError},
      {"wav_rate_too_high", dir.Join("400k.wav"), dir.Join("j.mp3"), RecordingSettings(),
       Mp3Encoder::kFileError},
      {"unknown_out_rate", wav, dir.Join("k.mp3"), with_rate(12345, 32), Mp3Encoder::kBadSettings},
      {"no_out_rate", wav, dir.Join("l.mp3"), with_rate(0, 32), Mp3Encoder::kBadSettings},
      {"unknown_out_rate_vbr", wav, dir.Join("m.mp3"), odd_rate_vbr, Mp3Encoder::kBadSettings},
      {"unknown_bitrate", wav, dir.Join("n.mp3"), with_rate(16000, 100), Mp3Encoder::kBadSettings},
      {"bitrate_of_other_mpeg_version", wav, dir.Join("o.mp3"), with_rate(44100, 8),
       Mp3Encoder::kBadSettings},
      {"bitrate_above_mpeg2", wav, dir.Join("p.mp3"), with_rate(16000, 320),
       Mp3Encoder::kBadSettings},
      {"negative_bitrate", wav, dir.Join("q.mp3"), with_rate(16000, -32), Mp3Encoder::kBadSettings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mp3Encoder encoder;
    EXPECT_EQ(c.expect, encoder.EncodeFile(c.input, c.output, c.settings));
    // Each case has an output name of its own, so a file found here was made by this case.
    EXPECT_FALSE(Exists(c.output));
  }
}

TEST(Mp3Encoder, FailedInputKeepsAnEarlierOutput) {
  zavtest::TempDir dir;
  dir.WriteFile("old.mp3", "earlier recording");
  Mp3Encoder encoder;
  // EncodeFile has to find out about the missing input before it touches the output path.
  EXPECT_EQ(Mp3Encoder::kFileError,
            encoder.EncodeFile(dir.Join("none.wav"), dir.Join("old.mp3"), RecordingSettings()));
  EXPECT_EQ("earlier recording", dir.ReadFile("old.mp3"));
}

std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  platform::UniqueDir dir(opendir(folder.c_str()));
  while (dirent* e = dir ? readdir(dir.get()) : nullptr) {
    // Leaves out "." and "..", and with them every other name that starts with a dot. A folder
    // that cannot be opened gives an empty set.
    if (e->d_name[0] != '.') names.insert(e->d_name);
  }
  return names;
}

// Makes every write of this process past `bytes` fail as on a full disk, while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error the encoder can report.
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit changes, because a lowered hard limit could not be raised again without
    // privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so that no write can meet it once the old handler is in force.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST(Mp3Encoder, WriteFailureKeepsAnEarlierOutputAndLeavesNothingElse) {
  zavtest::TempDir dir;
  Make(dir.Join("in.wav"), {16000, 1, 10.0, true});
  dir.WriteFile("old.mp3", "earlier recording");
  int result;
  {
    // The input and the earlier output are written before the limit starts, and the checks run
    // after it ends, since it applies to every file this process writes.
    FileSizeLimit full_disk(4096);  // far below the 40 kB the MP3 needs
    Mp3Encoder encoder;
    result = encoder.EncodeFile(dir.Join("in.wav"), dir.Join("old.mp3"), RecordingSettings());
  }
  EXPECT_EQ(Mp3Encoder::kFileError, result);
  EXPECT_EQ("earlier recording", dir.ReadFile("old.mp3"));
  // The listing also catches a partly written temporary file left beside the output.
  EXPECT_EQ((std::set<std::string>{"in.wav", "old.mp3"}), FolderNames(dir.path()));
}

TEST(Mp3Encoder, InputCanBeReplacedByItsOwnMp3) {
  zavtest::TempDir dir;
  const std::string path = dir.Join("take.rec");
  Make(path, {16000, 1, 1.0, true});
  Mp3Encoder encoder;
  // Input and output are the same path, so the MP3 must not overwrite the WAV before all of it has
  // been read. The extension .rec tells nothing about the format.
  ASSERT_EQ(Mp3Encoder::kOk, encoder.EncodeFile(path, path, RecordingSettings()));
  zavtest::DecodedMp3 decoded = zavtest::DecodeMp3(path);
  ASSERT_TRUE(decoded.ok);
  EXPECT_GE(static_cast<double>(decoded.frames()) / decoded.rate, 1.0);
}

TEST(Mp3Encoder, OneEncoderServesSeveralFiles) {
  zavtest::TempDir dir;
  Make(dir.Join("a.wav"), {16000, 1, 1.0, true});
  Make(dir.Join("b.wav"), {16000, 1, 2.0, true});
  Mp3Encoder encoder;
  ASSERT_EQ(Mp3Encoder::kOk,
            encoder.EncodeFile(dir.Join("a.wav"), dir.Join("a.mp3"), RecordingSettings()));
  ASSERT_EQ(Mp3Encoder::kOk,
            encoder.EncodeFile(dir.Join("b.wav"), dir.Join("b.mp3"), RecordingSettings()));
  zavtest::DecodedMp3 b = zavtest::DecodeMp3(dir.Join("b.mp3"));
  // The range is 1.99 to 2.11 s, so the 1 s of sound from a.wav would fall outside it if it
  // carried over.
  EXPECT_NEAR(2.05, static_cast<double>(b.frames()) / b.rate, 0.06);
}

}  // namespace
}  // namespace zavenko
