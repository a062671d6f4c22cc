/*
 * Listens on a loopback port picked by the kernel and answers clients from one background thread,
 * one connection at a time. The constructor has the socket listening before the thread starts, so
 * a client may connect as soon as the object exists. The accept loop and the waiting test share
 * the connection count, announced under the mutex; the destructor stops the loop before it
 * releases any socket.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace zavtest {

LoopbackServer::LoopbackServer(std::vector<unsigned char> reply, bool silent)
    : reply_(std::move(reply)), silent_(silent) {
  fd_.reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // Port 0 in the bind asks for a free port, so parallel tests don't collide; getsockname then
  // reads back which one was given.
  if (!fd_.valid() || bind(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(fd_.get(), 64) != 0 ||
      getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  shutdown(fd_.get(), SHUT_RDWR);  // wakes the accept
  thread_.join();
  // Closed only after the join, so the thread can't call accept on a descriptor number that has
  // been reused.
  fd_.reset();
  held_.clear();
}

std::string LoopbackServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

bool LoopbackServer::WaitForConnections(int count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(mutex_);
  return arrived_.wait_for(guard, timeout, [&] { return connections_ >= count; });
}

std::vector<unsigned char> LoopbackServer::TimeAnswer(int64_t unix_seconds) {
  // RFC 868 counts from 1900, 2208988800 s before the Unix epoch, high byte first: 0 gives 83 AA
  // 7E 80 in hex.
  uint32_t v = static_cast<uint32_t>(unix_seconds + 2208988800LL);
  return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
          static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

void LoopbackServer::Serve() {
  while (!stop_) {
    platform::UniqueFd c(accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!c.valid()) return;
    {
      // Counted before the reply goes, so a client that has its answer sees the count.
      std::lock_guard<std::mutex> guard(mutex_);
      ++connections_;
      arrived_.notify_all();
      if (silent_) {
        // Moving the descriptor out of `c` keeps the connection open past this iteration.
        held_.push_back(std::move(c));
        continue;
      }
    }
    // MSG_NOSIGNAL turns a client that already left into a send error instead of a SIGPIPE that
    // would end the test program.
    if (!reply_.empty()) send(c.get(), reply_.data(), reply_.size(), MSG_NOSIGNAL);
  }
}

}  // namespace zavtest
