// A list's read of a database (list_read.h).
#include "zavenko/pages/list_read.h"

#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"

namespace zavenko {
namespace page_kit {

ListRead::ListRead(sql::Database* db) : db_(page_kit::OpenOrNull(db)) {
  if (!db_) return;
  // One transaction for the list's statements: the file's locks are taken and looked at once
  // instead of for each statement.
  try {
    reading_.emplace(*db_);
  } catch (const sql::Exception&) {
    return;  // the thread's own transaction, whose state may still change
  }
  // The file's state is known once the transaction has read: the cheapest read there is.
  try {
    sql::RecordSet(db_->getHandle()).query("PRAGMA schema_version");
    snapshot_ = db_->readSnapshot();
  } catch (const sql::Exception&) {
  }
}

}  // namespace page_kit
}  // namespace zavenko
