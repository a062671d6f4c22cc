// The database lookups the unit frames of the training pages share: whether a task sends its
// recordings, and the ready units beside a unit in its lesson of a book. IO thread; only
// reads.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/db/schema.h"
#include "zavenko/pages/page_kit.h"

namespace zavenko {

class ZavRunner;

// The task's "sendDat" text, raw; "" without a user, a task table or a row. Throws
// `sql::Exception`.
std::string TaskSendDat(ZavRunner* runner, int32_t obj_id);

// The catalogue of a book type: 0 the textbooks, 1 the extension books; null for others.
struct BookTable {
  const char* name;
  const sql::FieldDef* def;
};
const BookTable* BookTableOf(int32_t book_type);

// The ready units of `unit_type` beside `unit_id` in lesson `lesson_id` (0: the first) of book
// `book_id` in `table` (opened without an existence test, so a missing table throws); none
// without a user or for a book id of 0 or less. Throws `sql::Exception`.
page_kit::Neighbours BookUnitNeighbours(ZavRunner* runner, const BookTable& table, int32_t book_id,
                                        int32_t lesson_id, int32_t unit_id, int32_t unit_type);

}  // namespace zavenko
