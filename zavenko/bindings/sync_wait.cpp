#include "zavenko/bindings/sync_wait.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace zavenko {
namespace {

std::mutex g_mutex;  // guards g_wait
SyncWaitFunction g_wait;

}  // namespace

void SyncWait(int ms) {
  SyncWaitFunction wait;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    wait = g_wait;
  }
  if (wait) {
    wait(ms);
    return;
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SyncWaitFunction SetSyncWaitForTesting(SyncWaitFunction wait) {
  std::lock_guard<std::mutex> lock(g_mutex);
  SyncWaitFunction old = std::move(g_wait);
  g_wait = std::move(wait);
  return old;
}

}  // namespace zavenko
