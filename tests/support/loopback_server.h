// A TCP server on 127.0.0.1 for the tests of clients with time-outs: each accepted
// connection gets a fixed reply and is closed, or, when silent, is held open without a
// byte until the server goes (a peer that accepts and never answers).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"

namespace zavtest {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::vector<unsigned char> reply, bool silent = false);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>/".
  std::string Url() const;
  int connections() const { return connections_; }
  // Waits until at least `count` connections were accepted or `timeout` passed; true when
  // they were.
  bool WaitForConnections(int count, std::chrono::milliseconds timeout);

  // The four bytes of an RFC 868 answer for `unix_seconds`.
  static std::vector<unsigned char> TimeAnswer(int64_t unix_seconds);

 private:
  void Serve();

  std::vector<unsigned char> reply_;
  bool silent_;
  platform::UniqueFd fd_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;  // guards held_; with arrived_, announces connections
  std::condition_variable arrived_;
  std::vector<platform::UniqueFd> held_;
  std::thread thread_;
};

}  // namespace zavtest
