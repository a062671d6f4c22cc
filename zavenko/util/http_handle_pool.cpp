#include "zavenko/util/http_handle_pool.h"

#include <stdio.h>

#include <new>

namespace zavenko {
namespace {

pthread_once_t g_init_once = PTHREAD_ONCE_INIT;
// Set once, before any pool exists: libcurl without an asynchronous resolver times out
// name lookups with signals, which must be switched off in a threaded program.
bool g_needs_nosignal = false;

void init_once() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_FOURTH);
  if (!info || !(info->features & CURL_VERSION_ASYNCHDNS)) {
    g_needs_nosignal = true;
    fputs("warning: libcurl is built without async DNS support\n", stderr);
  }
}

void reset_handle(curl_pool_handle* record) {
  curl_easy_reset(record->handle.get());
  if (g_needs_nosignal) curl_easy_setopt(record->handle.get(), CURLOPT_NOSIGNAL, 1L);
  record->free = true;
}

// A new free record, or null when libcurl cannot make a handle.
curl_pool_handle* make_handle() {
  curl_pool_handle* record = new (std::nothrow) curl_pool_handle;
  if (!record) return nullptr;
  record->handle.reset(curl_easy_init());
  if (!record->handle) {
    delete record;
    return nullptr;
  }
  reset_handle(record);
  return record;
}

// Pushes `record`, deleting it when the stack cannot take it.
bool push_handle(curl_pool* pool, curl_pool_handle* record) {
  if (ptr_stack_push(pool->handles, record) == 0) return true;
  delete record;
  return false;
}

void drop_all(curl_pool* pool) {
  while (void* item = ptr_stack_pop(pool->handles)) delete static_cast<curl_pool_handle*>(item);
}

class Locked {
 public:
  explicit Locked(pthread_mutex_t* mutex) : mutex_(mutex), ok_(pthread_mutex_lock(mutex) == 0) {}
  ~Locked() {
    if (ok_) pthread_mutex_unlock(mutex_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  bool ok() const { return ok_; }

 private:
  pthread_mutex_t* mutex_;
  bool ok_;
};

}  // namespace

curl_pool* curl_pool_create(int capacity) {
  pthread_once(&g_init_once, init_once);
  curl_pool* pool = new (std::nothrow) curl_pool;
  if (!pool) return nullptr;
  pool->handles = ptr_stack_create(capacity);
  if (!pool->handles || pthread_mutex_init(&pool->mutex, nullptr) != 0) {
    ptr_stack_free(pool->handles);
    delete pool;
    return nullptr;
  }
  return pool;
}

bool curl_pool_start(curl_pool* pool) {
  if (!pool) return false;
  Locked locked(&pool->mutex);
  if (!locked.ok() || pool->started) return false;
  for (int i = 0; i < 2; ++i) {
    curl_pool_handle* record = make_handle();
    if (!record || !push_handle(pool, record)) {
      drop_all(pool);
      return false;
    }
  }
  pool->started = true;
  return true;
}

curl_pool* curl_pool_create_started(int capacity) {
  curl_pool* pool = curl_pool_create(capacity);
  if (pool && !curl_pool_start(pool)) {
    curl_pool_free(pool);
    return nullptr;
  }
  return pool;
}

bool curl_pool_acquire(curl_pool* pool, CURL** out) {
  if (!pool || !out) return false;
  Locked locked(&pool->mutex);
  if (!locked.ok() || !pool->started) return false;
  int size = ptr_stack_size(pool->handles);
  for (int i = 0; i < size; ++i) {
    auto* record = static_cast<curl_pool_handle*>(ptr_stack_get(pool->handles, i));
    if (record->free) {
      record->free = false;
      *out = record->handle.get();
      return true;
    }
  }
  // The stack never grows past its capacity here, so that capacity is the pool's limit.
  curl_pool_handle* record = size < pool->handles->capacity ? make_handle() : nullptr;
  if (!record || !push_handle(pool, record)) {
    *out = nullptr;
    return false;
  }
  record->free = false;
  *out = record->handle.get();
  return true;
}

bool curl_pool_release(curl_pool* pool, CURL* handle) {
  if (!pool || !handle) return false;
  Locked locked(&pool->mutex);
  if (!locked.ok() || !pool->started) return false;
  int size = ptr_stack_size(pool->handles);
  for (int i = 0; i < size; ++i) {
    auto* record = static_cast<curl_pool_handle*>(ptr_stack_get(pool->handles, i));
    if (record->handle.get() == handle) {
      reset_handle(record);
      return true;
    }
  }
  return false;
}

bool curl_pool_stop(curl_pool* pool) {
  if (!pool) return false;
  Locked locked(&pool->mutex);
  if (!locked.ok() || !pool->started) return false;
  drop_all(pool);
  pool->started = false;
  return true;
}

void curl_pool_free(curl_pool* pool) {
  if (!pool) return;
  curl_pool_stop(pool);
  pthread_mutex_destroy(&pool->mutex);
  drop_all(pool);
  ptr_stack_free(pool->handles);
  delete pool;
}

}  // namespace zavenko
