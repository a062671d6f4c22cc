#include "platform/window_message.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/instance_scope.h"
#include "platform/runtime_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'Z', 'W', 'M', '1'};
constexpr uint32_t kMaxPayload = 1u << 20;  // notices are small; refuse anything absurd
constexpr int kReceiverReadTimeoutMs = 5000;
constexpr char kAck = 'A';

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Milliseconds of a monotonic clock; async-signal-safe.
long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Waits until fd is ready for `events` or the deadline passes. Async-signal-safe.
bool wait_ready(int fd, short events, long long deadline) {
  for (;;) {
    long long left = deadline - now_ms();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

bool write_all(int fd, const char* p, size_t n, long long deadline) {
  while (n > 0) {
    if (!wait_ready(fd, POLLOUT, deadline)) return false;
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool read_all(int fd, char* p, size_t n, long long deadline) {
  while (n > 0) {
    if (!wait_ready(fd, POLLIN, deadline)) return false;
    ssize_t r = ::recv(fd, p, n, 0);
    if (r == 0) return false;
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool peer_is_same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}

void put_u32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t get_u32(const char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

// Fills a socket address for the file `path`; returns its length, 0 when there is no path
// or it does not fit (no receiver can be reached there).
socklen_t make_address(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(addr->sun_path)) return 0;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

// Connects, checks the peer and exchanges one notice. Uses only async-signal-safe calls.
SendResult exchange(const sockaddr_un* addr, socklen_t addr_len, const char* header,
                    const char* data, size_t size, int timeout_ms) {
  if (addr_len == 0) return SendResult::kNoReceiver;
  long long deadline = now_ms() + timeout_ms;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return SendResult::kFailed;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(addr), addr_len) != 0) {
    // A socket file left by a receiver that died refuses the connection.
    if (errno == ECONNREFUSED || errno == ENOENT) return SendResult::kNoReceiver;
    if (errno == EAGAIN) return SendResult::kTimedOut;  // receiver's backlog is full
    return SendResult::kFailed;
  }
  if (!peer_is_same_user(fd.get())) return SendResult::kRefused;
  if (!write_all(fd.get(), header, 12, deadline)) return SendResult::kTimedOut;
  if (size > 0 && !write_all(fd.get(), data, size, deadline)) return SendResult::kTimedOut;
  char ack = 0;
  if (!read_all(fd.get(), &ack, 1, deadline)) return SendResult::kTimedOut;
  return ack == kAck ? SendResult::kDelivered : SendResult::kFailed;
}

void make_header(char* header, uint32_t code, uint32_t size) {
  std::memcpy(header, kMagic, 4);
  put_u32(header + 4, code);
  put_u32(header + 8, size);
}

}  // namespace

std::string WindowSocketPath(const std::string& window_class, const std::string& title) {
  std::string folder = RuntimeFolder();
  if (folder.empty()) return "";
  // Short, since a socket's whole path must fit in 107 bytes and the runtime folder may be
  // deep in the user's home (its cache folder).
  char buf[48];
  std::snprintf(buf, sizeof(buf), "wm-%016llx%016llx.sock",
                static_cast<unsigned long long>(fnv1a(InstanceScope())),
                static_cast<unsigned long long>(fnv1a(window_class + '\0' + title)));
  return folder + buf;
}

bool WindowExists(const std::string& window_class, const std::string& title) {
  sockaddr_un addr;
  socklen_t len = make_address(WindowSocketPath(window_class, title), &addr);
  if (len == 0) return false;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return false;
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), len) != 0) return false;
  // The receiver sees a connection that closes without a header and ignores it.
  return peer_is_same_user(fd.get());
}

SendResult SendWindowMessage(const std::string& window_class, const std::string& title,
                             uint32_t code, const void* data, size_t size, int timeout_ms) {
  if (size > kMaxPayload || timeout_ms <= 0) return SendResult::kFailed;
  sockaddr_un addr;
  socklen_t len = make_address(WindowSocketPath(window_class, title), &addr);
  char header[12];
  make_header(header, code, static_cast<uint32_t>(size));
  return exchange(&addr, len, header, static_cast<const char*>(data), size, timeout_ms);
}

SignalSafeNotice::SignalSafeNotice(const std::string& window_class, const std::string& title,
                                   uint32_t code)
    : code_(code) {
  static_assert(sizeof(address_) >= sizeof(sockaddr_un), "address buffer too small");
  address_size_ =
      make_address(WindowSocketPath(window_class, title), reinterpret_cast<sockaddr_un*>(address_));
}

