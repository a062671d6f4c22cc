// The unit form file: the sentences a unit's pupils read and the words of each, as the local
// engine scores against them. A format of our own, little-endian throughout:
//
//   8 bytes   signature "ZAVFORM\x01"
//   u32       number of sentences
//   per sentence:
//     u32     length in bytes, then the sentence text (UTF-8, no NUL)
//     u32     number of words
//     per word: u32 length in bytes, then the word (UTF-8, no NUL)
//
// Nothing may follow the last sentence. A file is read whole or not at all: one that is not
// ours, is cut short, holds more than it says, carries a NUL in a text or is larger than
// kMaxFormFileBytes gives no sentence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavenko {

constexpr char kFormFileSignature[] = "ZAVFORM\x01";  // 8 bytes without the final NUL
constexpr uint64_t kMaxFormFileBytes = 16u << 20;

struct FormSentence {
  std::string text;
  std::vector<std::string> words;
};

// Writes the file through a temporary name beside it, so a reader sees the old file or the
// new one whole. False when a text holds a NUL or the file cannot be written.
bool WriteFormFile(const std::string& path, const std::vector<FormSentence>& sentences);

// Reads the file into `sentences` (emptied first); false, with nothing read, for any file
// that does not check.
bool ReadFormFile(const std::string& path, std::vector<FormSentence>* sentences);

}  // namespace zavenko
