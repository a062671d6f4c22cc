// Messages to the exam window through the exam-message pool, received by the tests' own
// stand-in window: the records byte for byte, the cut of long texts, the time-out that keeps
// a hung window from holding the pool, and messages dropped when no window listens. The
// evaluation report's text byte for byte.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "platform/window_message.h"
#include "tests/support/exam_window_receiver.h"
#include "zavenko/runner/zav_exam_message.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/exam_window_notice.h"

namespace zavenko {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

std::string I32(int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

std::string Record(int32_t msg_id, const std::string& text) {
  return I32(0) + I32(msg_id) + I32(static_cast<int32_t>(text.size() + 1)) + text +
         std::string(1, '\0');
}

std::string Repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

int32_t MsgIdOf(const std::string& record) {
  return record.size() < 8 ? -1
                           : static_cast<int32_t>(static_cast<unsigned char>(record[4]) |
                                                  static_cast<unsigned char>(record[5]) << 8 |
                                                  static_cast<unsigned char>(record[6]) << 16 |
                                                  static_cast<unsigned char>(record[7]) << 24);
}

class ExamMessageTest : public ::testing::Test {
 protected:
  ExamMessageTest() { runner_.CreateJobPools(); }
  ~ExamMessageTest() override {
    runner_.StopExamMsgPool();
    SetExamMessageTimeoutMs(kExamNoticeTimeoutMs);
  }

  // True once every record from `first` to `last` is gone, i.e. its job has run to its end.
  bool JobsFinished(int32_t first, int32_t last, milliseconds within) {
    auto deadline = steady_clock::now() + within;
    for (;;) {
      bool all_gone = true;
      for (int32_t id = first; id <= last; ++id) all_gone &= runner_.GetExamMsgJob(id) == nullptr;
      if (all_gone) return true;
      if (steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(milliseconds(10));
    }
  }

  ZavRunner runner_;
};

TEST_F(ExamMessageTest, RecordsArriveByteForByteAndLongTextsAreCutOnACharacter) {
  // 1200 bytes of Chinese text: 341 characters fill the 1023 bytes exactly; with one ASCII
  // byte in front only 340 fit, because a cut never splits a character.
  struct Case {
    int32_t msg_id;
    std::string text;
    std::string sent;
  } cases[] = {
      {1, "", ""},
      {2, "{\"userId\": 42}", "{\"userId\": 42}"},
      {3, Repeat("x", 1023), Repeat("x", 1023)},
      {4, Repeat("x", 1500), Repeat("x", 1023)},
      {5, Repeat("中", 400), Repeat("中", 341)},
      {6, "a" + Repeat("中", 400), "a" + Repeat("中", 340)},
  };
  zavtest::ExamWindowReceiver window;
  ASSERT_TRUE(window.listening());
  for (const Case& c : cases) runner_.SendExamMessage(c.msg_id, c.text);

  auto got = window.WaitFor(std::size(cases), seconds(10));
  ASSERT_EQ(got.size(), std::size(cases));
  // Two workers send, so the order of arrival is free.
  std::sort(got.begin(), got.end(), [](const zavtest::Notice& a, const zavtest::Notice& b) {
    return MsgIdOf(a.bytes) < MsgIdOf(b.bytes);
  });
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].msg_id);
    EXPECT_EQ(got[i].code, kExamNoticeMessage);
    EXPECT_EQ(got[i].bytes, Record(cases[i].msg_id, cases[i].sent));
  }
  EXPECT_EQ(got[3].bytes.size(), 1036u);
}

// A window that takes every notice and then does not answer until it is let go.
class HungWindow {
 public:
  HungWindow() {
    auto deadline = steady_clock::now() + seconds(20);
    while (steady_clock::now() < deadline) {
      receiver_ = std::make_unique<platform::WindowMessageReceiver>(
          kExamWindowClass, kExamWindowTitle, [this](uint32_t, const std::string&) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return free_; });
          });
      if (receiver_->listening()) return;
      receiver_.reset();
      std::this_thread::sleep_for(milliseconds(50));
    }
  }
  ~HungWindow() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_ = true;
    }
    released_.notify_all();
    receiver_.reset();
  }
  bool listening() const { return receiver_ && receiver_->listening(); }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool free_ = false;
  std::unique_ptr<platform::WindowMessageReceiver> receiver_;
};

TEST_F(ExamMessageTest, AHungWindowHoldsAWorkerOnlyUntilTheTimeOut) {
  SetExamMessageTimeoutMs(300);
  HungWindow window;
  ASSERT_TRUE(window.listening());

  // More messages than workers: without a time-out both workers would wait for ever and
  // the rest would never leave the queue.
  const int32_t first = ZavRunner::NextJobId() + 1;
  for (int i = 0; i < 5; ++i) runner_.SendExamMessage(100 + i, "hung");
  const int32_t last = first + 4;
  EXPECT_TRUE(JobsFinished(first, last, seconds(5)));
}

