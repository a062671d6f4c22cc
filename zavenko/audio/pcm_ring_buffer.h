// A single-producer single-consumer ring of 16-bit samples. The PortAudio callback thread
// writes and the recorder's writer thread reads; neither blocks nor allocates, so the
// callback stays real-time safe.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zavenko {

class PcmRingBuffer {
 public:
  // `capacity` is rounded up to a power of two.
  explicit PcmRingBuffer(size_t capacity) {
    size_t size = 1;
    while (size < capacity) size <<= 1;
    data_.resize(size);
    mask_ = size - 1;
  }

  // Producer side: copies what fits and answers how many samples were taken.
  size_t Write(const int16_t* samples, size_t count) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    count = std::min(count, data_.size() - (head - tail));
    for (size_t i = 0; i < count; ++i) data_[(head + i) & mask_] = samples[i];
    head_.store(head + count, std::memory_order_release);
    return count;
  }

  // Consumer side: copies up to `count` samples out and answers how many.
  size_t Read(int16_t* out, size_t count) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    count = std::min(count, head - tail);
    for (size_t i = 0; i < count; ++i) out[i] = data_[(tail + i) & mask_];
    tail_.store(tail + count, std::memory_order_release);
    return count;
  }

 private:
  std::vector<int16_t> data_;
  size_t mask_ = 0;
  std::atomic<size_t> head_{0};  // total samples written
  std::atomic<size_t> tail_{0};  // total samples read
};

}  // namespace zavenko
