/*
 * Tests the logger and its lock helpers. When the configuration enables it, messages are queued,
 * and a writer thread appends them to zavclient.exe.log and passes them to the debug output;
 * otherwise they go to the debug output alone. Destroying the logger writes out what is still
 * queued, so most tests close an inner scope before they read the file or the sink. Further tests
 * cover order across threads, several processes sharing one file, and the scoped lock.
 */
#include "zavenko/util/log_helper.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

// Collects what the log sends to its debug output; the writer thread calls it too.
class DebugSink {
 public:
  // The returned function keeps a pointer to this sink, so the sink must outlive the logger that
  // uses it. The tests declare it before the logger for that reason.
  CLogHelper::DebugOutput Output() {
    return [this](const std::string& text) {
      std::lock_guard<std::mutex> guard(mutex_);
      texts_.push_back(text);
    };
  }
  // Returns a copy made under the lock, so the caller can examine it while the writer thread goes
  // on adding texts.
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> guard(mutex_);
    return texts_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
};

// "a\r\nb\r\n" gives "a" and "b" and leaves start at 6, the size of the input. An unfinished last
// line leaves start short of the size and fails the check.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "file does not end in CR LF";
  return lines;
}

void EnableLog(const zavtest::TempDir& dir) {
  dir.WriteFile("log_config.ini", "[Zavenko]\r\nEnable=1\r\n");
}

TEST(LogHelper, DisabledSendsEachMessageOnceToDebugOutputOnly) {
  // The null entry means that no configuration file is written. An enable key in another section
  // must not switch the log on.
  const char* configs[] = {nullptr, "[zavenko]\nenable=0\n", "[other]\nenable=1\n"};
  for (const char* config : configs) {
    SCOPED_TRACE(config ? config : "no config");
    zavtest::TempDir dir;
    if (config) dir.WriteFile("log_config.ini", config);
    DebugSink sink;
    {
      CLogHelper log(dir.path(), sink.Output());
      EXPECT_FALSE(log.enabled());
      log.WriteLog("a.cpp", "F", 1, "hello");
      // Empty and null messages are dropped, so the sink holds just "hello", without time stamp or
      // line end.
      log.WriteLog("a.cpp", "F", 2, "");
      log.WriteLog("a.cpp", "F", 3, nullptr);
    }
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{"hello"});
    EXPECT_FALSE(PathExists(dir.Join("zavclient.exe.log")));
  }
}

TEST(LogHelper, WritesLinesInTheLogFormat) {
  zavtest::TempDir dir;
  EnableLog(dir);
  DebugSink sink;
  {
    CLogHelper log(dir.path(), sink.Output());
    ASSERT_TRUE(log.enabled());
    log.WriteLog("zavenko/runner/zav_runner.cpp", "zavenko::ZavRunner::Initialize", 42, "msg 1");
    // Empty or null file and function names leave no gap: the line number, or the function name,
    // follows the time stamp directly.
    log.WriteLog("", "", 7, "msg 2");
    log.WriteLog(nullptr, "F", 8, "msg 3");
    log.WriteLog("a.cpp", "F", 9, "");
    log.WriteLog("a.cpp", "F", 9, nullptr);
  }
  std::vector<std::string> lines = SplitCrLf(dir.ReadFile("zavclient.exe.log"));
  ASSERT_EQ(lines.size(), 3u);
  // Three blanks follow the milliseconds here, one more than GetTimeStamp itself returns.
  const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{1,3}   )";
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex(stamp +
                 "zavenko/runner/zav_runner\\.cpp zavenko::ZavRunner::Initialize 42: msg 1")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(stamp + "7: msg 2"))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(stamp + "F 8: msg 3"))) << lines[2];
  // Written lines also go to the debug output, each with its line end.
  std::vector<std::string> texts = sink.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], lines[0] + "\r\n");
}

TEST(LogHelper, TimeStampIsLocalTimeWithUnpaddedMilliseconds) {
  std::string stamp = CLogHelper::GetTimeStamp();
  // The alternatives rule out leading zeros: 7 milliseconds appear as "7", not "007".
  EXPECT_TRUE(
      std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (0|[1-9]\d{0,2})  )")))
      << stamp;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char date[16];
  strftime(date, sizeof date, "%Y-%m-%d", &local);
  EXPECT_EQ(stamp.substr(0, 10), date);
}

