// The exam paper frames' database reads (exam_paper_rows.h).
#include "zavenko/pages/exam/exam_paper_rows.h"

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"

namespace zavenko {
namespace exam_rows {
namespace {

// A column the table does not hold reads as its default.
int32_t IntegerOf(sql::Record* row, const char* name, int32_t fallback) {
  // The caller passes the field's present value as `fallback`, so a missing column leaves that
  // field as it was. A value that is present is narrowed to 32 bits.
  sql::FieldValue* value = row->getValue(name);
  return value ? static_cast<int32_t>(value->asInteger()) : fallback;
}

}  // namespace

void ReadTestTimeRow(sql::Database* user_db, int32_t test_id, bool read_length, TestTimeRow* row) {
  if (!user_db || !user_db->isOpen()) return;
  sql::TableHandle table(user_db->getHandle(), "zav_testTimeInfo", sql::zav_testTimeInfo_def);
  // A failed open and a test without a row both leave `row` untouched, so the caller's defaults
  // stand.
  if (!table.open(" testId == " + std::to_string(test_id)) || table.recordCount() == 0) return;
  sql::Record* first = table.getTopRecord();
  if (!first) return;
  if (read_length) row->test_long = IntegerOf(first, "testLong", row->test_long);
  // Fields are written one at a time, so an exception at a later column leaves the earlier ones
  // already changed.
  if (sql::FieldValue* send = first->getValue("sendDat")) row->send_dat = send->asString();
  row->show_result = IntegerOf(first, "showResult", row->show_result);
}

std::string OnceExitFlagName(int32_t test_id, int32_t paper_id) {
  // Test 12 and paper 7 give "testOnceExit12paperId7". `OnceExitFlag` in exam_rows.cpp spells the
  // same name by hand, so a change to one must be made in both.
  return "testOnceExit" + std::to_string(test_id) + "paperId" + std::to_string(paper_id);
}

void ReadPaperFlags(sql::Database* user_db, int32_t test_id, int32_t paper_id, PaperFlags* flags) {
  if (!user_db || !user_db->isOpen()) return;
  sql::TableHandle table(user_db->getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
  if (!table.exists()) table.create();
  // Both names are made of fixed words and decimal numbers only.
  table.open("initItem == 'showTestOperationTip'");
  // Only the presence of a row counts; its stored value is not looked at. The count must be taken
  // before the handle is opened again for the second flag.
  if (table.recordCount() < 1) flags->show_operation_tip = 1;
  table.open("initItem == '" + OnceExitFlagName(test_id, paper_id) + "'");
  if (table.recordCount() < 1) flags->once_exit_test = 1;
}

int32_t TestIdMark(int32_t test_id) {
  // Test 5 becomes 0x80000005, which is -2147483643, and test 0 becomes -2147483648. Setting the
  // bit on an id that already has it changes nothing.
  return static_cast<int32_t>(static_cast<uint32_t>(test_id) | 0x80000000u);
}

}  // namespace exam_rows
}  // namespace zavenko
