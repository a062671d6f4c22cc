#include "zavenko/util/exam_window_notice.h"

#include <gtest/gtest.h>

#include "tests/support/exam_window_receiver.h"

namespace zavenko {
namespace {

int32_t i32_at(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ExamWindowNotice, RecordCutsToTheBufferAndNeverSplitsACharacter) {
  struct Case {
    std::string text;
    size_t text_bytes;  // bytes of text that arrive
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {std::string(1023, 'x'), 1023},
      {std::string(1500, 'x'), 1023},
      {repeat("中", 341), 1023},        // exactly 1023 bytes
      {repeat("中", 342), 1023},        // the 342nd character does not fit
      {"a" + repeat("中", 341), 1021},  // a cut inside a character steps back
      {std::string("ab\0cd", 5), 2},    // a C text ends at its NUL
  };
  for (const Case& c : cases) {
    std::string record = BuildExamMessageRecord(110, c.text);
    ASSERT_EQ(record.size(), c.text_bytes + 13) << c.text.size();
    EXPECT_EQ(i32_at(record, 0), 0);
    EXPECT_EQ(i32_at(record, 4), 110);
    EXPECT_EQ(i32_at(record, 8), static_cast<int32_t>(c.text_bytes + 1));
    EXPECT_EQ(record.substr(12, c.text_bytes), c.text.substr(0, c.text_bytes));
    EXPECT_EQ(record.back(), '\0');
  }
}

TEST(ExamWindowNotice, DirectFormSendsThePagesLengthClampedToTheBuffer) {
  struct Case {
    int size;
    size_t sent;
  } cases[] = {{5, 5}, {0, 0}, {-7, 0}, {1024, 1024}, {5000, 1024}};
  const std::string buffer = "hello" + std::string(kExamTextBuffer - 5, '\0');
  for (const Case& c : cases) {
    EXPECT_EQ(BuildDirectExamMessage("hello", c.size), buffer.substr(0, c.sent)) << c.size;
  }
}

TEST(ExamWindowNotice, NoticesReachTheExamWindowOnlyWhenItIsThere) {
  {
    zavtest::ExamWindowReceiver window;
    ASSERT_TRUE(window.listening());
    EXPECT_TRUE(SendExamNotice(kExamNoticeMessage, BuildExamMessageRecord(2, "{\"userId\":7}"),
                               kExamNoticeTimeoutMs));
    EXPECT_TRUE(SendExamNotice(kExamNoticeWindowClosed, "", kExamNoticeTimeoutMs));
    auto got = window.WaitFor(2, std::chrono::seconds(5));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 2024u);
    EXPECT_EQ(got[0].bytes.size(), 12u + 13u);
    EXPECT_EQ(got[1].code, 2025u);
    EXPECT_TRUE(got[1].bytes.empty());
  }
}

}  // namespace
}  // namespace zavenko
