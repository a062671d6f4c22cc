// A bounded set of reusable libcurl easy handles. A handle is reset whenever it comes back,
// so every caller starts from libcurl's defaults. All calls may come from any thread; a
// handle handed out belongs to its caller alone until it is released. libcurl's global
// set-up is the program's job, done before the first pool is created.
#pragma once

#include <curl/curl.h>
#include <pthread.h>

#include <memory>

#include "zavenko/util/ptr_stack.h"

namespace zavenko {

struct curl_pool_handle {
  std::unique_ptr<CURL, void (*)(CURL*)> handle{nullptr, curl_easy_cleanup};
  bool free = false;
};

struct curl_pool {
  pthread_mutex_t mutex;
  bool started = false;          // Guarded by mutex.
  ptr_stack* handles = nullptr;  // Of curl_pool_handle*, owned; guarded by mutex.
};

// A stopped pool that will hold at most `capacity` handles (at least 2); null on failure.
curl_pool* curl_pool_create(int capacity);
// Makes the first two handles; true when the pool was stopped and is now started.
bool curl_pool_start(curl_pool* pool);
// A started pool of at most `capacity` handles; null (nothing left behind) when it cannot
// be made or started.
curl_pool* curl_pool_create_started(int capacity);
// A free handle, or a new one while below the capacity: true and `*out` set. False when
// the pool is not started (`*out` untouched) or every handle is busy (`*out` null).
bool curl_pool_acquire(curl_pool* pool, CURL** out);
// Resets `handle` and makes it free again; false when it is not one of this pool's or the
// pool is stopped.
bool curl_pool_release(curl_pool* pool, CURL* handle);
// Cleans up every handle, those still held by callers too; true when the pool was started.
bool curl_pool_stop(curl_pool* pool);
// Stops the pool when started and frees it.
void curl_pool_free(curl_pool* pool);

}  // namespace zavenko
