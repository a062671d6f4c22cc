#include "platform/window_message.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Received {
  std::mutex lock;
  std::vector<std::pair<uint32_t, std::string>> notices;
  void Add(uint32_t code, const std::string& bytes) {
    std::lock_guard<std::mutex> g(lock);
    notices.emplace_back(code, bytes);
  }
  size_t size() {
    std::lock_guard<std::mutex> g(lock);
    return notices.size();
  }
};

// Each test uses its own title so parallel test processes never meet.
std::string unique_title(const char* what) {
  return std::string("test-") + what + "-" + std::to_string(::getpid());
}

// Every test gets a private runtime folder of its own (0700, like $XDG_RUNTIME_DIR).
class WindowMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    saved_tmpdir_ = tmp ? tmp : "";
    had_tmpdir_ = tmp != nullptr;
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_CACHE_HOME");
    if (had_tmpdir_)
      ::setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  zavtest::TempDir runtime_;
  std::string saved_tmpdir_;
  bool had_tmpdir_ = false;
};

TEST_F(WindowMessage, DeliversCodeAndBytesAfterTheHandlerRan) {
  Received got;
  std::string title = unique_title("deliver");
  WindowMessageReceiver receiver("TESTCLASS", title, [&](uint32_t code, const std::string& b) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    got.Add(code, b);
  });
  ASSERT_TRUE(receiver.listening());
  EXPECT_TRUE(WindowExists("TESTCLASS", title));

  const std::string bytes("a\0b\xFF\xE4\xB8\xAD", 6);
  auto start = Clock::now();
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 2024, bytes.data(), bytes.size(), 2000),
            SendResult::kDelivered);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 2025, nullptr, 0, 2000), SendResult::kDelivered);

  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got.notices[0].first, 2024u);
  EXPECT_EQ(got.notices[0].second, bytes);
  EXPECT_EQ(got.notices[1].first, 2025u);
  EXPECT_TRUE(got.notices[1].second.empty());
}

TEST_F(WindowMessage, ClassAndTitleMustBothMatch) {
  Received got;
  std::string title = unique_title("match");
  WindowMessageReceiver receiver("TESTCLASS", title,
                                 [&](uint32_t c, const std::string& b) { got.Add(c, b); });
  ASSERT_TRUE(receiver.listening());
  EXPECT_EQ(SendWindowMessage("OTHERCLASS", title, 1, "x", 1, 500), SendResult::kNoReceiver);
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title + "x", 1, "x", 1, 500), SendResult::kNoReceiver);
  EXPECT_FALSE(WindowExists("OTHERCLASS", title));
  EXPECT_EQ(got.size(), 0u);
}

TEST_F(WindowMessage, LiveReceiverKeepsItsNameAgainstASecondOne) {
  Received got;
  std::string title = unique_title("twice");
  WindowMessageReceiver first("TESTCLASS", title,
                              [&](uint32_t c, const std::string& b) { got.Add(c, b); });
  ASSERT_TRUE(first.listening());
  {
    WindowMessageReceiver second("TESTCLASS", title, [](uint32_t, const std::string&) {});
    EXPECT_FALSE(second.listening());
  }
  // The second one going away leaves the first one's socket in place.
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 7, nullptr, 0, 2000), SendResult::kDelivered);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(WindowMessage, SocketFileOfAReceiverThatDiedIsReplaced) {
  std::string title = unique_title("stale");
  const std::string path = WindowSocketPath("TESTCLASS", title);
  ASSERT_FALSE(path.empty());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    WindowMessageReceiver held("TESTCLASS", title, [](uint32_t, const std::string&) {});
    (void)!::write(ready[1], held.listening() ? "y" : "n", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  bool child_listens = ::read(ready[0], &c, 1) == 1 && c == 'y';
  ::close(ready[0]);
  bool second_listened = false;
  SendResult to_child = SendResult::kFailed;
  if (child_listens) {
    second_listened =
        WindowMessageReceiver("TESTCLASS", title, [](uint32_t, const std::string&) {}).listening();
    to_child = SendWindowMessage("TESTCLASS", title, 1, nullptr, 0, 5000);
  }
  ::kill(pid, SIGKILL);  // a crash: nothing is cleaned up
  ::waitpid(pid, nullptr, 0);
  ASSERT_TRUE(child_listens);
  EXPECT_FALSE(second_listened);
  EXPECT_EQ(to_child, SendResult::kDelivered);

  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 1, nullptr, 0, 500), SendResult::kNoReceiver);
  EXPECT_FALSE(WindowExists("TESTCLASS", title));

  Received got;
  WindowMessageReceiver next("TESTCLASS", title,
                             [&](uint32_t code, const std::string& b) { got.Add(code, b); });
  ASSERT_TRUE(next.listening());
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 2, "x", 1, 2000), SendResult::kDelivered);
  EXPECT_TRUE(SignalSafeNotice("TESTCLASS", title, 3).Send(2000));
  EXPECT_EQ(got.size(), 2u);
}

