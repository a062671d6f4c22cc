// The pauses of the sync requests (the teacher book list's wait before it asks again). They
// block the calling thread, the file thread; tests replace the wait so that no test sleeps.
#pragma once

#include <functional>

namespace zavenko {

// Waits `ms` milliseconds on the calling thread.
void SyncWait(int ms);

// Replaces the wait (null restores the real one); answers the one it replaced. For tests.
using SyncWaitFunction = std::function<void(int ms)>;
SyncWaitFunction SetSyncWaitForTesting(SyncWaitFunction wait);

}  // namespace zavenko
