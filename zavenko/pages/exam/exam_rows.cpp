// The exam list rows (exam_rows.h).
#include "zavenko/pages/exam/exam_rows.h"

#include <string>

#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/pages/record_cells.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace exam {
namespace {

// Turns the records of one of two exam views into template rows. The chosen list decides the view,
// its filter, its order and the last cells of each row; all other cells are filled the same way
// for both. While the view is walked, a further table is queried for each row kept: the flags for
// an open exam, the scores for a scored one. The caller must hand over a runner and an open
// database, since neither is checked here.
constexpr char kPaperPicture[] = "images/exam_pic.png";

// A column that is absent counts as 0, which serves both the score reached and the full points.
double RecordNumber(sql::Record* row, const char* column) {
  sql::FieldValue* value = row->getValue(column);
  return value ? value->asDouble() : 0;
}

// 1 while the user has not yet used the one exit the exam allows, 0 after.
int OnceExitFlag(sql::Database* db, int32_t test_id, int32_t paper_id) {
  sql::TableHandle flags(db->getHandle(), "zav_initializeInfo", sql::zav_initializeInfo_def);
  if (!flags.exists()) flags.create();
  // The name must match `OnceExitFlagName` in exam_paper_rows.cpp letter for letter, or the list
  // and the paper would disagree about whether the exit is used.
  flags.open("initItem == 'testOnceExit" + std::to_string(test_id) + "paperId" +
             std::to_string(paper_id) + "'");
  return flags.recordCount() > 0 ? 0 : 1;
}

// The paper's full points as the test's kept score names them; 0 when none is kept.
double PaperPoints(sql::Database* db, int32_t test_id, int32_t paper_id) {
  sql::TableHandle scores(db->getHandle(), "zav_evaluationScore", sql::zav_evaluationScore_def);
  scores.open("testId == " + std::to_string(test_id) + " AND paperId == " +
              std::to_string(paper_id) + " AND isDel == 0");
  // The record is asked for only when the count is above zero; a null record is still taken as "no
  // score kept" and gives 0 points.
  sql::Record* row = scores.recordCount() > 0 ? scores.getRecord(0) : nullptr;
  return row ? RecordNumber(row, "paperScore") : 0;
}

}  // namespace

tmpl::Loop ReadExamRows(ExamList list, ZavRunner* runner, sql::Database* user_db, int64_t now) {
  const bool open_list = list == ExamList::kOpen;
  std::string prefix = runner->GetResourceUrl();
  // The address loses its last character because `zipFile` is appended to it directly: "base/" and
  // "/a.zip" give "base/a.zip". The emptiness check is needed, as `pop_back` on an empty string is
  // undefined.
  if (!prefix.empty()) prefix.pop_back();

  sql::TableHandle view(user_db->getHandle(),
                        open_list ? "zav_pqbklist_view" : "zav_pqbkhistory_view",
                        open_list ? sql::zav_pqbklist_view_def : sql::zav_pqbkhistory_view_def);
  // The view has to exist before it is opened below, so a user database without it gets it on
  // first use.
  if (!view.viewExists())
    view.createView(open_list ? sql::zav_pqbklist_view_select : sql::zav_pqbkhistory_view_select);
  // Open exams come by falling test id. Scored exams are chosen by test id alone, through the
  // subquery on undeleted scores, and come by falling evaluation time.
  if (open_list)
    view.openView(sql::zav_pqbklist_unscored_where, " testId DESC");
  else
    view.openView(" testId IN (select testId from zav_evaluationScore where isDel == 0) ",
                  " evalTime DESC");

  tmpl::Loop rows;
  for (int i = 0; i < view.recordCount(); ++i) {
    sql::Record* record = view.getRecord(i);
    if (!record) continue;
    const std::string ftime = page_kit::RecordText(record, "ftime");
    const std::string etime = page_kit::RecordText(record, "etime");
    int64_t from = 0, to = 0;
    // Both times must parse for either list, so a scored exam with an unreadable window is dropped
    // too.
    if (!ParseTimestamp14(ftime, from) || !ParseTimestamp14(etime, to)) continue;
    // The window includes its start and excludes its end: from 09:00 to 10:00, an exam is listed
    // at 09:00:00 and gone at 10:00:00. Scored exams skip this test, so `now` has no effect on
    // them.
    if (open_list && !(from <= now && now < to)) continue;

    const int32_t test_id = static_cast<int32_t>(page_kit::RecordInt(record, "testId"));
    const int32_t paper_id = static_cast<int32_t>(page_kit::RecordInt(record, "paperId"));
    const int32_t unit_type = static_cast<int32_t>(page_kit::RecordInt(record, "unitType"));
    tmpl::VarSet row;
    row["UNIT_TYPE"] = unit_type;
    row["TEST_ID"] = test_id;
    row["PAPER_ID"] = paper_id;
    row["PAPER_NAME"] = page_kit::RecordText(record, "paperName");
    row["TEST_LONG"] = static_cast<int32_t>(page_kit::RecordInt(record, "testLong"));
    row["TEST_FTIME"] = FormatTimestampMinutes(ftime);
    row["TEST_ETIME"] = FormatTimestampMinutes(etime);
    row["TEST_REMARK"] = page_kit::RecordText(record, "remark");
    row["TEST_TYPE"] = static_cast<int32_t>(page_kit::RecordInt(record, "testType"));
    row["PAPER_PIC"] = kPaperPicture;
    row["PAPER_ZIPFILE"] = prefix + page_kit::RecordText(record, "zipFile");
    // The package is looked up by unit type and test id; the paper id plays no part.
    row["PAPER_ZIP_STATUS"] =
        page_kit::UnitZipState(runner->IsUnitZipFileReady(unit_type, test_id));
    if (open_list) {
      row["ONCE_EXIT_TEST"] = OnceExitFlag(user_db, test_id, paper_id);
    } else {
      // A missing or NULL setting lets the result be shown here, whereas `TestTimeRow` starts from
      // 0.
      sql::FieldValue* show = record->getValue("showResult");
      row["SHOW_RESULT"] = !show || show->isNull() ? 1 : static_cast<int32_t>(show->asInteger());
      row["TEST_EVAL_SCORE"] = RecordNumber(record, "evalScore");
      row["TEST_PAPER_SCORE"] = PaperPoints(user_db, test_id, paper_id);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace exam
}  // namespace zavenko
