// The media of the demo data set, all made here so that nothing binary is kept in the
// repository: spoken clips (espeak-ng, else flite, else a tone) encoded to MP3 with LAME,
// pictures written as PNG, and zip archives. Every output depends only on its inputs, so
// two runs give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavdemo {

// One clip to speak: `text` read aloud into the MP3 file `mp3_path`.
struct SpeechJob {
  std::string text;
  std::string mp3_path;
};

// Speaks every job, several at a time, into its MP3 file; `scratch` is a folder for the
// speech programs' WAV output. False (with `error` set) when a clip cannot be written.
bool SpeakAll(const std::vector<SpeechJob>& jobs, const std::string& scratch, std::string* error);

// One sound of `texts` spoken in turn, each followed by `silences[i]` seconds of quiet, as
// MP3 bytes in `mp3`; `spans` gets where each text is spoken, in seconds. `scratch` is a
// folder for the speech programs' output. False when the sound cannot be made.
struct SpokenSpan {
  double start = 0, end = 0;
};
bool SpeakInTurn(const std::vector<std::string>& texts, const std::vector<double>& silences,
                 const std::string& scratch, std::string* mp3, std::vector<SpokenSpan>* spans);

// A soft chime of `seconds` as MP3, the background track of a dubbing clip.
bool WriteChimeMp3(const std::string& path, int seconds);
// The same chime as a 16 kHz mono 16-bit WAV file.
bool WriteChimeWav(const std::string& path, int seconds);

// A test-pattern video of `seconds` (MPEG-4 in MP4, no sound) made by ffmpeg; false when
// ffmpeg is missing or fails. HasVideoMaker tells beforehand whether ffmpeg is there.
bool HasVideoMaker();
bool MakeVideo(const std::string& path, int seconds);

// A PNG picture of `width` x `height`: a colour wash chosen by `seed` with a band of
// stripes, enough to tell covers and words apart on a page.
std::string MakePng(int width, int height, uint32_t seed);

// One file of an archive.
struct ZipFileEntry {
  std::string name;  // "/"-separated relative path
  std::string data;
};

// Writes the entries in order with a fixed date, names flagged UTF-8. False on any failure;
// no file is left behind then.
bool WriteZip(const std::string& path, const std::vector<ZipFileEntry>& entries);

// Reads or writes a whole file; false on failure.
bool ReadWholeFile(const std::string& path, std::string* data);
bool WriteWholeFile(const std::string& path, const std::string& data);

}  // namespace zavdemo
