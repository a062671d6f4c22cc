// What was made from a file's bytes, kept under a key together with those bytes: a page that
// reads the same downloaded file at every render parses it once, and any change of the bytes
// makes it again. The bytes are compared whole, so no clock or file stamp decides. Bounded:
// past `most` keys it starts over, and bytes over `largest` are made each time, never kept.
// Any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace zavenko {

template <class T>
class ContentKeyedCache {
 public:
  ContentKeyedCache(size_t most, size_t largest) : most_(most), largest_(largest) {}

  // The value `make(bytes)` made under `key` from these very bytes, made now when none is kept.
  template <class Make>
  T Get(const std::string& key, const std::string& bytes, Make make) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto found = kept_.find(key);
      if (found != kept_.end() && found->second->bytes == bytes) return found->second->value;
    }
    if (bytes.size() > largest_) return make(bytes);
    auto fresh = std::make_shared<Entry>(Entry{bytes, make(bytes)});
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.size() >= most_ && kept_.count(key) == 0) kept_.clear();
    kept_[key] = fresh;
    return fresh->value;
  }

 private:
  struct Entry {
    std::string bytes;
    T value;
  };
  const size_t most_, largest_;
  std::mutex mutex_;  // guards kept_
  std::map<std::string, std::shared_ptr<const Entry>> kept_;
};

}  // namespace zavenko
