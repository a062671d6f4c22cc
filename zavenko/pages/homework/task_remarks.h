// The teachers' remarks of the past-task lists: every task's first stored remark (as
// ZavRunner::GetTaskRemark finds it), read at once for lists of hundreds of tasks and kept
// with the state of the file it was read from (snapshot_slot.h). IO thread (the controllers'
// thread); reads the user database, writes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace sql {
class Database;
}

namespace zavenko {
namespace page_kit {
class ListRead;
}  // namespace page_kit

namespace homework {

using page_kit::ListRead;

using TaskRemarks = std::map<int32_t, std::string>;

// The remarks, repaired as UTF-8; empty when the database is not open, has no remark table
// or fails while they are read. Never null.
std::shared_ptr<const TaskRemarks> ReadTaskRemarks(sql::Database* user_db);
// The same within `read` of the user database, which the page's task list may share.
std::shared_ptr<const TaskRemarks> ReadTaskRemarks(ListRead& read);

}  // namespace homework
}  // namespace zavenko
