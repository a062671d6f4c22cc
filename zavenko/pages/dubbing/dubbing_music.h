// The background music of a dubbing unit as its page plays it: an MP3 beside the video, made
// once from the unit's WAV when only the WAV came with the download, and its playing time.
// Runs on the render's thread; the encoding blocks it for as long as the track takes.
#pragma once

#include <string>

namespace zavenko {
namespace dubbing {

// Makes sure the track `name` of the unit folder `folder` is there to play. When no such
// file is there and `name` ends in ".mp3", the MP3 is encoded (mono, 32 kbps, 16 kHz) from
// the WAV of the same name with only its extension changed; a failed or cut encode leaves
// no MP3, so the next render tries again. False when the page cannot be shown: a name that
// is not one plain file name, or a missing track whose name ends in neither ".mp3" nor
// ".wav" (letter case counts). An empty name names no track and is true.
bool EnsureBackgroundMusic(const std::string& folder, const std::string& name);

// The playing time of the sound file at `path` in whole seconds: an MP3 read with libmpg123,
// a WAV (or another sound file libsndfile knows) from its own header; -1 when it cannot be
// read.
int PlayingSeconds(const std::string& path);

}  // namespace dubbing
}  // namespace zavenko