TEST(LogHelper, FormatCutsLongMessagesOnCharacterBoundary) {
  // The limit is 10239 bytes. After 10237 bytes a three-byte character would end at 10240, so it
  // is dropped whole and 10237 remain. After 10236 it ends exactly at 10239 and is kept, and only
  // the "y" is lost.
  struct Case {
    std::string message;
    std::string expected;
  } cases[] = {
      {std::string(20000, 'x'), std::string(10239, 'x')},
      {std::string(10239, 'x'), std::string(10239, 'x')},
      // A three-byte character that would straddle the cut is dropped whole.
      {std::string(10237, 'x') + "\xE4\xB8\xAD" + "y", std::string(10237, 'x')},
      {std::string(10236, 'x') + "\xE4\xB8\xAD" + "y", std::string(10236, 'x') + "\xE4\xB8\xAD"},
  };
  for (const Case& c : cases) {
    zavtest::TempDir dir;
    DebugSink sink;
    {
      // There is no configuration in this folder, so the log is disabled and the sink receives the
      // bare message, whose size can be compared directly.
      CLogHelper log(dir.path(), sink.Output());
      LogFormat(&log, "f", "g", 1, "%s", c.message.c_str());
    }
    std::vector<std::string> texts = sink.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].size(), c.expected.size());
    EXPECT_EQ(texts[0], c.expected);
  }
  zavtest::TempDir dir;
  DebugSink sink;
  {
    CLogHelper log(dir.path(), sink.Output());
    LogFormat(&log, "f", "g", 1, "%d-%s", 12, "ab");
  }
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{"12-ab"});
}

TEST(LogHelper, LineQueuedWhileWriterWaitsReachesFileQuickly) {
  zavtest::TempDir dir;
  EnableLog(dir);
  DebugSink sink;
  CLogHelper log(dir.path(), sink.Output());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // Let the writer start waiting.
  auto start = std::chrono::steady_clock::now();
  log.WriteLog("a.cpp", "F", 1, "soon");
  std::string bytes;
  // The logger is still alive while the file is polled, so the line must get there through the
  // writer thread and not through the final write at destruction. The 2-second bound ends the loop
  // if it does not arrive.
  while (bytes.find("soon\r\n") == std::string::npos &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bytes = dir.ReadFile("zavclient.exe.log");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(LogHelper, KeepsQueueOrderAcrossThreadsAndWritesAllBeforeDestruction) {
  zavtest::TempDir dir;
  EnableLog(dir);
  DebugSink sink;
  constexpr int kThreads = 4, kPerThread = 250;
  {
    CLogHelper log(dir.path(), sink.Output());
    // The mutex covers both taking the number and queuing the line. Without it a thread could take
    // 5 and queue it after another thread's 6, and the file order would prove nothing.
    std::mutex order;
    int next = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kPerThread; ++i) {
          std::lock_guard<std::mutex> guard(order);
          log.WriteLog("", "", 1, std::to_string(next++).c_str());
        }
      });
    }
    for (std::thread& t : threads) t.join();
  }
  std::vector<std::string> lines = SplitCrLf(dir.ReadFile("zavclient.exe.log"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kPerThread));
  for (size_t i = 0; i < lines.size(); ++i) {
    // The first ": " comes after the line number, because the colons within the time are followed
    // by digits.
    ASSERT_EQ(lines[i].substr(lines[i].find(": ") + 2), std::to_string(i));
  }
}

TEST(LogHelper, SeveralProcessesAppendToOneFileWithoutLosingLines) {
  zavtest::TempDir dir;
  EnableLog(dir);
  // The existing line must remain the first one, which shows that the processes append and do not
  // truncate.
  dir.WriteFile("zavclient.exe.log", "old line\r\n");
  constexpr int kProcesses = 3, kLines = 300;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      {
        // Each child builds its logger after the fork, since a fork copies only the calling thread
        // and a writer thread started earlier would be absent in the child.
        CLogHelper log(dir.path(), [](const std::string&) {});
        for (int i = 0; i < kLines; ++i) {
          log.WriteLog("", "", p, (std::to_string(p) + "-" + std::to_string(i)).c_str());
          // Short pauses spread the writes out, so that the processes get a chance to interleave
          // in the file.
          if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }
      // _exit leaves the child without running the test program's exit handlers or static
      // destructors. The logger's scope has closed by then, so its lines are already written.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> lines = SplitCrLf(dir.ReadFile("zavclient.exe.log"));
  ASSERT_EQ(lines.size(), 1u + kProcesses * kLines);
  EXPECT_EQ(lines[0], "old line");
  // Lines of different processes may mix freely, but those of one process must count up from 0.
  // next[p] holds the number expected next from process p.
  std::vector<int> next(kProcesses, 0);
  const std::regex line_form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{1,3}   (\d): (\d)-(\d+))");
  for (size_t i = 1; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line_form)) << lines[i];
    int p = std::stoi(m[2]);
    // The process number appears both as the line number and in the message, so a line pieced
    // together from two processes can be noticed.
    ASSERT_EQ(std::stoi(m[1]), p);
    EXPECT_EQ(std::stoi(m[3]), next[p]++) << "lines of one process out of order";
  }
  EXPECT_EQ(next, std::vector<int>(kProcesses, kLines));
}