// Keeps the exam window's socket file bound without listening, as a window that died
// leaves it: senders find no window.
class NoWindow {
 public:
  NoWindow() : path_(platform::WindowSocketPath(kExamWindowClass, kExamWindowTitle)) {
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (path_.empty() || path_.size() >= sizeof(addr.sun_path)) return;
    std::memcpy(addr.sun_path, path_.data(), path_.size());
    const socklen_t len =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path_.size() + 1);
    fd_.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (bind(fd_.get(), reinterpret_cast<sockaddr*>(&addr), len) == 0) return;
    fd_.reset();
  }
  ~NoWindow() {
    if (!fd_.valid()) return;
    fd_.reset();
    unlink(path_.c_str());
  }
  bool held() const { return fd_.valid(); }

 private:
  std::string path_;
  platform::UniqueFd fd_;
};

TEST_F(ExamMessageTest, WithoutAWindowMessagesAreDroppedAtOnce) {
  NoWindow nobody;
  ASSERT_TRUE(nobody.held());
  ASSERT_FALSE(platform::WindowExists(kExamWindowClass, kExamWindowTitle));

  const int32_t first = ZavRunner::NextJobId() + 1;
  for (int i = 0; i < 10; ++i) runner_.SendExamMessage(200 + i, "nobody listens");
  EXPECT_TRUE(JobsFinished(first, first + 9, seconds(2)));
}

TEST_F(ExamMessageTest, AMessageRefusedByTheStoppedPoolLeavesNoRecord) {
  runner_.StopExamMsgPool();
  const int32_t id = ZavRunner::NextJobId() + 1;
  runner_.SendExamMessage(1, "late");
  EXPECT_EQ(runner_.GetExamMsgJob(id), nullptr);
}

TEST(EvalReport, MembersInOrderWithEscapedTextsAndTheStreamFormOfTheScore) {
  struct Case {
    double score;
    const char* form;
  } scores[] = {{85.5, "85.5"}, {100, "100"}, {200.0 / 3, "66.6667"}, {0, "0"}, {-2.25, "-2.25"}};
  for (const Case& c : scores) {
    EXPECT_EQ(
        BuildEvalReport(7, "3", "12", "s1", "a.wav", "", c.score, 2, 1500, false),
        std::string("{\"userId\": 7, \"unitType\": \"3\", \"unitId\": \"12\", \"senId\": "
                    "\"s1\", \"wavFileName\": \"a.wav\", \"datFileName\": \"\", \"score\": ") +
            c.form + ", \"evalType\": 2, \"spendTime\": 1500, \"appEvaluationDebug\": false}")
        << c.score;
  }

  // Quotes, backslashes and control characters stay inside their strings; Chinese text and
  // already doubled backslashes are written as they are, escaped once.
  EXPECT_EQ(
      BuildEvalReport(-1, "1\"2", "x\\y", "句\n1", "C:\\a\\b.wav", "d\\\\e\t.dat", 1, 0, 0, true),
      "{\"userId\": -1, \"unitType\": \"1\\\"2\", \"unitId\": \"x\\\\y\", \"senId\": "
      "\"句\\n1\", \"wavFileName\": \"C:\\\\a\\\\b.wav\", \"datFileName\": "
      "\"d\\\\\\\\e\\t.dat\", \"score\": 1, \"evalType\": 0, \"spendTime\": 0, "
      "\"appEvaluationDebug\": true}");
}

TEST_F(ExamMessageTest, EvaluationReportIsMessage110WithNobodySignedInAsMinusOne) {
  runner_.SetAppEvaluationDebug(true);
  zavtest::ExamWindowReceiver window;
  ASSERT_TRUE(window.listening());
  EXPECT_TRUE(runner_.SendEvalResultToExamWindow(4, 1001, "2", "r.wav", "f\\g.dat", 66.5, 1, 80));
  EXPECT_TRUE(runner_.SendEvalResultToExamWindowEx("04", "x1", "3", "s.wav", "", 100, 2, 90));

  auto got = window.WaitFor(2, seconds(10));
  ASSERT_EQ(got.size(), 2u);
  std::vector<std::string> texts;
  for (const auto& n : got) {
    ASSERT_GE(n.bytes.size(), 13u);
    EXPECT_EQ(MsgIdOf(n.bytes), 110);
    texts.push_back(n.bytes.substr(12, n.bytes.size() - 13));
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts[0],
            "{\"userId\": -1, \"unitType\": \"04\", \"unitId\": \"x1\", \"senId\": \"3\", "
            "\"wavFileName\": \"s.wav\", \"datFileName\": \"\", \"score\": 100, \"evalType\": 2, "
            "\"spendTime\": 90, \"appEvaluationDebug\": true}");
  EXPECT_EQ(texts[1],
            "{\"userId\": -1, \"unitType\": \"4\", \"unitId\": \"1001\", \"senId\": \"2\", "
            "\"wavFileName\": \"r.wav\", \"datFileName\": \"f\\\\g.dat\", \"score\": 66.5, "
            "\"evalType\": 1, \"spendTime\": 80, \"appEvaluationDebug\": true}");
}

}  // namespace
}  // namespace zavenko
