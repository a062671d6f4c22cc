// The pauses of the sync requests (the teacher book list's wait before it asks again). A
// pause is never slept on the file thread: the walk posts its next try that much later, so
// every other request keeps being answered. Tests replace the pause so that no test waits.
#pragma once

#include <functional>

namespace zavenko {

// The delay to post a try that should come `ms` milliseconds later: `ms` itself, or 0 when a
// test has replaced the wait (the test hears `ms`).
int SyncPauseMs(int ms);

// Replaces the wait (null restores the real one); answers the one it replaced. For tests.
using SyncWaitFunction = std::function<void(int ms)>;
SyncWaitFunction SetSyncWaitForTesting(SyncWaitFunction wait);

}  // namespace zavenko