TEST(LogHelper, GlobalLogLivesInProgramFolder) {
  EXPECT_EQ(g_LogHelper.log_path(), GetProgramFolder() + "zavclient.exe.log");
  // The macro must work with a plain text as well as with a format and arguments.
  ZAV_LOG("plain");
  ZAV_LOG("value %d", 3);
}

// True once thread `tid` of this process sleeps in the kernel, which for the thread below
// means it waits in Lock(); false when it ends or the generous deadline passes first.
bool WaitUntilSleeping(pid_t tid, const std::atomic<bool>& entered) {
  const std::string stat_path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && !entered) {
    std::ifstream stat(stat_path);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state follows the command name, which ends in the last ")".
    const size_t paren = text.rfind(')');
    // The state stands two characters after the bracket: in "12 (a) S" the bracket is at 5 and the
    // state at 7. Searching from the end matters because a command name may itself contain ")".
    if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'S') {
      return true;
    }
    std::this_thread::yield();
  }
  return false;
}

// A guard holds its lock for its scope, a nested guard of the same thread adds a hold that
// its end takes back, and a guard over null holds nothing. Another thread then asks for the
// lock: it must wait exactly while this thread still holds it.
TEST(Locks, ScopedLockHoldsForItsScopeNestsAndNullHoldsNothing) {
  struct Case {
    const char* label;
    bool null_guards;
    int guards;    // nested on this thread
    int released;  // innermost guards ended before the other thread asks
  };
  const Case cases[] = {
      {"one null guard", true, 1, 0},
      {"two null guards", true, 2, 0},
      {"one guard", false, 1, 0},
      {"two nested guards", false, 2, 0},
      {"two nested, inner ended", false, 2, 1},
      {"two nested, both ended", false, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared before the guards, the lock is destroyed after them, so a guard still standing at
    // the end of the round can release it.
    CriticalSectionLock lock;
    // The optional wrapper lets the test end a guard at a chosen point instead of at the end of
    // its scope.
    std::optional<ScopedLock> guards[2];
    for (int i = 0; i < c.guards; ++i) guards[i].emplace(c.null_guards ? nullptr : &lock);
    // Guards end from the innermost outwards. With two guards and one released, only guards[1]
    // ends and guards[0] still holds the lock, so held below is true.
    for (int i = c.guards - 1; i >= c.guards - c.released; --i) guards[i].reset();
    const bool held = !c.null_guards && c.guards > c.released;

    std::atomic<pid_t> tid{0};
    std::atomic<bool> entered{false};
    // The promise allows a wait with a time limit, which join does not offer.
    std::promise<void> done;
    std::future<void> done_future = done.get_future();
    std::thread other([&] {
      // /proc lists threads by their kernel id, which std::thread does not expose. It is published
      // before the lock is requested, so the main thread can watch this one block.
      tid = static_cast<pid_t>(syscall(SYS_gettid));
      ScopedLock guard(&lock);
      entered = true;
      done.set_value();
    });
    while (tid == 0) std::this_thread::yield();
    if (held) {
      EXPECT_TRUE(WaitUntilSleeping(tid, entered)) << "the other thread got the lock";
      EXPECT_FALSE(entered);
      // The holds must be given up before the wait below, or the other thread could not enter.
      for (auto& guard : guards) guard.reset();
    }
    // Without a hold the other thread gets in while this thread's guards still stand.
    EXPECT_EQ(done_future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    other.join();
    EXPECT_TRUE(entered);
  }
}

}  // namespace
}  // namespace zavenko
