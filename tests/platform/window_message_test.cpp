#include "platform/window_message.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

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

TEST(WindowMessage, DeliversCodeAndBytesAfterTheHandlerRan) {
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

TEST(WindowMessage, ClassAndTitleMustBothMatch) {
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

TEST(WindowMessage, SecondReceiverOfTheSameNameDoesNotListen) {
  std::string title = unique_title("twice");
  WindowMessageReceiver first("TESTCLASS", title, [](uint32_t, const std::string&) {});
  WindowMessageReceiver second("TESTCLASS", title, [](uint32_t, const std::string&) {});
  EXPECT_TRUE(first.listening());
  EXPECT_FALSE(second.listening());
}

TEST(WindowMessage, HungReceiverCostsTheSenderOnlyItsTimeOut) {
  std::atomic<bool> release{false};
  std::string title = unique_title("hung");
  WindowMessageReceiver receiver("TESTCLASS", title, [&](uint32_t, const std::string&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  auto start = Clock::now();
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 2024, "x", 1, 300), SendResult::kTimedOut);
  auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(290));
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  release = true;
}

TEST(WindowMessage, HandlerThatThrowsKeepsTheReceiverAlive) {
  Received got;
  std::string title = unique_title("throws");
  WindowMessageReceiver receiver("TESTCLASS", title, [&](uint32_t c, const std::string& b) {
    got.Add(c, b);
    if (c == 1) throw std::runtime_error("boom");
  });
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 1, nullptr, 0, 1000), SendResult::kDelivered);
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 2, nullptr, 0, 1000), SendResult::kDelivered);
  EXPECT_EQ(got.size(), 2u);
}

// The abstract socket address of `name`, as another user's process would build it.
socklen_t abstract_address(const std::string& name, sockaddr_un* addr) {
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Another user's processes see the same abstract socket names, so both ends check the peer.
class WindowMessageOtherUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  }
  static constexpr uid_t kNobody = 65534;
};

TEST_F(WindowMessageOtherUser, ReceiverDropsSenderOfAnotherUser) {
  Received got;
  std::string title = unique_title("foreign-sender");
  WindowMessageReceiver receiver("TESTCLASS", title,
                                 [&](uint32_t c, const std::string& b) { got.Add(c, b); });
  ASSERT_TRUE(receiver.listening());
  std::string name = WindowSocketName("TESTCLASS", title, ::geteuid());
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setuid(kNobody) != 0) ::_exit(2);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    socklen_t len = abstract_address(name, &addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) ::_exit(3);
    // The receiver may refuse and close before this send: a closed connection is the
    // expected refusal, so it must fail the send, not kill the sender with SIGPIPE.
    const char header[12] = {'Z', 'W', 'M', '1', 1, 0, 0, 0, 0, 0, 0, 0};
    (void)!::send(fd, header, sizeof(header), MSG_NOSIGNAL);
    char ack;
    ::_exit(::recv(fd, &ack, 1, 0) == 1 ? 4 : 0);  // an acknowledgement would be a delivery
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(receiver.refused_count(), 1);
  EXPECT_EQ(got.size(), 0u);
}

TEST_F(WindowMessageOtherUser, SenderRefusesReceiverOfAnotherUser) {
  std::string title = unique_title("foreign-receiver");
  std::string name = WindowSocketName("TESTCLASS", title, ::geteuid());
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(done[1]);
    if (::setuid(kNobody) != 0) ::_exit(2);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    socklen_t len = abstract_address(name, &addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 4) != 0)
      ::_exit(3);
    (void)!::write(ready[1], "r", 1);
    // Listens until the test is done (or gone), however slow the machine is.
    char end;
    (void)!::read(done[0], &end, 1);
    ::_exit(0);
  }
  ::close(done[0]);
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(SendWindowMessage("TESTCLASS", title, 2024, "secret", 6, 1000), SendResult::kRefused);
  EXPECT_FALSE(WindowExists("TESTCLASS", title));
  ::close(done[1]);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace platform
