// MP3 encoding of WAV recordings with LAME, for result uploads, joined dubbings and the
// background music of the dubbing pages. One `Mp3Encoder` is made on the caller's stack for
// one conversion and runs entirely on the caller's thread.
//
// The input's own header (read with libsndfile) decides its sample rate and channel count;
// the settings decide what the MP3 is made of. Failures print a line to standard output and
// leave no output file behind, so a half-made MP3 never passes for a recording.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace zavenko {

// The conversion's settings, passed by value. The defaults are those of the constructor.
struct Mp3EncodeSettings {
  // ID3 texts; an empty text writes no frame.
  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string comment;
  std::string track;
  std::string genre;
  // Path of an album-art picture (JPEG, PNG or GIF); empty for none.
  std::string albumArt;
  // 0 mono, 1 joint stereo.
  int channelMode;
  // kbps, for bitrateMode 0; clamped to 8..320, and a value above 7999 is taken as bits
  // per second.
  int averageBitrate;
  // kbps, for bitrateMode 1: 32..320 for outSampleRate of 32 kHz and above, else 8..160,
  // in the steps MPEG defines.
  int constantBitrate;
  // LAME quality 0 (best) .. 9, for bitrateMode 1 and 2.
  int quality;
  // 0 average, 1 constant, 2 variable bit rate.
  int bitrateMode;
  // Hz of the MP3: 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000.
  int outSampleRate;
  // Hz the caller expects the WAV to have; the WAV's header is what counts when they differ.
  int inSampleRate;

  Mp3EncodeSettings();
};

class Mp3Encoder {
 public:
  // Results of EncodeFile.
  static constexpr int kOk = 0;
  static constexpr int kFileError = -1;
  static constexpr int kBadSettings = -2;

  Mp3Encoder();
  ~Mp3Encoder();
  Mp3Encoder(const Mp3Encoder&) = delete;
  Mp3Encoder& operator=(const Mp3Encoder&) = delete;

  // Encodes every sample of the WAV at `wavPath` into `mp3Path` (replaced when it exists),
  // with ID3 tags and the LAME tag frame at the start; float samples count full scale at
  // 1.0 and are clipped beyond it. Answers kOk; kFileError when the WAV cannot be read
  // (missing, not a sound file, more than two channels, no samples, a rate outside
  // 8000..192000 Hz) or the MP3 cannot be written; kBadSettings when LAME rejects the
  // settings, the output rate is not an MPEG rate or a constant bit rate is not one of the
  // output rate's MPEG version. The output appears whole or not at all: on any failure an
  // existing file at `mp3Path` is left as it was.
  int EncodeFile(const std::string& wavPath, const std::string& mp3Path,
                 Mp3EncodeSettings settings);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace zavenko