bool SignalSafeNotice::Send(int timeout_ms) const {
  char header[12];
  make_header(header, code_, 0);
  return exchange(reinterpret_cast<const sockaddr_un*>(address_), address_size_, header, nullptr, 0,
                  timeout_ms) == SendResult::kDelivered;
}

class WindowMessageReceiver::Impl {
 public:
  Impl(const std::string& window_class, const std::string& title, Handler handler)
      : handler_(std::move(handler)) {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) return;
    wake_read_.reset(wake[0]);
    wake_write_.reset(wake[1]);
    std::string path = WindowSocketPath(window_class, title);
    sockaddr_un addr;
    socklen_t len = make_address(path, &addr);
    if (len == 0) return;
    std::string lock_path = path.substr(0, path.size() - 5) + ".lock";
    // Whoever holds the name's lock owns the socket file: a live receiver keeps it, so its
    // socket is never taken over; a dead one dropped it with its process, so the file it
    // left is stale and can go.
    UniqueFd lock = take_name_lock(lock_path);
    if (!lock.valid()) return;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return;
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), len) != 0) return;
    if (::listen(fd.get(), 16) != 0) {
      ::unlink(path.c_str());
      return;
    }
    socket_path_ = path;
    lock_path_ = lock_path;
    name_lock_ = std::move(lock);
    listen_fd_ = std::move(fd);
    thread_ = std::thread([this] { Run(); });
  }

  ~Impl() {
    if (thread_.joinable()) {
      char c = 0;
      (void)!::write(wake_write_.get(), &c, 1);
      thread_.join();
    }
    if (name_lock_.valid()) {
      // Both names go while the lock is still held, so no successor's files are removed.
      ::unlink(socket_path_.c_str());
      ::unlink(lock_path_.c_str());
    }
  }

  bool listening() const { return listen_fd_.valid(); }
  int refused() const { return refused_.load(); }

 private:
  void Run() {
    for (;;) {
      pollfd p[2] = {{listen_fd_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      UniqueFd conn(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (conn.get() < 0) continue;
      if (!peer_is_same_user(conn.get())) {
        ++refused_;
        continue;
      }
      Serve(conn.get());
    }
  }

  void Serve(int fd) {
    long long deadline = now_ms() + kReceiverReadTimeoutMs;
    char header[12];
    if (!read_all(fd, header, sizeof(header), deadline)) return;  // a probe or a stuck sender
    if (std::memcmp(header, kMagic, 4) != 0) return;
    uint32_t code = get_u32(header + 4);
    uint32_t size = get_u32(header + 8);
    if (size > kMaxPayload) return;
    std::string bytes(size, '\0');
    if (size > 0 && !read_all(fd, bytes.data(), size, deadline)) return;
    try {
      handler_(code, bytes);
    } catch (...) {
      // A failing handler must not end the listener; the sender still gets its answer.
    }
    write_all(fd, &kAck, 1, now_ms() + kReceiverReadTimeoutMs);
  }

  // Opens and locks the name's lock file without waiting. Invalid when a live receiver holds
  // it. A holder that goes away unlinks the file while still holding it, so a lock taken on
  // an open file that is no longer under the name is worth nothing: open the name again.
  static UniqueFd take_name_lock(const std::string& lock_path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      UniqueFd fd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
      if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return UniqueFd();
      struct stat held, named;
      if (::fstat(fd.get(), &held) == 0 && ::lstat(lock_path.c_str(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return fd;
    }
    return UniqueFd();
  }

  Handler handler_;
  std::string socket_path_;
  std::string lock_path_;
  UniqueFd name_lock_;
  UniqueFd listen_fd_;
  UniqueFd wake_read_;
  UniqueFd wake_write_;
  std::atomic<int> refused_{0};
  std::thread thread_;
};

WindowMessageReceiver::WindowMessageReceiver(const std::string& window_class,
                                             const std::string& title, Handler handler)
    : impl_(std::make_unique<Impl>(window_class, title, std::move(handler))) {}

WindowMessageReceiver::~WindowMessageReceiver() = default;

bool WindowMessageReceiver::listening() const { return impl_->listening(); }

int WindowMessageReceiver::refused_count() const { return impl_->refused(); }

}  // namespace platform