TEST_F(WindowMessage, NoPrivateRuntimeFolderMeansNoReceiverAndNoDelivery) {
  // The runtime folder is open to others and so is the fallback folder beside it; the cache
  // folder cannot be made.
  ASSERT_EQ(::chmod(runtime_.path().c_str(), 0755), 0);
  ::setenv("TMPDIR", runtime_.path().c_str(), 1);
  ::setenv("XDG_CACHE_HOME", runtime_.Join("missing/cache").c_str(), 1);
  const std::string fallback = runtime_.Join("zavenko-" + std::to_string(::geteuid()));
  ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(fallback.c_str(), 0777), 0);
  std::string title = unique_title("loose");
  EXPECT_EQ(WindowSocketPath("TESTCLASS", title), "");
  WindowMessageReceiver receiver("TESTCLASS", title, [](uint32_t, const std::string&) {});
  EXPECT_FALSE(receiver.listening());
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 1, nullptr, 0, 500), SendResult::kNoReceiver);
  EXPECT_FALSE(SignalSafeNotice("TESTCLASS", title, 1).Send(500));
  EXPECT_TRUE(std::filesystem::is_empty(fallback));
}

socklen_t file_address(const std::string& path, sockaddr_un* addr) {
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

// Another user's processes: a child of the test that drops to nobody. Each reports what it
// met through its exit code; the test waits for it to end, never for a time.
class WindowMessageOtherUser : public WindowMessage {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    WindowMessage::SetUp();
  }
  static int WaitChild(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  static constexpr uid_t kNobody = 65534;
};

// How the foreign sender becomes another user before it connects.
enum class Drop {
  kFully,              // every user id is nobody's
  kEffectiveUserOnly,  // nobody, but still reaching files as us (file-system user ours)
};

// Exit codes of the sender child.
constexpr int kConnectDenied = 10, kNotAcknowledged = 11, kAcknowledged = 12;

TEST_F(WindowMessageOtherUser, SenderOfAnotherUserCannotDeliver) {
  struct Case {
    Drop drop;
    int expected_exit;
    int expected_refused;
  } cases[] = {
      // The private folder keeps it from even reaching the socket.
      {Drop::kFully, kConnectDenied, 0},
      // Past the folder, the receiver's peer check drops it unanswered.
      {Drop::kEffectiveUserOnly, kNotAcknowledged, 1},
  };
  for (const Case& c : cases) {
    Received got;
    std::string title = unique_title("foreign-sender");
    WindowMessageReceiver receiver("TESTCLASS", title,
                                   [&](uint32_t code, const std::string& b) { got.Add(code, b); });
    ASSERT_TRUE(receiver.listening());
    const std::string path = WindowSocketPath("TESTCLASS", title);
    pid_t pid = ::fork();
    if (pid == 0) {
      if (c.drop == Drop::kFully) {
        if (::setuid(kNobody) != 0) ::_exit(2);
      } else {
        if (::seteuid(kNobody) != 0) ::_exit(2);
        ::setfsuid(0);
        if (::setfsuid(static_cast<uid_t>(-1)) != 0) ::_exit(2);
      }
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      socklen_t len = file_address(path, &addr);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0)
        ::_exit(errno == EACCES ? kConnectDenied : 3);
      // The receiver may refuse and close before this send: a closed connection is the
      // expected refusal, so it must fail the send, not kill the sender with SIGPIPE.
      const char header[12] = {'Z', 'W', 'M', '1', 1, 0, 0, 0, 0, 0, 0, 0};
      (void)!::send(fd, header, sizeof(header), MSG_NOSIGNAL);
      char ack;
      ::_exit(::recv(fd, &ack, 1, 0) == 1 ? kAcknowledged : kNotAcknowledged);
    }
    EXPECT_EQ(WaitChild(pid), c.expected_exit) << static_cast<int>(c.drop);
    // The refusal is counted before the connection closes, so the child's end has seen it.
    EXPECT_EQ(receiver.refused_count(), c.expected_refused) << static_cast<int>(c.drop);
    EXPECT_EQ(got.size(), 0u);
  }
}

