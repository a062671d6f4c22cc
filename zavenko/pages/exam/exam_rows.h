// The rows of the two exam lists: the open exams (a test whose window holds now and whose
// paper has no live score yet) and the scored exams, read through the exam views of the
// user database. IO thread (the controllers' thread); creates a missing view and the flag
// table, writes nothing else.
#pragma once

#include <cstdint>

#include "zavenko/db/database.h"
#include "zavenko/tmpl/template_value.h"

namespace zavenko {

class ZavRunner;

namespace exam {

enum class ExamList { kOpen, kScored };

// The loop "PAPER_INFO" of `list` over the user database of `runner`, at the local time
// `now` (seconds). Rows whose window is not two 14-digit times are left out. A scored row
// also carries its paper's full points ("TEST_PAPER_SCORE"), so that its score is coloured by
// its share of them. Throws `sql::Exception` from the database layer.
tmpl::Loop ReadExamRows(ExamList list, ZavRunner* runner, sql::Database* user_db, int64_t now);

}  // namespace exam
}  // namespace zavenko
