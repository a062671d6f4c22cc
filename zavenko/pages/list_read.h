// One read of a database for a list page: a read transaction of its own, begun at once, and
// the state of the file it sees, by which the rows kept from an earlier read of the same state
// are found (snapshot_slot.h). Within a transaction of the thread's own the list reads in that
// one, and nothing kept is taken. IO thread (the controllers' thread).
#pragma once

#include <optional>

#include "zavenko/db/database.h"

namespace zavenko {
namespace page_kit {

class ListRead {
 public:
  // `db` may be null or closed: then there is nothing to read.
  explicit ListRead(sql::Database* db);
  ListRead(const ListRead&) = delete;
  ListRead& operator=(const ListRead&) = delete;

  // The open database; null for none.
  sql::Database* db() const { return db_; }
  // The file's state while this read lasts; none when the transaction is not this read's own
  // or its first read failed.
  const std::optional<sql::Database::Snapshot>& snapshot() const { return snapshot_; }

 private:
  sql::Database* db_;
  std::optional<sql::Transaction> reading_;
  std::optional<sql::Database::Snapshot> snapshot_;
};

}  // namespace page_kit
}  // namespace zavenko
