// One value read from the user's database, kept with the state of the file it was read from
// (`sql::Database::Snapshot`): a list rendered again over the same state takes it instead of
// reading the rows again, and any commit to the file, from any connection or process, makes
// the next read read anew. Only the last value is kept. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "zavenko/db/database.h"

namespace zavenko {
namespace page_kit {

template <class T>
class SnapshotSlot {
 public:
  // The value read from `at`; null when another state's is kept, or `at` is none.
  std::shared_ptr<const T> Find(const std::optional<sql::Database::Snapshot>& at) const {
    if (!at) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_ && *at == at_ ? kept_ : nullptr;
  }
  // Keeps `value`, read whole from `at`; without a state nothing is kept.
  void Keep(const std::optional<sql::Database::Snapshot>& at, std::shared_ptr<const T> value) {
    if (!at) return;
    std::lock_guard<std::mutex> lock(mutex_);
    at_ = *at;
    kept_ = std::move(value);
  }

 private:
  mutable std::mutex mutex_;
  sql::Database::Snapshot at_;
  std::shared_ptr<const T> kept_;
};

}  // namespace page_kit
}  // namespace zavenko