TEST_F(WindowMessageOtherUser, AnotherUserCannotTakeTheNameFirst) {
  std::string title = unique_title("squat");
  const std::string path = WindowSocketPath("TESTCLASS", title);
  ASSERT_FALSE(path.empty());
  const std::string lock_path = path.substr(0, path.size() - 5) + ".lock";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setuid(kNobody) != 0) ::_exit(2);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    socklen_t len = file_address(path, &addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) ::_exit(3);
    if (::open(lock_path.c_str(), O_RDWR | O_CREAT, 0666) >= 0) ::_exit(4);
    if (::symlink("/tmp", path.c_str()) == 0) ::_exit(5);
    ::_exit(0);
  }
  EXPECT_EQ(WaitChild(pid), 0);
  Received got;
  WindowMessageReceiver receiver("TESTCLASS", title,
                                 [&](uint32_t c, const std::string& b) { got.Add(c, b); });
  ASSERT_TRUE(receiver.listening());
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 1, nullptr, 0, 2000), SendResult::kDelivered);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(WindowMessageOtherUser, SenderRefusesReceiverOfAnotherUser) {
  // A socket under our name listened on by another user: only a process that was us when it
  // bound the name can have made it, which is why the sender still checks its peer.
  std::string title = unique_title("foreign-receiver");
  const std::string path = WindowSocketPath("TESTCLASS", title);
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(done[1]);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    socklen_t len = file_address(path, &addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) ::_exit(3);
    // The peer credentials a sender sees are those of the process that called listen().
    if (::setuid(kNobody) != 0) ::_exit(2);
    if (::listen(fd, 4) != 0) ::_exit(3);
    (void)!::write(ready[1], "r", 1);
    // Listens until the test is done (or gone), however slow the machine is.
    char end;
    (void)!::read(done[0], &end, 1);
    ::_exit(0);
  }
  ::close(done[0]);
  ::close(ready[1]);
  char c;
  bool listening = ::read(ready[0], &c, 1) == 1;
  SendResult sent = SendResult::kFailed;
  bool exists = true, signal_sent = true;
  if (listening) {
    sent = SendWindowMessage("TESTCLASS", title, 2024, "secret", 6, 1000);
    exists = WindowExists("TESTCLASS", title);
    signal_sent = SignalSafeNotice("TESTCLASS", title, 2024).Send(1000);
  }
  ::close(done[1]);
  EXPECT_EQ(WaitChild(pid), 0);
  ASSERT_TRUE(listening);
  EXPECT_EQ(sent, SendResult::kRefused);
  EXPECT_FALSE(exists);
  EXPECT_FALSE(signal_sent);
  ::close(ready[0]);
}

}  // namespace
}  // namespace platform
