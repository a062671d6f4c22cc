// The program's two lock classes: a recursive lock and its scope guard. The log writer and
// the application singleton guard their shared state with them; any thread may use them.
#pragma once

#include <mutex>

namespace zavenko {

// A recursive lock: the thread that holds it may lock it again, and must unlock it as often.
class CriticalSectionLock {
 public:
  CriticalSectionLock() = default;
  ~CriticalSectionLock() = default;
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds `lock` for its own lifetime; a null pointer makes it do nothing. Does not own the lock.
class ScopedLock {
 public:
  explicit ScopedLock(CriticalSectionLock* lock) : lock_(lock) {
    if (lock_) lock_->Lock();
  }
  ~ScopedLock() {
    if (lock_) lock_->Unlock();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSectionLock* lock_;
};

}  // namespace zavenko
