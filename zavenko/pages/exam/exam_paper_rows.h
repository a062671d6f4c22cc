// What the exam paper frames read of the user database: a test's time row (its length, send
// flag and show-result setting) and the paper's two one-time flags. IO thread (the
// controllers' thread); every reader throws `sql::Exception`, which the caller's page-kit
// ending absorbs.
#pragma once

#include <cstdint>
#include <string>

#include "zavenko/db/database.h"

namespace zavenko {
namespace exam_rows {

// The time row of one test; the defaults when it has none.
struct TestTimeRow {
  int32_t test_long = 0;       // minutes the paper may run
  std::string send_dat = "N";  // "Y" when its recordings are sent
  int32_t show_result = 0;     // 1 when the score is shown once the paper is done
};

// The first time row of `test_id` (stops where an error happens, with what it read so far in
// `row`). `read_length` false leaves `test_long` as it is.
void ReadTestTimeRow(sql::Database* user_db, int32_t test_id, bool read_length, TestTimeRow* row);

// The paper's one-time flags: 1 while the operation tip has not been acknowledged, and 1
// while the one permitted exit from this test and paper is still unused. The flags' table is
// made when the user database has none, so that the script's acknowledgements can be kept.
struct PaperFlags {
  int show_operation_tip = 0;
  int once_exit_test = 0;
};
void ReadPaperFlags(sql::Database* user_db, int32_t test_id, int32_t paper_id, PaperFlags* flags);

// The flag name of a test's once-exit: "testOnceExit<test>paperId<paper>".
std::string OnceExitFlagName(int32_t test_id, int32_t paper_id);

// The test id with its highest bit set, as the exam records take a test in place of a paper
// (always negative).
int32_t TestIdMark(int32_t test_id);

}  // namespace exam_rows
}  // namespace zavenko
