// The sync pauses and their test replacement; any thread.
#include "zavenko/bindings/sync_wait.h"

#include <mutex>

namespace zavenko {
namespace {

std::mutex g_mutex;  // guards g_wait
SyncWaitFunction g_wait;

}  // namespace

int SyncPauseMs(int ms) {
  SyncWaitFunction wait;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    wait = g_wait;
  }
  if (!wait) return ms > 0 ? ms : 0;
  wait(ms);
  return 0;
}

SyncWaitFunction SetSyncWaitForTesting(SyncWaitFunction wait) {
  std::lock_guard<std::mutex> lock(g_mutex);
  SyncWaitFunction old = std::move(g_wait);
  g_wait = std::move(wait);
  return old;
}

}  // namespace zavenko
