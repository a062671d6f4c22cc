// The unit form file read back as written, files that are not ours or are damaged giving no
// sentence, and the sentence list kept whole across one thread's load, read and clear.
#include "zavenko/eval/form_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zavenko/eval/sentence_list.h"

namespace zavenko {
namespace {

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Covers the edge shapes a reader must keep: a sentence with empty text and no words, and one with
// multi-byte characters.
std::vector<FormSentence> Sample() {
  return {{"GOOD MORNING", {"GOOD", "MORNING"}},
          {"IT COSTS TWENTY FIVE YUAN", {"IT", "COSTS", "TWENTY", "FIVE", "YUAN"}},
          {"", {}},
          {"你好 HELLO", {"你好", "HELLO"}}};
}

TEST(FormFile, ReadsBackWhatWasWritten) {
  zavtest::TempDir dir;
  ASSERT_TRUE(WriteFormFile(dir.Join("u.form"), Sample()));
  // The first eight bytes are seven letters and a byte of value 1; the explicit length keeps the
  // comparison at exactly eight.
  EXPECT_EQ(dir.ReadFile("u.form").substr(0, 8), std::string("ZAVFORM\x01", 8));
  std::vector<FormSentence> read;
  ASSERT_TRUE(ReadFormFile(dir.Join("u.form"), &read));
  ASSERT_EQ(read.size(), 4u);
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].text, Sample()[i].text);
    EXPECT_EQ(read[i].words, Sample()[i].words);
  }
  // A successful write must leave no ".part" file beside the finished one.
  EXPECT_FALSE(Exists(dir.Join("u.form.part")));
}

TEST(FormFile, RefusesTextsWithNul) {
  zavtest::TempDir dir;
  // The length 3 is needed: built from the bare literal, the string would end at the NUL and be a
  // plain "A", which is no test.
  EXPECT_FALSE(WriteFormFile(dir.Join("u.form"), {{std::string("A\0B", 3), {}}}));
  EXPECT_FALSE(WriteFormFile(dir.Join("u.form"), {{"A", {std::string("\0", 1)}}}));
  // A refused write must not leave a file under the requested name.
  EXPECT_NE(access(dir.Join("u.form").c_str(), F_OK), 0);
}

TEST(FormFile, DamagedOrForeignFilesGiveNothing) {
  zavtest::TempDir dir;
  ASSERT_TRUE(WriteFormFile(dir.Join("good.form"), Sample()));
  const std::string good = dir.ReadFile("good.form");
  std::string nul = good;
  // Overwrites one byte in place, so the file keeps its size and only the content of the text can
  // give it away.
  nul[nul.find("GOOD")] = '\0';
  std::string big_count = good;
  // Offset 8 is the first byte after the signature, where the sentence count begins.
  big_count[8] = '\xff';
  big_count[9] = '\xff';
  std::string word_length = good;
  // "GOOD MORNING" takes 12 bytes, so this is the byte right after the text, where its word count
  // begins.
  word_length[good.find("GOOD MORNING") + 12] = '\x7f';
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature only", good.substr(0, 8)},
      {"another signature", "RIFF" + good.substr(4)},
      {"cut in a text", good.substr(0, good.size() - 3)},
      {"cut after a count", good.substr(0, 12)},
      {"trailing bytes", good + "x"},
      {"a NUL inside a text", nul},
      {"count larger than the file", big_count},
      {"word count larger than the file", word_length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.WriteFile("bad.form", c.bytes);
    // Starts filled, so the emptiness check below proves that a failed read clears the caller's
    // vector.
    std::vector<FormSentence> read = Sample();
    EXPECT_FALSE(ReadFormFile(dir.Join("bad.form"), &read));
    EXPECT_TRUE(read.empty());
  }
}

TEST(FormFile, OversizedFileIsNotRead) {
  zavtest::TempDir dir;
  ASSERT_TRUE(WriteFormFile(dir.Join("big.form"), Sample()));
  // Sparse: the size is over the cap without writing it.
  ASSERT_EQ(truncate(dir.Join("big.form").c_str(), kMaxFormFileBytes + 1), 0);
  std::vector<FormSentence> read;
  EXPECT_FALSE(ReadFormFile(dir.Join("big.form"), &read));
  EXPECT_EQ(EngineLoadForm(dir.Join("big.form").c_str()), -1);
  EXPECT_EQ(EngineGetSentenceText(0), "");
}

TEST(SentenceList, LoadReadClear) {
  zavtest::TempDir dir;
  ASSERT_TRUE(WriteFormFile(dir.Join("u.form"), Sample()));
  // The result is the number of sentences, counting the one with empty text.
  EXPECT_EQ(EngineLoadForm(dir.Join("u.form").c_str()), 4);
  EXPECT_EQ(EngineGetSentenceText(1), "IT COSTS TWENTY FIVE YUAN");
  // With four sentences the last index is 3, so 4 is just past the end; both sides out of range
  // give an empty text.
  EXPECT_EQ(EngineGetSentenceText(4), "");
  EXPECT_EQ(EngineGetSentenceText(-1), "");
  // A file that does not check empties what was loaded before.
  EXPECT_EQ(EngineLoadForm(dir.Join("missing.form").c_str()), -1);
  EXPECT_EQ(EngineGetSentenceText(0), "");
  EXPECT_EQ(EngineLoadForm(nullptr), -1);
  // Loads again because the failed loads emptied the list, and clearing an empty one would show
  // nothing.
  EngineLoadForm(dir.Join("u.form").c_str());
  EngineClearSentences();
  EXPECT_EQ(EngineGetSentenceText(0), "");
}

TEST(SentenceList, HeldLockKeepsOtherLoadsOut) {
  zavtest::TempDir dir;
  ASSERT_TRUE(WriteFormFile(dir.Join("a.form"), {{"FROM A", {}}}));
  ASSERT_TRUE(WriteFormFile(dir.Join("b.form"), {{"FROM B", {}}}));
  std::atomic<bool> stop{false};
  std::atomic<int> other_loads{0};
  // This thread takes no lock itself, so the load and clear calls must wait for the holder on
  // their own. Otherwise the main thread could read "FROM B" or an empty text between its load and
  // its read.
  std::thread other([&] {
    while (!stop) {
      EngineLoadForm(dir.Join("b.form").c_str());
      EngineClearSentences();
      ++other_loads;
    }
  });
  int wrong = 0;
  // Runs until the other thread has loaded often enough to have interleaved many times.
  for (int i = 0; i < 2000 || other_loads < 200; ++i) {
    // Held for one pass and released at its end, which lets the other thread in. The same thread
    // loads, reads and clears while holding it, so those calls must not block on their own
    // caller's lock.
    SentenceListLock lock;
    EngineLoadForm(dir.Join("a.form").c_str());
    if (EngineGetSentenceText(0) != "FROM A") ++wrong;
    EngineClearSentences();
  }
  // Must come before the join, since the other thread loops until it sees this.
  stop = true;
  other.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace zavenko
