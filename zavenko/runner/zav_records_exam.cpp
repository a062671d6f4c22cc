// Exam scores and answers: score rows of "zav_evaluationScore", the answers attached to them
// later, the answer rows of homework units in "zav_taskAnswerInfo" and the count of exams
// still open. Each operation that reads before it writes, or writes more than one row, runs
// in one transaction; exam points are granted only together with the score row they are for.
#include <cmath>
#include <ctime>
#include <string>

#include "zavenko/db/database.h"
#include "zavenko/db/schema.h"
#include "zavenko/db/table_handle.h"
#include "zavenko/runner/zav_integral.h"
#include "zavenko/runner/zav_records_common.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/util/string_util.h"
#include "zavenko/util/time_text.h"

namespace zavenko {
namespace {

constexpr uint32_t kTestBit = 1u << 31;
constexpr uint32_t kTestWithoutPaperBit = 1u << 30;

std::string PendingCondition(int32_t test_id) { return " testId == " + std::to_string(test_id); }
const char kPendingTail[] = " AND answer IS NULL AND resultContent IS NULL AND isDel == 0";
const char kNewestFirst[] = " evalTime DESC ";

// Writes the answer row of a task unit (the first found, or a new one); the caller holds the
// transaction.
bool WriteTaskAnswer(sql::Database* db, int32_t task_id, int32_t unit_id, int32_t unit_type,
                     int32_t action_type, double paper_score, double eval_score,
                     const std::string& detail, const std::string& answer,
                     const std::string& result_content, const std::string& report) {
  const std::string stamp = records::Now14();
  sql::TableHandle table(db->getHandle(), "zav_taskAnswerInfo", sql::zav_taskAnswerInfo_def);
  table.open(" taskId == " + std::to_string(task_id) + " AND unitId == " + std::to_string(unit_id));
  sql::Record fresh(table.fields());
  const bool found = table.recordCount() > 0;
  sql::Record* row = found ? table.getTopRecord() : &fresh;
  row->setInteger("taskId", task_id);
  row->setInteger("unitId", unit_id);
  row->setInteger("unitType", unit_type);
  row->setInteger("actionType", action_type);
  row->setDouble("paperScore", paper_score);
  row->setDouble("evalScore", eval_score);
  row->setString("evalScoreDetail", detail);
  row->setString("answer", answer);
  row->setString("resultContent", result_content);
  row->setString("reportContent", report);
  row->setString("evalTime", stamp);
  row->setBool("isReady", false);
  row->setBool("isUploaded", false);
  row->setBool("isDel", false);
  return found ? table.updateRecord(row) : table.addRecord(row);
}

// Inserts one score row and, when it was written and is not a withdrawn score, the exam
// points, all in one transaction. `answer` and `result` null leave those columns NULL.
bool WriteScore(sql::Database* db, ZavIntegral* integral, int32_t test_id, int32_t paper_id,
                bool look_up_paper, bool uploaded_when_kept, double paper_score, double eval_score,
                const std::string& detail, const std::string& report, const std::string* result,
                const std::string* answer) {
  if (!db->isOpen()) return false;
  // Not a number counts as a withdrawn score; an endless one is no score at all.
  if (!std::isfinite(paper_score) || eval_score == HUGE_VAL) return false;
  const std::string stamp = records::Now14();
  try {
    sql::Transaction transaction(*db);
    if (look_up_paper) {
      sql::TableHandle papers(db->getHandle(), "zav_evaluation", sql::zav_evaluation_def);
      papers.open(" testId == " + std::to_string(test_id));
      if (papers.recordCount() > 0)
        paper_id = static_cast<int32_t>(papers.getTopRecord()->getValue("paperId")->asInteger());
    }
    sql::TableHandle scores(db->getHandle(), "zav_evaluationScore", sql::zav_evaluationScore_def);
    if (!scores.exists()) return false;
    const bool withdrawn = !(eval_score >= 0);
    sql::Record row(scores.fields());
    row.setInteger("paperId", paper_id);
    row.setDouble("paperScore", paper_score);
    // A withdrawn score of minus infinity is kept as -1: the column holds numbers only.
    row.setDouble("evalScore", std::isfinite(eval_score) ? eval_score : -1);
    row.setString("evalScoreDetail", detail);
    row.setString("reportContent", report);
    row.setString("evalTime", stamp);
    row.setBool("isDel", withdrawn);
    row.setBool("isUploaded", withdrawn || (uploaded_when_kept && test_id != 0));
    row.setInteger("testId", test_id);
    if (answer) row.setString("answer", *answer);
    if (result) row.setString("resultContent", *result);
    if (!scores.addRecord(&row)) return false;
    if (!withdrawn) {
      double points = 0;
      integral->AddIntegration(4, test_id, eval_score, &points);
    }
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

// Attaches the answers to the one pending score row that `where` finds; several or none
// change nothing.
bool AttachAnswer(sql::Database* db, const std::string& where, const int32_t* new_paper_id,
                  const std::string& answer, const std::string& result_content) {
  if (!db->isOpen()) return false;
  try {
    sql::Transaction transaction(*db);
    sql::TableHandle scores(db->getHandle(), "zav_evaluationScore", sql::zav_evaluationScore_def);
    scores.open(where, kNewestFirst);
    if (scores.recordCount() != 1) return false;
    sql::Record* row = scores.getTopRecord();
    row->setBool("isUploaded", false);
    row->setString("answer", answer);
    row->setString("resultContent", result_content);
    if (new_paper_id) row->setInteger("paperId", *new_paper_id);
    if (!scores.updateRecord(row)) return false;
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

}  // namespace

bool ZavRunner::SendEvaluationScore(int32_t paper_id, double paper_score, double eval_score,
                                    const std::string& eval_score_detail,
                                    const std::string& report_content) {
  const uint32_t arg = static_cast<uint32_t>(paper_id);
  int32_t test_id = 0;
  int32_t paper = paper_id;
  bool look_up_paper = false;
  if (arg & kTestBit) {
    test_id = static_cast<int32_t>(arg & ~kTestBit);
    // A test whose paper is not in the catalogue gets paper 0, never the encoded argument.
    paper = 0;
    look_up_paper = true;
  } else if (arg & kTestWithoutPaperBit) {
    test_id = static_cast<int32_t>(arg & ~kTestWithoutPaperBit);
    paper = 0;
  }
  return WriteScore(GetUserDb(), integral_.get(), test_id, paper, look_up_paper, true, paper_score,
                    eval_score, eval_score_detail, report_content, nullptr, nullptr);
}

bool ZavRunner::SendEvaluationScoreEx(int32_t test_id, int32_t paper_id, double paper_score,
                                      double eval_score, const std::string& eval_score_detail,
                                      const std::string& report_content,
                                      const std::string& result_content,
                                      const std::string& answer) {
  return WriteScore(GetUserDb(), integral_.get(), test_id, paper_id, false, false, paper_score,
                    eval_score, eval_score_detail, report_content, &result_content, &answer);
}

bool ZavRunner::UpdateAnswerStr(int32_t test_id, int32_t paper_id, const std::string& answer,
                                const std::string& result_content) {
  return AttachAnswer(
      GetUserDb(),
      PendingCondition(test_id) + " AND paperId == " + std::to_string(paper_id) + kPendingTail,
      nullptr, answer, result_content);
}

bool ZavRunner::UpdateAnswerStrByActivity(int32_t test_id, int32_t paper_id,
                                          const std::string& answer,
                                          const std::string& result_content) {
  return AttachAnswer(GetUserDb(), PendingCondition(test_id) + " AND paperId == 0" + kPendingTail,
                      &paper_id, answer, result_content);
}

bool ZavRunner::UpdateAnswerStrByTask(int32_t task_id, int32_t unit_id, int32_t unit_type,
                                      int32_t action_type, double paper_score, double eval_score,
                                      const std::string& eval_score_detail,
                                      const std::string& answer, const std::string& result_content,
                                      bool is_report_empty) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  if (!std::isfinite(paper_score) || !std::isfinite(eval_score)) return false;
  try {
    // The score row is marked deleted only together with the task answer that takes over its
    // report; a failure in between undoes both.
    sql::Transaction transaction(*db);
    std::string report;
    if (!is_report_empty) {
      sql::TableHandle scores(db->getHandle(), "zav_evaluationScore", sql::zav_evaluationScore_def);
      scores.open(PendingCondition(unit_id) + " AND paperId == 0" + kPendingTail, kNewestFirst);
      if (scores.recordCount() == 1) {
        sql::Record* row = scores.getTopRecord();
        const sql::FieldValue* value = row->getValue("reportContent");
        report = value ? value->asString() : "";
        row->setBool("isDel", true);
        scores.updateRecord(row);
      }
    }
    if (!WriteTaskAnswer(db, task_id, unit_id, unit_type, action_type, paper_score, eval_score,
                         eval_score_detail, answer, result_content, report))
      return false;
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

bool ZavRunner::AddTaskAnswerStr(int32_t task_id, int32_t unit_id, int32_t unit_type,
                                 int32_t action_type, double paper_score, double eval_score,
                                 const std::string& answer) {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return false;
  if (!std::isfinite(paper_score) || !std::isfinite(eval_score)) return false;
  try {
    sql::Transaction transaction(*db);  // the lookup and the write see the same rows
    if (!WriteTaskAnswer(db, task_id, unit_id, unit_type, action_type, paper_score, eval_score, "",
                         answer, "", ""))
      return false;
    transaction.commit();
    return true;
  } catch (const sql::Exception&) {
    return false;
  }
}

int32_t ZavRunner::CheckHasPqbk() {
  sql::Database* db = GetUserDb();
  if (!db->isOpen()) return 0;
  int32_t count = 0;
  try {
    sql::TableHandle view(db->getHandle(), "zav_pqbklist_view", sql::zav_pqbklist_view_def);
    if (!view.viewExists()) view.createView(sql::zav_pqbklist_view_select);
    view.openView(sql::zav_pqbklist_unscored_where, " testId DESC");
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (int i = 0; i < view.recordCount(); ++i) {
      sql::Record* row = view.getRecord(i);
      int64_t from = 0;
      int64_t to = 0;
      if (!ParseTimestamp14(Utf8ToAnsi(row->getValue("ftime")->asString()), from) ||
          !ParseTimestamp14(Utf8ToAnsi(row->getValue("etime")->asString()), to))
        continue;
      if (from <= now && now < to) ++count;
    }
  } catch (const sql::Exception&) {
  }
  return count;
}

}  // namespace zavenko
