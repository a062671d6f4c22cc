// Names and files of recording uploads, shared by the result MP3 files and the upload queue
// (internal). A recording item is five "@" fields; its result WAV name is
// "<upload key>@<user id>@<item>", and its MP3 file that name with ".mp3" in the folder
// "task_wav_up/<upload key>".
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "zavenko/audio/mp3_encoder.h"
#include "zavenko/util/file_util.h"
#include "zavenko/util/string_util.h"

namespace zavenko {
namespace uploads {

constexpr char kBlankMp3[] = "blank.mp3";

// A text that may name a file or folder of its own: not empty, not "." or "..", and without
// "/", "\", ":" or NUL.
inline bool IsPlainName(const std::string& name) { return IsPlainFileName(name); }

// A text that may travel inside a file name: no "/", "\", ":" or NUL (empty is allowed).
inline bool FitsInFileName(const std::string& text) {
  return text.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// The items of a list, empty ones dropped.
inline std::vector<std::string> ListItems(const std::string& list) {
  return SplitString(list, ";", false);
}

// The five fields of a recording item; false for any other shape.
inline bool SplitItem(const std::string& item, std::vector<std::string>* fields) {
  *fields = SplitString(item, "@", true);
  return fields->size() == 5;
}

// A folder of its own, not a link to one elsewhere.
inline bool IsRealFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

inline std::string ResultWavName(const std::string& key, int32_t user_id, const std::string& item) {
  return key + "@" + std::to_string(user_id) + "@" + item;
}

// Writes a copy of `source` under a temporary name next to `target` and hands it to
// `publish` (rename, link) to take the target's name; the temporary name never stays.
bool CopyThroughPart(const std::string& source, const std::string& target,
                     int (*publish)(const char* part, const char* target));

// Copies `source` over `target` through a temporary name, so the target appears whole or
// not at all.
bool CopyWhole(const std::string& source, const std::string& target);

// The MP3 settings of every recording sent to the service: 32 kbps mono at 16 kHz.
Mp3EncodeSettings ResultSettings();

}  // namespace uploads
}  // namespace zavenko
